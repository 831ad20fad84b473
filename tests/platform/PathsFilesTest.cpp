/*
 * Exercises the layer that maps the game's Shift-JIS, backslash-separated paths onto native UTF-8
 * names, matching existing components without regard to case. It also covers the file calls built
 * on that layer. NativePath and JoinPath treat either slash as a delimiter, except a 0x5C that is
 * the second byte of a double-byte character, and keep a missing tail as written. The file
 * functions take such names or a TNativePath and open only regular files. FileAge and FileGetDate
 * give times packed as DOS local time.
 */
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ShiftJis.h"
#include "support/TestSupport.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Each component is looked up in what exists, so saves\SUB\pomu1.sav finds Saves/Sub/POMU1.Sav.
// The temporary folder's own path also goes in as Shift-JIS and must come back as the same native
// path.
TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
    TTempDir dir;
    std::filesystem::create_directories(dir.file("Saves/Sub"));
    WriteFile(dir.file("Saves/Sub/POMU1.Sav"));
    std::string sj = Utf8ToSjis(dir.path());
    EXPECT_EQ(NativePath(sj + "\\saves\\SUB\\pomu1.sav"), dir.file("Saves/Sub/POMU1.Sav"));
    EXPECT_TRUE(FileExists(sj + "\\SAVES\\sub\\Pomu1.SAV"));
    // A missing tail stays as given, so the name can be created.
    EXPECT_EQ(NativePath(sj + "\\SAVES\\New\\x.sav"), dir.file("Saves/New/x.sav"));
}

TEST(Paths, ShiftJisNamesBecomeUtf8) {
    TTempDir dir;
    // The trail byte 0x5C has the value of a backslash, yet the name must stay one component and
    // be created under its single UTF-8 name.
    std::string sj = Utf8ToSjis(dir.path()) + "\\\x95\x5C.txt"; // 表.txt: trail byte 0x5C
    THandle h = FileCreate(sj);
    ASSERT_NE(h, kInvalidHandle);
    FileClose(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("表.txt")));
}

// The folder is the system's and stays as it is; only the game's name is
// converted and matched without regard to case.
TEST(Paths, JoinPathPutsTheGamesNameUnderANativeFolder) {
    // The second folder's name holds bytes that are not UTF-8, so it is a different folder on disk
    // from the first. In the cases, a doubled slash in the folder is kept, while empty components
    // of the name are dropped and a trailing delimiter is kept. Once a component is missing, as
    // New is, later ones are not matched either.
    TTempDir dir;
    std::filesystem::create_directories(dir.file("Téléchargements/SAVES"));
    std::filesystem::create_directories(dir.file("T\xE9l\xE9\x63hargements"));
    WriteFile(dir.file("Téléchargements/SAVES/POMU1.SAV"));
    WriteFile(dir.file("Téléchargements/表"));
    struct {
        const char* folder; // under dir
        const char* name;   // Shift-JIS
        const char* joined; // under dir
    } cases[] = {
        {"Téléchargements", "Saves\\pomu1.sav", "Téléchargements/SAVES/POMU1.SAV"},
        {"Téléchargements/", "Saves/POMU1.Sav", "Téléchargements/SAVES/POMU1.SAV"},
        {"Téléchargements//", "\\Saves\\\\POMUX.SAV", "Téléchargements//SAVES/POMUX.SAV"},
        {"Téléchargements", "Saves\\", "Téléchargements/SAVES/"},
        {"Téléchargements", "New\\Saves\\x", "Téléchargements/New/Saves/x"},
        // 表: its second byte is 0x5C, no delimiter.
        {"Téléchargements", "\x95\x5C", "Téléchargements/表"},
        {"Téléchargements", "\x83\x5C\\a", "Téléchargements/ソ/a"},
        // Bytes that are not UTF-8 are the folder's name all the same.
        {"T\xE9l\xE9\x63hargements", "Pomu.SCB", "T\xE9l\xE9\x63hargements/Pomu.SCB"},
        // The folder's own case is not guessed.
        {"téléchargements", "Saves", "téléchargements/Saves"},
    };
    for (const auto& c : cases) {
        // The folder is taken as native bytes, with no conversion and no case matching.
        TNativePath folder(dir.file(c.folder));
        EXPECT_EQ(JoinPath(folder, c.name).str(), dir.file(c.joined)) << c.folder << " " << c.name;
    }
    EXPECT_EQ(JoinPath(TNativePath("/"), "a").str(), "/a");
    // No folder: the name under the current one.
    EXPECT_EQ(JoinPath(TNativePath(), "Saves\\POMUX.SAV").str(), "Saves/POMUX.SAV");
    EXPECT_EQ(JoinPath(TNativePath(), "").str(), "");
    // A path holding a NUL names nothing, however it is joined.
    EXPECT_TRUE(TNativePath(dir.path() + std::string(1, '\0') + "x").empty());
    EXPECT_TRUE(JoinPath(TNativePath(dir.path()), std::string("a\0b", 3)).empty());
}

// Folder drops the last component and the slashes before and after it. A bare name gives ".", the
// root stays "/", and an empty path stays empty.
TEST(Paths, FolderOfANativePath) {
    struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/a/Téléchargements/Pomu_update", "/a/Téléchargements"},
        {"/a//b//", "/a"},
        {"/Pomu_update", "/"},
        {"/", "/"},
        {"Pomu_update", "."},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNativePath(c.path).Folder().str(), c.folder) << c.path;
}

// A missing folder and an empty path are both refused, and the working directory is left where it
// was. The test puts it back at the end because the whole test process shares it.
TEST(Paths, SetCurrentDirTellsWhenTheFolderCannotBeEntered) {
    TTempDir dir;
    std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories(dir.file("Téléchargements"));
    EXPECT_FALSE(SetCurrentDir(TNativePath(dir.file("gone"))));
    EXPECT_FALSE(SetCurrentDir(TNativePath()));
    EXPECT_EQ(std::filesystem::current_path(), start);
    EXPECT_TRUE(SetCurrentDir(TNativePath(dir.file("Téléchargements"))));
    EXPECT_EQ(std::filesystem::current_path(), dir.file("Téléchargements"));
    std::filesystem::current_path(start);
}

// These work on the game's Shift-JIS strings. Since \x95\x5C is one character, the path part ends
// at the real backslash, and no second backslash is appended after it. The extension is sought
// only in the last component, so a dot in a folder name gives none.
TEST(Paths, SplittingIsAwareOfDoubleByteCharacters) {
    EXPECT_EQ(ExtractFilePath("C:\\Game\\\x95\x5C"), "C:\\Game\\");
    EXPECT_EQ(ExtractFileName("C:\\Game\\\x95\x5C"), "\x95\x5C");
    EXPECT_EQ(ExtractFileName("DATA\\MainWin.bmp"), "MainWin.bmp");
    EXPECT_EQ(ExtractFileExt("a.b\\name.mpg"), ".mpg");
    EXPECT_EQ(ExtractFileExt("a.b\\name"), "");
    EXPECT_EQ(IncludeTrailingBackslash("x"), "x\\");
    EXPECT_EQ(IncludeTrailingBackslash("x\\"), "x\\");
    EXPECT_EQ(IncludeTrailingBackslash("\x95\x5C"), "\x95\x5C\\");
}

// The read asks for 16 bytes but gets 5, those left after seeking to 6 in 11. The zeroed buffer
// gives the terminating NUL for the string check. Opening a missing name or a folder gives
// kInvalidHandle, and FileExists is false for a folder.
TEST(Files, ReadWriteSeekAndSize) {
    TTempDir dir;
    std::string name = dir.file("f.bin");
    TFileHandle w(FileCreate(name));
    ASSERT_TRUE(w.valid());
    EXPECT_EQ(FileWrite(w.get(), "hello world", 11), 11);
    w.reset();
    TFileHandle r(FileOpen(name, fmOpenRead | fmShareDenyNone));
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(FileSize(r.get()), 11);
    EXPECT_EQ(FileSeek(r.get(), 6, soFromBeginning), 6);
    char buf[16] = {};
    EXPECT_EQ(FileRead(r.get(), buf, 16), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(FileOpen(dir.file("missing"), fmOpenRead), kInvalidHandle);
    EXPECT_EQ(FileOpen(dir.path(), fmOpenRead), kInvalidHandle);
    EXPECT_FALSE(FileExists(dir.path()));
}

// A FIFO under a data file's name would hang the open or the first read.
TEST(Files, OnlyRegularFilesAreOpened) {
    // The FIFO is refused by FileExists, by FileOpen in both modes and by FileCreate, also when it
    // is named through Shift-JIS in other case. Device files such as /dev/null and /dev/zero are
    // refused as well.
    TTempDir dir;
    ASSERT_EQ(mkfifo(dir.file("Pomu.SCB").c_str(), 0600), 0);
    TNativePath fifo(dir.file("Pomu.SCB"));
    EXPECT_FALSE(FileExists(fifo));
    EXPECT_FALSE(FileExists(Utf8ToSjis(dir.file("pomu.scb"))));
    EXPECT_EQ(FileOpen(fifo, fmOpenRead), kInvalidHandle);
    EXPECT_EQ(FileOpen(fifo, fmOpenReadWrite), kInvalidHandle);
    EXPECT_EQ(FileCreate(fifo), kInvalidHandle);
    EXPECT_FALSE(FileExists(TNativePath("/dev/null")));
    EXPECT_EQ(FileOpen(TNativePath("/dev/zero"), fmOpenRead), kInvalidHandle);

    // A handle of a regular file reads and writes as usual, blocking.
    TNativePath file = JoinPath(TNativePath(dir.path()), "Saves\\POMUX.SAV");
    std::filesystem::create_directories(dir.file("Saves"));
    TFileHandle w(FileCreate(file));
    ASSERT_TRUE(w.valid());
    // The handle handed out has O_NONBLOCK clear, so later reads and writes block as usual.
    EXPECT_EQ(fcntl(w.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(FileWrite(w.get(), "abc", 3), 3);
    w.reset();
    EXPECT_TRUE(FileExists(file));
    TFileHandle r(FileOpen(file, fmOpenRead));
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(FileSize(r.get()), 3);
}

TEST(Files, DateIsPackedDosLocalTime) {
    TTempDir dir;
    std::string name = dir.file("d.bin");
    WriteFile(name);
    std::tm lt{};
    lt.tm_year = 2003 - 1900;
    lt.tm_mon = 6; // July
    lt.tm_mday = 14;
    lt.tm_hour = 13;
    lt.tm_min = 45;
    lt.tm_sec = 31;
    lt.tm_isdst = -1;
    // mktime takes the fields as local time, and tm_isdst -1 lets it decide on daylight saving,
    // matching the local time the packed date is expected to hold.
    time_t t = mktime(&lt);
    utimbuf times{t, t};
    ASSERT_EQ(utime(name.c_str(), &times), 0);

    // DOS packing: the high half holds years since 1980 (2003 gives 23) shifted by 9, month 7
    // shifted by 5, and day 14. The low half holds hour 13 shifted by 11, minute 45 shifted by 5,
    // and seconds halved, 31 giving 15.
    uint32_t expected = (23u << 9 | 7u << 5 | 14u) << 16 | (13u << 11 | 45u << 5 | 15u);
    EXPECT_EQ(static_cast<uint32_t>(FileAge(name)), expected);
    TFileHandle h(FileOpen(name, fmOpenRead));
    EXPECT_EQ(static_cast<uint32_t>(FileGetDate(h.get())), expected);
    // A missing file gives -1 in place of a date.
    EXPECT_EQ(FileAge(dir.file("none")), -1);
}

} // namespace
