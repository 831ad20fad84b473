/*
 * Checks the system file Saves/POMUX.SAV through a TSysSave that reads it once at start and writes
 * it back. ReadAtStart takes the file only when it is exactly tagSYSSAVE::kSize bytes long and
 * starts with PMS2; otherwise it keeps the defaults and shows no message. A successful read also
 * resets byte 95, forces full screen on a small desktop and removes the temporary files that
 * killed writes left in Saves. CopyAreasTo hands the mute and seen areas to the player, and
 * WriteSystemSave takes them back along with the skip setting. The write goes through a temporary
 * file, so a failed or killed write leaves the old file whole, and a failure is reported once.
 */
#include "shell/SysSave.h"
#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tools/fakes/FakeDisplay.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using TBytes = std::vector<uint8_t>;

// A file of 9728 bytes with the magic and every other byte zero.
TBytes ZeroFile() {
    // Every byte except the four of the magic is zero; copy_n takes only PMS2, not the literal's
    // NUL.
    TBytes b(tagSYSSAVE::kSize, 0);
    std::copy_n("PMS2", 4, b.begin());
    return b;
}

// Each byte its own value, so that a field read from the wrong place shows.
TBytes PatternFile() {
    // i * 7 + 3 wraps modulo 256, so neighbouring fields hold different bytes and a field read one
    // byte off shows up.
    TBytes b = ZeroFile();
    for (size_t i = 4; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    // A face name that is whole and ends inside its room.
    std::string face = Utf8ToSjis("ＭＳ 明朝");
    // The face name's room runs from offset 14 to 77. It is cleared first so that the name ends in
    // a NUL inside that room.
    std::fill(b.begin() + 14, b.begin() + 78, 0);
    std::copy(face.begin(), face.end(), b.begin() + 14);
    return b;
}

// Builds the Shift-JIS text of utf8 repeated n times. A full-width character such as 明 is two
// bytes, so Repeat("明", 35) is 70 bytes long.
std::string Repeat(const std::string& utf8, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Utf8ToSjis(utf8);
    return s;
}

// A data folder with the system file's folder, a desktop and a player whose
// areas go to and come from the file.
class SysSaveTest : public ::testing::Test {
public:
    // Every test starts with an empty Saves folder; the cases that need it gone remove it
    // themselves.
    SysSaveTest() { fs::create_directories(dir.file("Saves")); }

    std::string FilePath() const { return dir.file("Saves/POMUX.SAV"); }
    void Store(const TBytes& bytes) {
        WriteFile(FilePath(), std::string(bytes.begin(), bytes.end()));
    }
    // A fresh TSysSave on each call, so a test can read and write the way a later start would.
    TSysSave Save() { return TSysSave(messages, display, TNativePath(dir.path())); }
    // The names in Saves, used to see the temporary files a write leaves behind or removes.
    std::set<std::string> SavesListing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.file("Saves")))
            names.insert(e.path().filename().string());
        return names;
    }

    TTempDir dir;
    TFakeMessages messages;
    TFakeDisplay display; // 1024x768
    TFakeClock clock;
    TScnPlay player{TPlayServices{clock, messages}};
};

// arrange sets up Saves, taken is what ReadAtStart must return, and check looks at the image the
// read leaves behind.
struct TReadCase {
    const char* name;
    std::function<void(SysSaveTest&)> arrange;
    bool taken;
    std::function<void(const tagSYSSAVE&)> check;
};

void ExpectDefaults(const tagSYSSAVE& s) {
    // Comparing the built bytes checks every field, reserved ones included.
    EXPECT_EQ(BuildSysSave(s), BuildSysSave(DefaultSysSave()));
}

class SysSaveRead : public SysSaveTest, public ::testing::WithParamInterface<TReadCase> {};

const TReadCase kReadCases[] = {
    {"MissingFile", [](SysSaveTest& t) { fs::remove_all(t.dir.file("Saves")); }, false,
     ExpectDefaults},
    {"OnlyTheMagic",
     [](SysSaveTest& t) {
         // The magic alone, 4 bytes, is not taken because the size must be exact.
         t.Store({'P', 'M', 'S', '2'});
     },
     false, ExpectDefaults},
    {"EmptyFile", [](SysSaveTest& t) { t.Store({}); }, false, ExpectDefaults},
    {"WrongMagic",
     [](SysSaveTest& t) {
         TBytes b = PatternFile();
         b[3] = '3';
         t.Store(b);
     },
     false, ExpectDefaults},
    {"TenThousandBytes",
     [](SysSaveTest& t) {
         TBytes b = PatternFile();
         // A file longer than 9728 bytes is turned down as well.
         b.resize(10000, 0x55);
         t.Store(b);
     },
     false, ExpectDefaults},
    {"OneByteShort",
     [](SysSaveTest& t) {
         TBytes b = PatternFile();
         b.pop_back();
         t.Store(b);
     },
     false, ExpectDefaults},
    {"AFolderUnderTheFilesName",
     [](SysSaveTest& t) { fs::create_directories(t.dir.file("Saves/POMUX.SAV")); }, false,
     ExpectDefaults},
    {"MagicAndZerosMeanSilenceAndTheFastestText", [](SysSaveTest& t) { t.Store(ZeroFile()); }, true,
     [](const tagSYSSAVE& s) {
         // An all-zero body is taken as it stands: the volumes and speed come out as zero, not as
         // the defaults.
         EXPECT_EQ(s.MusicVolume, 0);
         EXPECT_EQ(s.EffectVolume, 0);
         EXPECT_EQ(s.VoiceVolume, 0);
         EXPECT_EQ(s.MessageSpeed, 0);
         EXPECT_EQ(s.ArrowCursor, 0);
         EXPECT_EQ(s.FaceNameText(), "");
     }},
    {"EveryFieldAtItsOffset", [](SysSaveTest& t) { t.Store(PatternFile()); }, true,
     [](const tagSYSSAVE& s) {
         TBytes b = PatternFile();
         b[95] = 0; // reset at start
         // The whole image round-trips, then single fields pin their offsets: speed at 8, 16-bit
         // volumes at 80 and 84, endings at 99, and the areas from 100, 512, 1024 and 1536, ending
         // at 1535 and 9727.
         EXPECT_EQ(BuildSysSave(s), b);
         EXPECT_EQ(s.MessageSpeed, b[8]);
         EXPECT_EQ(s.EffectLevel, b[12]);
         EXPECT_EQ(s.FaceNameText(), Utf8ToSjis("ＭＳ 明朝"));
         EXPECT_EQ(s.SoundOff, b[79]);
         EXPECT_EQ(s.MusicVolume, LoadLE16(&b[80]));
         EXPECT_EQ(s.VoiceVolume, LoadLE16(&b[84]));
         EXPECT_EQ(s.SpeedSetting4, LoadLE16(&b[88]));
         EXPECT_EQ(s.EndingsSeen, b[99]);
         EXPECT_EQ(s.VoiceMute[0], b[100]);
         EXPECT_EQ(s.Reserved144, LoadLE32(&b[144]));
         EXPECT_EQ(s.PictureSeen[0], b[512]);
         EXPECT_EQ(s.ScenarioSeen[511], b[1535]);
         EXPECT_EQ(s.ReadMap[8191], b[9727]);
     }},
    // 35 two-byte characters run from the name's field over the next six
    // bytes: the name is read within its room, 31 whole characters.
    {"SeventyByteFaceName",
     [](SysSaveTest& t) {
         TBytes b = ZeroFile();
         std::string name = Repeat("明", 35);
         std::copy(name.begin(), name.end(), b.begin() + 14);
         t.Store(b);
     },
     true,
     [](const tagSYSSAVE& s) {
         // 35 characters are 70 bytes running from offset 14 to 83. The 64-byte room holds 31
         // whole characters and a NUL at index 62. Byte 78, the lead byte of the 33rd character,
         // is read into TextOutline.
         EXPECT_EQ(s.FaceNameText(), Repeat("明", 31));
         EXPECT_EQ(s.FaceName[62], 0) << "the field holds the name and its terminator";
         EXPECT_EQ(s.TextOutline, static_cast<uint8_t>(Repeat("明", 1)[0]))
             << "the bytes after the field are fields of their own";
     }},
    {"FaceNameWithoutItsTerminator",
     [](SysSaveTest& t) {
         TBytes b = ZeroFile();
         // All 64 bytes of the room are 'A' with no NUL, and the text read is the first 63 of
         // them.
         std::fill(b.begin() + 14, b.begin() + 78, 'A');
         t.Store(b);
     },
     true, [](const tagSYSSAVE& s) { EXPECT_EQ(s.FaceNameText(), std::string(63, 'A')); }},
    {"FaceNameEndingInHalfACharacter",
     [](SysSaveTest& t) {
         TBytes b = ZeroFile();
         // Two full-width characters are followed by a lone lead byte 0x82 and the zero after it,
         // so the half character is dropped.
         std::string name = Repeat("ＭＳ", 1) + "\x82";
         std::copy(name.begin(), name.end(), b.begin() + 14);
         t.Store(b);
     },
     true, [](const tagSYSSAVE& s) { EXPECT_EQ(s.FaceNameText(), Repeat("ＭＳ", 1)); }},
};

TEST_P(SysSaveRead, TakesTheFileOrTheDefaults) {
    const TReadCase& c = GetParam();
    c.arrange(*this);
    TSysSave save = Save();
    // Every case also ends with Saves present and no message shown, even when the file was missing
    // or bad.
    EXPECT_EQ(save.ReadAtStart(), c.taken);
    c.check(save.Image);
    EXPECT_TRUE(fs::is_directory(dir.file("Saves")));
    EXPECT_TRUE(messages.shown.empty());
}

// Case names become the test names, so each must be a plain identifier.
INSTANTIATE_TEST_SUITE_P(Cases, SysSaveRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SysSaveDefaults, HoldTheDocumentedValues) {
    TBytes b = BuildSysSave(DefaultSysSave());
    ASSERT_EQ(b.size(), tagSYSSAVE::kSize);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PMS2");
    EXPECT_EQ(b[8], 1);  // message speed
    EXPECT_EQ(b[9], 1);  // shadow
    EXPECT_EQ(b[10], 0); // window
    EXPECT_EQ(b[13], 2);
    // Bytes 80 to 89 are five 16-bit words: 70, 100, 100, 30 and 30. The word at 96 is 200, whose
    // high byte at 97 is zero.
    EXPECT_EQ(LoadLE16(&b[80]), 70);
    EXPECT_EQ(LoadLE16(&b[82]), 100);
    EXPECT_EQ(LoadLE16(&b[84]), 100);
    EXPECT_EQ(LoadLE16(&b[86]), 30);
    EXPECT_EQ(LoadLE16(&b[88]), 30);
    EXPECT_EQ(LoadLE16(&b[96]), 200);
    // Everything else is zero but the fixed word nobody reads.
    size_t others = 0;
    // Only the magic, bytes 8, 9 and 13, bytes 80 to 89, byte 96 and bytes 144 to 147 may be
    // non-zero.
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] != 0 && !(i < 4 || i == 8 || i == 9 || i == 13 || (i >= 80 && i < 90) || i == 96 ||
                           (i >= 144 && i < 148)))
            ++others;
    EXPECT_EQ(others, 0u);
}

struct TDesktopCase {
    int32_t width, height;
    uint8_t fullScreen;
};

class SysSaveDesktop : public SysSaveTest, public ::testing::WithParamInterface<TDesktopCase> {};

TEST_P(SysSaveDesktop, ADesktopNoLargerThanTheGameForcesFullScreen) {
    TBytes b = ZeroFile();
    // A 7 in byte 95 shows the reset.
    b[95] = 7;
    Store(b);
    // The file says windowed (0), so only the desktop size decides the result.
    display.desktop = {GetParam().width, GetParam().height};
    TSysSave save = Save();
    ASSERT_TRUE(save.ReadAtStart());
    EXPECT_EQ(save.Image.FullScreen, GetParam().fullScreen);
    EXPECT_EQ(save.Image.Reserved95, 0) << "reset at every start";
}

// A width of 800 or less, or a height of 600 or less, forces full screen: 1024x600 and 800x1024
// do, and 801x601 does not.
INSTANTIATE_TEST_SUITE_P(Cases, SysSaveDesktop,
                         ::testing::Values(TDesktopCase{800, 600, 1}, TDesktopCase{1024, 600, 1},
                                           TDesktopCase{800, 1024, 1}, TDesktopCase{801, 601, 0},
                                           TDesktopCase{1920, 1080, 0}));

TEST_F(SysSaveTest, AFileWithTheWrongMagicChangesOnlyAtTheNextWrite) {
    TBytes bad = PatternFile();
    bad[0] = 'X';
    Store(bad);
    TSysSave save = Save();
    EXPECT_FALSE(save.ReadAtStart());
    // The read leaves the bad file as it was; the write then replaces it with the image built from
    // the defaults.
    EXPECT_EQ(ReadWholeFile(FilePath()), bad);
    ASSERT_TRUE(save.WriteSystemSave(player));
    EXPECT_EQ(ReadWholeFile(FilePath()), BuildSysSave(save.Image));
}

TEST_F(SysSaveTest, TheAreasGoToThePlayerAndComeBackWithTheSkipSetting) {
    TBytes b = PatternFile();
    Store(b);
    TSysSave save = Save();
    ASSERT_TRUE(save.ReadAtStart());
    save.CopyAreasTo(player);
    // In the file, VoiceMute starts at 100, PictureSeen at 512, ScenarioSeen at 1024 and ReadMap
    // at 1536.
    EXPECT_TRUE(std::equal(player.VoiceMute.begin(), player.VoiceMute.end(), &b[100]));
    EXPECT_TRUE(std::equal(player.PictureSeen.begin(), player.PictureSeen.end(), &b[512]));
    EXPECT_TRUE(std::equal(player.ScenarioSeen.begin(), player.ScenarioSeen.end(), &b[1024]));
    EXPECT_TRUE(std::equal(player.ReadMap.begin(), player.ReadMap.end(), &b[1536]));

    // One byte flipped in each area, at or near an end, must come back at the same offset.
    player.VoiceMute[31] ^= 0xFF;
    player.PictureSeen[3] ^= 0xFF;
    player.ScenarioSeen[511] ^= 0xFF;
    player.ReadMap[0] ^= 0xFF;
    // Any non-zero SkipReadOnly is stored as 1 in byte 11.
    player.SkipReadOnly = 5;
    ASSERT_TRUE(save.WriteSystemSave(player));

    TBytes written = ReadWholeFile(FilePath());
    ASSERT_EQ(written.size(), tagSYSSAVE::kSize);
    b[95] = 0;
    b[11] = 1; // skip read text only, from the player
    b[100 + 31] ^= 0xFF;
    b[512 + 3] ^= 0xFF;
    b[1024 + 511] ^= 0xFF;
    b[1536] ^= 0xFF;
    EXPECT_EQ(written, b);
    // No temporary file is left after a write that succeeds.
    EXPECT_EQ(SavesListing(), std::set<std::string>{"POMUX.SAV"});
}

TEST_F(SysSaveTest, TheWriteMakesTheFolderAndMatchesAnExistingFileWhateverItsCase) {
    fs::remove_all(dir.file("Saves"));
    TSysSave save = Save();
    // With no folder the read fails. The folder is removed again so that the write itself has to
    // create it.
    EXPECT_FALSE(save.ReadAtStart());
    fs::remove_all(dir.file("Saves"));
    ASSERT_TRUE(save.WriteSystemSave(player));
    EXPECT_EQ(ReadWholeFile(FilePath()), BuildSysSave(save.Image));

    // A file under a lower-case name is found and written in place, with no second file beside it.
    fs::rename(FilePath(), dir.file("Saves/pomux.sav"));
    save.Image.MusicVolume = 12;
    ASSERT_TRUE(save.WriteSystemSave(player));
    EXPECT_EQ(SavesListing(), std::set<std::string>{"pomux.sav"});
    EXPECT_EQ(ReadWholeFile(dir.file("Saves/pomux.sav"))[80], 12);
}

TEST_F(SysSaveTest, AWriteThatFailsIsReportedAndLeavesTheOldFileWhole) {
    TBytes old = PatternFile();
    Store(old);
    TSysSave save = Save();
    ASSERT_TRUE(save.ReadAtStart());
    save.Image.MusicVolume = 1;
    bool written;
    {
        TFileSizeLimit limit(4096); // the write fails with EFBIG past 4096 bytes
        // The 9728-byte image cannot be written under this limit.
        written = save.WriteSystemSave(player);
    }
    EXPECT_FALSE(written);
    ASSERT_EQ(messages.shown.size(), 1u);
    // One message, naming the path with a backslash.
    EXPECT_EQ(messages.shown[0].text, "システムファイル[Saves\\POMUX.SAV]を保存できませんでした。");
    // The old file stays as it was and no temporary file is left over.
    EXPECT_EQ(ReadWholeFile(FilePath()), old);
    EXPECT_EQ(SavesListing(), std::set<std::string>{"POMUX.SAV"});
}

// Runs `write` in a child process that is killed by the signal of a file
// grown past its limit, halfway through the new file, as a kill or a power
// cut would end it. False when the child was not killed so.
bool KilledMidway(const std::function<void()>& write) {
    // Only the child gets the size limit; the parent carries on with none.
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The default action for SIGXFSZ ends the process whatever the parent set, so the write
        // dies instead of failing with EFBIG.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4096, 4096};
        // 4096 bytes is less than the 9728 of the system file, so the write is cut off partway.
        setrlimit(RLIMIT_FSIZE, &limit);
        write();
        // _exit skips the exit handlers and stream flushing the child inherited from the parent.
        _exit(0);
    }
    int status = 0;
    // waitpid is retried whenever a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A normal exit, or a kill by any other signal, counts as not killed midway.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// A writer killed midway keeps the old file whole, and the next start
// clears what the killed one left.
TEST_F(SysSaveTest, AWriterKilledMidwayKeepsTheOldFile) {
    TBytes old = PatternFile();
    Store(old);
    ASSERT_TRUE(KilledMidway([&] {
        TSysSave save = Save();
        save.ReadAtStart();
        save.WriteSystemSave(player);
    })) << "the child should have been killed by its write";
    // The partial write went to the temporary file, so the real file is untouched.
    EXPECT_EQ(ReadWholeFile(FilePath()), old);
    EXPECT_EQ(SavesListing().size(), 2u) << "the killed write leaves its temporary file";

    TSysSave save = Save();
    // A later start reads the old file and removes the leftover.
    ASSERT_TRUE(save.ReadAtStart());
    EXPECT_EQ(SavesListing(), std::set<std::string>{"POMUX.SAV"}) << "the start cleared it";
    ASSERT_TRUE(save.WriteSystemSave(player));
    EXPECT_EQ(SavesListing(), std::set<std::string>{"POMUX.SAV"});
}

// What killed writes of a slot and of the system file left is gone at the
// next start, though that slot is never written again; the slots and other
// files stay.
TEST_F(SysSaveTest, TheNextStartRemovesWhatKilledSavesLeft) {
    Store(PatternFile());
    WriteFile(dir.file("Saves/POMU3.Sav"), "old slot");
    WriteFile(dir.file("Saves/notes.txt"), "mine");
    const TNativePath slot = JoinPath(TNativePath(dir.path()), "Saves\\POMU3.Sav");
    // Each child leaves its own temporary file in Saves.
    ASSERT_TRUE(KilledMidway([&] { player.SaveToFile(slot); }));
    ASSERT_TRUE(KilledMidway([&] { Save().WriteSystemSave(player); }));
    const std::set<std::string> kept = {"POMU3.Sav", "POMUX.SAV", "notes.txt"};
    ASSERT_EQ(SavesListing().size(), kept.size() + 2) << "each killed write left its file";

    TSysSave save = Save();
    ASSERT_TRUE(save.ReadAtStart());
    // Only the leftovers go: notes.txt and the slot stay, and the slot keeps its old bytes.
    EXPECT_EQ(SavesListing(), kept);
    EXPECT_EQ(ReadWholeFile(dir.file("Saves/POMU3.Sav")),
              (TBytes{'o', 'l', 'd', ' ', 's', 'l', 'o', 't'}));
}

struct TFaceCase {
    const char* name;
    std::string sjisName;
    std::string stored;
};

TEST(SysSaveFaceName, IsCutToWholeCharactersWithinItsRoom) {
    // One byte followed by 34 characters is 69 bytes, and 63 bytes hold the 'a' and 31 characters.
    const TFaceCase cases[] = {
        {"Short", Utf8ToSjis("ＭＳ ゴシック"), Utf8ToSjis("ＭＳ ゴシック")},
        {"SixtyThreeBytes", std::string(63, 'a'), std::string(63, 'a')},
        {"SixtyFourBytes", std::string(64, 'a'), std::string(63, 'a')},
        {"SeventyBytesOfTwoByteCharacters", Repeat("明", 35), Repeat("明", 31)},
        {"OneByteThenTwoByteCharacters", "a" + Repeat("明", 34), "a" + Repeat("明", 31)},
        {"EndsInALeadByte", "abc\x82", "abc"},
    };
    for (const TFaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        tagSYSSAVE s;
        // Every byte is set to x first, so the check below sees that SetFaceName zeroes the rest
        // of the room.
        s.FaceName.fill('x');
        s.SetFaceName(c.sjisName);
        EXPECT_EQ(s.FaceNameText(), c.stored);
        EXPECT_TRUE(std::all_of(s.FaceName.begin() + c.stored.size(), s.FaceName.end(),
                                [](char ch) { return ch == 0; }));
    }
}

} // namespace
