/*
 * Checks TReplacementFile, which writes a new file, or a new version of one, under a temporary
 * name in the same folder and puts it in place only on Commit. It also checks the removal of
 * temporary files left behind. A replacement keeps the old file's mode, a new file takes what the
 * umask allows, and a replacement dropped before Commit leaves nothing behind. The temporary name
 * is a dot, the target's name, the tag and six letters or digits. Both removal functions delete
 * only regular files of exactly that shape.
 */
#include "platform/ReplaceFile.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Names of every entry in the folder, so a test sees any temporary file left over.
std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::string Text(const std::string& file) {
    auto bytes = ReadWholeFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// Keeps only the permission bits, with the file type masked off, for comparing with modes such as
// 0640.
mode_t ModeOf(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplaceFile, ANewFileTakesWhatTheUmaskLeaves) {
    TTempDir dir;
    // With mask 027 the new file is expected at 0640: group write and all bits for others are
    // cleared.
    mode_t mask = umask(027);
    {
        TReplacementFile out(TNativePath(dir.file("new")), ".t-");
        ASSERT_TRUE(out.IsOpen());
        EXPECT_FALSE(out.ReplacesAFile());
        ASSERT_TRUE(out.Write("abc", 3));
        ASSERT_TRUE(out.Commit());
    }
    // The umask is shared by the whole process, so the old mask is put back for later tests.
    umask(mask);
    EXPECT_EQ(Text(dir.file("new")), "abc");
    EXPECT_EQ(ModeOf(dir.file("new")), 0640u);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"new"});
}

TEST(ReplaceFile, TheOldFileStaysUntilTheCommit) {
    TTempDir dir;
    WriteFile(dir.file("f"), "old");
    chmod(dir.file("f").c_str(), 0604);
    {
        TReplacementFile out(TNativePath(dir.file("f")), ".t-");
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.ReplacesAFile());
        ASSERT_TRUE(out.Write("new", 3));
        // Until Commit the target still holds the old bytes, and the folder holds two entries: the
        // target and the temporary file.
        EXPECT_EQ(Text(dir.file("f")), "old");
        EXPECT_EQ(Listing(dir.path()).size(), 2u);
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(Text(dir.file("f")), "new");
    // The 0604 mode comes from the old file, not from the umask.
    EXPECT_EQ(ModeOf(dir.file("f")), 0604u);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"f"});
}

TEST(ReplaceFile, AReplacementNotCommittedLeavesNothingBehind) {
    TTempDir dir;
    WriteFile(dir.file("f"), "old");
    {
        // The object is dropped without Commit, so its temporary file must be removed and the
        // target left as it was.
        TReplacementFile out(TNativePath(dir.file("f")), ".t-");
        ASSERT_TRUE(out.Write("half", 4));
    }
    EXPECT_EQ(Text(dir.file("f")), "old");
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"f"});
}

TEST(ReplaceFile, OnlyARegularFileIsReplaced) {
    TTempDir dir;
    fs::create_directories(dir.file("folder"));
    // A folder as target is refused, after which Write and Commit fail as well, and nothing is
    // created beside it.
    TReplacementFile out(TNativePath(dir.file("folder")), ".t-");
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write("x", 1));
    EXPECT_FALSE(out.Commit());
    TReplacementFile none(TNativePath(dir.file("missing/f")), ".t-");
    EXPECT_FALSE(none.IsOpen()) << "a folder that does not exist takes no file";
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"folder"});
}

TEST(ReplaceFile, LeftoversAreTheExactNamesOfRegularFiles) {
    TTempDir dir;
    WriteFile(dir.file("f"), "old");
    for (const char* name :
         {".f.t-ABC123", ".f.t-abc12", ".f.t-ABC1234", ".f.t-AB!123", "f.t-ABC123", ".g.t-ABC123"})
        WriteFile(dir.file(name), "x");
    fs::create_directories(dir.file(".f.t-DIR456"));
    // Only .f.t-ABC123 goes. Exactly six letters or digits, the leading dot and the target's own
    // name are all required, and a folder of the right shape stays.
    RemoveLeftoverReplacements(TNativePath(dir.file("f")), ".t-");
    EXPECT_EQ(Listing(dir.path()),
              (std::set<std::string>{"f", ".f.t-abc12", ".f.t-ABC1234", ".f.t-AB!123", "f.t-ABC123",
                                     ".g.t-ABC123", ".f.t-DIR456"}));
}

// The sweep of a whole folder at start: the temporary names of any file's
// replacements with the tag go, whoever's file they were for; names that no
// replacement makes, other tags, and what is no regular file stay.
TEST(ReplaceFile, AFolderSweepRemovesTheLeftoversOfEveryFile) {
    TTempDir dir;
    const std::set<std::string> leftovers = {".f.t-ABC123", ".POMU12.Sav.t-a1b2C3", "..x.t-zzzzzz"};
    const std::set<std::string> others = {"f",           ".t-ABC123",    "f.t-ABC123",
                                          ".f.t-ABC12",  ".f.t-ABC1234", ".f.t-AB!123",
                                          ".f.u-ABC123", ".f.t-ABC123~", "t-ABC123"};
    for (const std::set<std::string>* names : {&leftovers, &others})
        for (const std::string& name : *names)
            WriteFile(dir.file(name), "x");
    fs::create_directories(dir.file(".g.t-DIR456"));
    // A link with the leftover shape is not a regular file, so it stays, and so do the contents of
    // the file it leads to.
    fs::create_symlink(dir.file("f"), dir.file(".h.t-LNK789"));
    // The sweep needs only the folder and the tag, so it removes the shape for any target name.
    RemoveLeftoverReplacementsIn(TNativePath(dir.path()), ".t-");
    std::set<std::string> kept = others;
    kept.insert({".g.t-DIR456", ".h.t-LNK789"});
    EXPECT_EQ(Listing(dir.path()), kept);
    EXPECT_EQ(Text(dir.file("f")), "x") << "the file a link leads to stays";
}

} // namespace
