#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ShiftJis.h"
#include "support/TestSupport.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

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
    std::string sj = Utf8ToSjis(dir.path()) + "\\\x95\x5C.txt"; // 表.txt: trail byte 0x5C
    THandle h = FileCreate(sj);
    ASSERT_NE(h, kInvalidHandle);
    FileClose(h);
    EXPECT_TRUE(std::filesystem::exists(dir.file("表.txt")));
}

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
    time_t t = mktime(&lt);
    utimbuf times{t, t};
    ASSERT_EQ(utime(name.c_str(), &times), 0);

    uint32_t expected = (23u << 9 | 7u << 5 | 14u) << 16 | (13u << 11 | 45u << 5 | 15u);
    EXPECT_EQ(static_cast<uint32_t>(FileAge(name)), expected);
    TFileHandle h(FileOpen(name, fmOpenRead));
    EXPECT_EQ(static_cast<uint32_t>(FileGetDate(h.get())), expected);
    EXPECT_EQ(FileAge(dir.file("none")), -1);
}

} // namespace
