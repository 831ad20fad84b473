/*
 * Tests CopyOver, which puts a source file's bytes in place of a destination. A new destination
 * takes the source's mode and modification time, while an existing one keeps its own mode. Names
 * match regardless of case, and a linked destination is written through its link. Each failure,
 * including an unwritable folder or a write cut short, leaves the destination's bytes and the
 * folder's listing as they were.
 */
#include "UpdaterTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TNativePath P(const std::string& native) {
    return TNativePath(native);
}

// The stat result is unchecked; st starts zeroed, so a failed stat reads as time 0.
timespec MTime(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_mtim;
}

void SetMTime(const std::string& file, time_t seconds) {
    // Both the access and the modification time become the given second with zero nanoseconds;
    // flag 0 follows a link.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

TEST(CopyOver, ANewFileTakesTheSourcesModeAndDate) {
    TTempDir dir;
    WriteFile(dir.file("src"), "content");
    chmod(dir.file("src").c_str(), 0750);
    SetMTime(dir.file("src"), 1000000000);
    ASSERT_TRUE(CopyOver(P(dir.file("src")), P(dir.file("dst"))));
    EXPECT_EQ(ReadText(dir.file("dst")), "content");
    EXPECT_EQ(ModeOf(dir.file("dst")), 0750u);
    EXPECT_EQ(MTime(dir.file("dst")).tv_sec, 1000000000);
}

TEST(CopyOver, AnOldFileIsReplacedAndKeepsItsMode) {
    TTempDir dir;
    std::string big(300000, 'x');
    WriteFile(dir.file("src"), big);
    // With 0444 and 0000 the owner has no write permission on the old file, yet the copy must
    // succeed and the mode must stay.
    for (unsigned mode : {0700u, 0444u, 0000u}) {
        SCOPED_TRACE(mode);
        WriteFile(dir.file("dst"), "old and longer than nothing");
        chmod(dir.file("dst").c_str(), mode);
        ASSERT_TRUE(CopyOver(P(dir.file("src")), P(dir.file("dst"))));
        EXPECT_EQ(ReadText(dir.file("dst")), big);
        EXPECT_EQ(ModeOf(dir.file("dst")), mode);
        // Makes dst writable again so that the next pass's WriteFile can reset it.
        chmod(dir.file("dst").c_str(), 0600);
    }
    // Only the two files remain, so no temporary file is left beside dst.
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"src", "dst"}));
}

TEST(CopyOver, NamesMatchWithoutRegardToCase) {
    TTempDir dir;
    WriteFile(dir.file("pomu.scb"), "old");
    WriteFile(dir.file("NEW.SCB"), "new");
    TNativePath folder(dir.path());
    // new.scb finds NEW.SCB and Pomu.SCB finds pomu.scb, so pomu.scb gets the new bytes and no
    // Pomu.SCB is created.
    ASSERT_TRUE(CopyOver(JoinPath(folder, "new.scb"), JoinPath(folder, "Pomu.SCB")));
    EXPECT_EQ(ReadText(dir.file("pomu.scb")), "new");
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"pomu.scb", "NEW.SCB"}));
}

TEST(CopyOver, AnInstalledLinkIsFollowed) {
    TTempDir dir;
    std::filesystem::create_directories(dir.file("real"));
    WriteFile(dir.file("real/Pomu"), "old");
    std::filesystem::create_symlink(dir.file("real/Pomu"), dir.file("Pomu"));
    WriteFile(dir.file("src"), "new");
    ASSERT_TRUE(CopyOver(P(dir.file("src")), P(dir.file("Pomu"))));
    // The link stays a link, and no temporary file is left beside its target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("Pomu")));
    EXPECT_EQ(ReadText(dir.file("real/Pomu")), "new");
    EXPECT_EQ(Listing(dir.file("real")), std::set<std::string>{"Pomu"});
}

TEST(CopyOver, FailsWithoutTouchingTheDestination) {
    TTempDir dir;
    WriteFile(dir.file("src"), "new");
    WriteFile(dir.file("dst"), "old");
    std::filesystem::create_directories(dir.file("folder"));
    // A missing source, a folder as source, a folder as destination, a destination in a missing
    // folder and an empty source path must each fail.
    EXPECT_FALSE(CopyOver(P(dir.file("missing")), P(dir.file("dst"))));
    EXPECT_FALSE(CopyOver(P(dir.file("folder")), P(dir.file("dst"))));
    EXPECT_FALSE(CopyOver(P(dir.file("src")), P(dir.file("folder"))));
    EXPECT_FALSE(CopyOver(P(dir.file("src")), P(dir.file("nowhere/dst"))));
    EXPECT_FALSE(CopyOver(TNativePath(), P(dir.file("dst"))));
    EXPECT_EQ(ReadText(dir.file("dst")), "old");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"src", "dst", "folder"}));
}

TEST(CopyOver, AFolderThatCannotBeWrittenFailsTheCopy) {
    // Root ignores permission bits, so a 0555 folder would not stop the copy.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every folder";
    TTempDir dir;
    std::filesystem::create_directories(dir.file("install"));
    WriteFile(dir.file("src"), "new");
    WriteFile(dir.file("install/dst"), "old");
    chmod(dir.file("install").c_str(), 0555);
    EXPECT_FALSE(CopyOver(P(dir.file("src")), P(dir.file("install/dst"))));
    chmod(dir.file("install").c_str(), 0755);
    EXPECT_EQ(ReadText(dir.file("install/dst")), "old");
}

TEST(CopyOver, AWriteThatFailsMidwayLeavesTheOldFile) {
    TTempDir dir;
    // 256 KiB written against a 100 KiB limit makes the write fail partway; the inner block ends
    // the limit before the checks.
    std::string big(256 * 1024, 'n');
    WriteFile(dir.file("src"), big);
    WriteFile(dir.file("dst"), "old");
    bool copied;
    {
        TFileSizeLimit limit(100 * 1024);
        copied = CopyOver(P(dir.file("src")), P(dir.file("dst")));
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadText(dir.file("dst")), "old");
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"src", "dst"}));
}

} // namespace
