// Saved games: the slot file's bytes at their offsets, a game saved and
// loaded back through the scenario runner (the same screen, the same play
// state, the music restarted), a game saved inside a call that returns to
// its caller after loading, files that must be refused with the running game
// left as it was, a slot that a failing write leaves whole, the summary of
// the head, and the states a loaded game resumes in.
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/SaveImage.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/SaveImageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Converts the UTF-8 literals of these tests to the Shift JIS bytes that the slot file and the
// player hold, so expected text compares byte for byte.
std::string Sjis(const std::string& utf8) {
    return Utf8ToSjis(utf8);
}

// Reads a little-endian 32-bit value at `at`, so bytes `at` to `at + 3` must lie inside `b`; the
// top byte is widened to uint32_t before its 24-bit shift so that a high bit of 1 gives a negative
// result instead of overflowing a signed int.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// Little-endian 16-bit read; narrowing to int16_t makes the sign come back, so bytes 0xFF 0xFF
// give -1.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

// Reads a NUL-terminated string starting at `at`; a 0 byte must follow inside the buffer, which
// the fields tested here hold.
std::string TextAt(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at));
}

// The rounded mean blue, green and red of the 5x5 block at (x, y).
std::vector<uint8_t> BlockMean(const TDIBUnit& unit, int32_t x, int32_t y) {
    std::vector<uint8_t> mean;
    // `b` walks the first three bytes of each pixel, in the blue, green, red order the thumbnail
    // stores.
    for (int b = 0; b < 3; ++b) {
        uint32_t sum = 0;
        for (int32_t dy = 0; dy < 5; ++dy)
            for (int32_t dx = 0; dx < 5; ++dx)
                sum += TDIBBox::PixelAddress(&unit, x + dx, y + dy)[b];
        // Adding 12 (about half of 25) rounds to the nearest value: a sum of 37 gives 1 and 38
        // gives 2; the largest sum, 25 * 255 = 6375, fits easily in uint32_t.
        mean.push_back(static_cast<uint8_t>((sum + 12) / 25));
    }
    return mean;
}

// The file's layout as the save/load screen reads it: T is the thumbnail.
constexpr size_t T = 57600;
// The 392-byte head and the 57600-byte thumbnail (160 by 120 pixels of 3 bytes) come first; 1024
// registers of 2 bytes follow, which is why the flags begin 2048 bytes later.
constexpr size_t kRegisters = 392 + T;
// One byte per flag, running up to the play-state record at kPlayState.
constexpr size_t kFlags = 2440 + T;
constexpr size_t kPlayState = 19856 + T;
// The position is a 128-byte scenario name and a 4-byte offset at +128, 132 bytes in all, which is
// why kCalls lies 132 bytes further on.
constexpr size_t kPosition = 55544 + T;
// Each call level is another 132-byte name-and-offset entry from here; a 76-byte menu block ends
// the file, so a save with no call level is kCalls + 76 = 113352 bytes long.
constexpr size_t kCalls = 55676 + T;

// What a refused load must leave as it was.
struct TGameSnapshot {
    int32_t State, ScriptPos;
    uint8_t Running, Suspended;
    std::string Scenario, Chapter;
    size_t Calls;
    std::vector<uint8_t> PlayState, SaveImage;
    std::array<int16_t, 1024> Registers;
    std::vector<uint8_t> Screen;
    // The defaulted comparison checks every field, so a refused load must leave the registers, the
    // save buffer and each screen pixel exactly as they were.
    bool operator==(const TGameSnapshot&) const = default;
};

// Before each test, writes a system archive holding only the main window picture and a picture
// archive of three backgrounds into a fresh temporary folder.
class SaveImageTest : public ::testing::Test {
protected:
    SaveImageTest() {
        TArcWriter system;
        system.Add("DATA\\MainWin.bmp", WriteBmp(PatternPicture(798, 136, 32, 3)));
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
        TArcWriter pictures;
        pictures.Add("BG\\room", WriteBmp(GradientPicture(800, 600)));
        // The two backgrounds are drawn differently, so the screen compare in the round trip tells
        // the saved scene from the one shown before the load.
        pictures.Add("BG\\other", WriteBmp(PatternPicture(800, 600, 24, 9)));
        pictures.Add("BG\\rule", WriteBmp(PatternPicture(32, 32, 24, 1)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // A runner on the source (UTF-8, with its scenario lines) whose frames
    // call the actions given for them, after their update.
    std::unique_ptr<TScnRunner> Runner(const std::string& source, int frames,
                                       std::map<int, std::function<void(TScnRunner&)>> at,
                                       const std::string& start = "start") {
        TRunOptions o;
        o.Start = start;
        o.ScenarioSource = source;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = frames;
        // Grabbing only the final frame keeps the run going through every frame the test counts
        // on.
        o.Grabs = {frames}; // every frame runs, though the game ends before
        o.SoundLog = true;
        // The map moves into the callback, so each action lives as long as the runner.
        o.OnFrame = [at = std::move(at)](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            // The typewriter puts a line whole on the screen in one step.
            if (p.State == TScnPlay::kStateTypewriter && p.CurrentWindow)
                p.TypesetText(r.Box().GetTextLayout(p.CurrentWindow->LayoutNumber));
            // The action runs after the typesetting, so it sees a line that is already whole on
            // screen.
            if (const auto it = at.find(frame); it != at.end())
                it->second(r);
        };
        return std::make_unique<TScnRunner>(std::move(o));
    }

    // Every slot lies in the test's temporary folder; the default is the first slot's name.
    TNativePath Slot(const std::string& name = "POMU1.Sav") const {
        return TNativePath(dir.file(name));
    }

    // Serialises the play state with WritePlayState so that it compares as bytes, and copies the
    // back buffer's pixels as the screen.
    static TGameSnapshot Snapshot(TScnRunner& r) {
        TScnPlay& p = r.Player();
        return {p.State,
                p.ScriptPos,
                p.Running,
                p.Suspended,
                p.ScenarioName,
                p.ChapterName,
                p.CallStack.size(),
                WritePlayState(p.PlayState),
                p.SaveImage,
                p.Registers,
                r.BackBuffer().Pixels};
    }

    // Holds the archives and slot files; every path here is formed with dir.file, so each test
    // starts from an empty folder.
    TTempDir dir;
};

// A scene with music, a chapter, variables and a framed page, waiting at the
// page's end.
const char* const kScene = R"(scenario start
& "第一章"
G 0 0 0 "BG\\room"
~ 0
M 'x' 5
F '+' 5
R '=' 20 100
msgid d:1
text "あいうえお"
page
@
scenario other
G 0 0 0 "BG\\other"
~ 0
M 'x' 7
R '=' 20 -1
L "ノベル"
msgid d:2
text "かきくけこ"
page
@
)";

// ---- The file's bytes

TEST_F(SaveImageTest, TheSlotFileHoldsEachPartAtItsOffset) {
    std::vector<uint8_t> file;
    int32_t scriptPos = 0;
    std::vector<uint8_t> lineStore;
    std::vector<std::vector<uint8_t>> corners;
    auto runner =
        Runner(kScene, 10, {{8, [&](TScnRunner& r) {
                                 // Frame 8 must already be waiting at the page's end, so the save
                                 // catches the page and the state written at kPlayState + 4.
                                 ASSERT_EQ(r.Player().State, TScnPlay::kStatePageWait);
                                 ASSERT_TRUE(r.Player().SaveToFile(Slot()));
                                 // Read after the save, so it is the offset the position field
                                 // should hold.
                                 scriptPos = r.Player().ScriptPos;
                                 const tagMSGWINDOW& w = *r.Player().CurrentWindow;
                                 // 254 bytes, the room the summary gives the store from byte 73 up
                                 // to byte 327.
                                 lineStore.assign(w.LineStore.begin(), w.LineStore.begin() + 254);
                                 file = ReadWholeFile(Slot().str());
                                 // The block means of the bottom-left block (600 - 5 = 595) and
                                 // the top-right block (800 - 5 = 795) of the message unit, which
                                 // the thumbnail should hold at its first and last pixels.
                                 corners = {BlockMean(*r.Player().MsgUnit, 0, 595),
                                            BlockMean(*r.Player().MsgUnit, 795, 0)};
                             }}});
    ASSERT_TRUE(runner->Run().Ok);
    // 113352 = kCalls + 76: the position, then only the menu block.
    ASSERT_EQ(file.size(), 113352u) << "no call level";
    // The thumbnail: "Msg" by 5x5 blocks, the bottom row first.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 392, file.begin() + 395), corners[0])
        << "bottom left";
    // Rows are 160 * 3 = 480 bytes; row 119, column 159 is the last pixel written, the top right,
    // since rows go bottom first.
    const size_t topRight = 392 + 119 * 480 + 159 * 3;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + topRight, file.begin() + topRight + 3),
              corners[1])
        << "top right";
    // The player keeps the image it wrote, and it matches the file byte for byte.
    EXPECT_EQ(file, runner->Player().SaveImage);
    EXPECT_EQ(TextAt(file, 0).substr(0, 4), "PMS2");
    // The head records the scenario archive's date at byte 4.
    EXPECT_EQ(I32At(file, 4), runner->Player().ScenarioArchive->ArchiveDate);
    // The chapter set by `&` is stored at byte 8 in Shift JIS.
    EXPECT_EQ(TextAt(file, 8), Sjis("第一章"));
    // The summary of a page: its line count, then its line store.
    EXPECT_EQ(file[72], 1);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 73, file.begin() + 327), lineStore);
    // The record's text begins two bytes into the store, past the front of its frame.
    EXPECT_EQ(file[75], 0x82) << "the text of the first record";
    const TPaletteEntry& red = runner->Box().Palette[1];
    // Palette entry 1 is stored as 4 bytes from byte 332, in the order blue, green, red, reserved.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 332, file.begin() + 336),
              (std::vector<uint8_t>{red.Blue, red.Green, red.Red, red.Reserved}));
    // Register 1023 sits 2 * 1023 bytes into the block; the scene's `M` line puts 5 there.
    EXPECT_EQ(I16At(file, kRegisters + 2 * 1023), 5) << "the music track";
    // The scene's `R '=' 20 100` sets register 20.
    EXPECT_EQ(I16At(file, kRegisters + 2 * 20), 100);
    // The scene's `F '+' 5` sets flag 5 to 1.
    EXPECT_EQ(file[kFlags + 5], 1);
    EXPECT_EQ(I32At(file, kPlayState + 4), TScnPlay::kStatePageWait);
    EXPECT_EQ(I32At(file, kPlayState + 12), 1) << "one window";
    // The depth is stored plus one, so a game outside any call writes 1.
    EXPECT_EQ(I32At(file, kPlayState + 28), 1) << "call depth 0, plus 1";
    EXPECT_EQ(TextAt(file, kPlayState + 36), "BG\\room");
    // The shown flag sits 30 bytes into the layer's record, after its name.
    EXPECT_EQ(I16At(file, kPlayState + 36 + 30), 1) << "layer 0 shown";
    EXPECT_EQ(TextAt(file, kPosition), "start");
    EXPECT_EQ(I32At(file, kPosition + 128), scriptPos);
    // Only the 76-byte menu block follows the position, and with no menu it is all zero.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kCalls, file.end()), std::vector<uint8_t>(76, 0))
        << "no script menu";
}

// ---- Round trip

// The scene of kScene as a novel page, with a speaker line, waiting frames.
const char* const kNovelScene = R"(scenario start
& "第一章"
G 0 0 0 "BG\\room"
~ 0
M 'x' 5
F '+' 5
R '=' 20 100
L "ノベル"
msgid d:1
% "ポム"
text "あいうえお"
text "かきくけこ"
C 10000
@
)";

TEST_F(SaveImageTest, ALoadedGameShowsTheSavedScreenAndHoldsTheSavedState) {
    struct TScene {
        const char* what;
        std::string source;
        int32_t state; // where the scene waits when it is saved
    };
    // The novel scene has no `other` scenario of its own, so the one from kScene is appended for
    // the switch on frame 9.
    const std::string other =
        std::string(kScene).substr(std::string(kScene).find("scenario other"));
    for (const TScene& scene :
         {TScene{"framed page", kScene, TScnPlay::kStatePageWait},
          TScene{"novel page", kNovelScene + other, TScnPlay::kStateFrameWait}}) {
        SCOPED_TRACE(scene.what);
        TRgbImage saved;
        std::vector<uint8_t> file;
        bool loaded = false;
        TGameSnapshot afterLoad;
        std::vector<uint8_t> again;
        // The save happens on frame 8, the switch to `other` on frame 9 and the load on frame 20.
        auto runner = Runner(scene.source, 30,
                             {{8,
                               [&](TScnRunner& r) {
                                   ASSERT_EQ(r.Player().State, scene.state);
                                   ASSERT_TRUE(r.Player().SaveToFile(Slot()));
                                   saved = r.BackBuffer();
                                   file = ReadWholeFile(Slot().str());
                               }},
                              {9, [](TScnRunner& r) { r.Player().StartScenario("other"); }},
                              {20, [&](TScnRunner& r) {
                                   // Marks the log, so the music check below counts only sounds
                                   // started by the load.
                                   r.Note("loading");
                                   loaded = r.Player().LoadFromFile(Slot());
                                   afterLoad = Snapshot(r);
                                   // Rebuilding from the loaded state gives the image a new save
                                   // would write, compared with the file below.
                                   r.Player().BuildSaveImage();
                                   again = r.Player().SaveImage;
                               }}});
        const TRunResult result = runner->Run();
        ASSERT_TRUE(result.Ok);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(file.size(), 113352u);
        EXPECT_EQ(afterLoad.Screen, saved.Pixels) << "the screen as it was saved";
        // The play state field by field: the record, the position, the
        // variables.
        EXPECT_EQ(afterLoad.PlayState,
                  std::vector<uint8_t>(file.begin() + kPlayState, file.begin() + kPosition));
        EXPECT_EQ(afterLoad.Scenario, "start");
        EXPECT_EQ(afterLoad.ScriptPos, I32At(file, kPosition + 128));
        EXPECT_EQ(afterLoad.Chapter, Sjis("第一章"));
        EXPECT_EQ(afterLoad.Registers[20], 100);
        EXPECT_EQ(afterLoad.State, scene.state);
        EXPECT_EQ(afterLoad.Running, 1);
        EXPECT_EQ(afterLoad.Suspended, 0);
        EXPECT_EQ(afterLoad.SaveImage, file);
        // The load sets the flag, so the press that chose the slot does not also advance the page.
        EXPECT_EQ(runner->Player().IgnoreNextPress, 1) << "the click that chose the slot";
        // Saving the loaded game gives the same file but for the thumbnail.
        ASSERT_EQ(again.size(), file.size());
        // The thumbnail alone may differ; the head before it and every byte after it must match.
        EXPECT_TRUE(std::equal(again.begin(), again.begin() + 392, file.begin()));
        EXPECT_TRUE(std::equal(again.begin() + 392 + T, again.end(), file.begin() + 392 + T));
        // The music of the loaded game plays again.
        std::vector<std::string> sounds;
        bool afterLoading = false;
        for (const std::string& line : result.Lines) {
            // Becomes true at the note line and stays true, so each later PlayMZS line is kept.
            afterLoading = afterLoading || line.find(" loading") != std::string::npos;
            if (afterLoading && line.find(" sound PlayMZS") != std::string::npos)
                sounds.push_back(line.substr(line.find("sound")));
        }
        // Exactly one start, of track 5 from the save and not track 7 from `other`.
        EXPECT_EQ(sounds, std::vector<std::string>{"sound PlayMZS(5)"});
    }
}

TEST_F(SaveImageTest, AGameWithoutMusicLoadsWithoutStartingAny) {
    TSaveImageWriter w;
    // An image holding only a position, with the music register left as the writer leaves it.
    WriteBytesFile(Slot().str(), w.Position("start", 0).Build());
    bool loaded = false;
    auto runner = Runner("scenario start\n. b:16\n. b:17 d:100000\n@\n", 6,
                         {{2, [&](TScnRunner& r) {
                               r.Note("loading");
                               loaded = r.Player().LoadFromFile(Slot());
                           }}});
    const TRunResult result = runner->Run();
    ASSERT_TRUE(loaded);
    // Every log line is checked, and the scenario starts no music of its own either.
    for (const std::string& line : result.Lines)
        EXPECT_EQ(line.find("PlayMZS"), std::string::npos) << line;
}

// ---- Inside a call

TEST_F(SaveImageTest, AGameSavedInsideACallReturnsToItsCallerAfterLoading) {
    // The caller is larger than the script block a fresh player starts with,
    // so returning to it grows the block.
    std::string caller = "scenario start\n";
    for (int i = 0; i < 600; ++i)
        caller += "nop z:250\n";
    // The call to `sub` comes after the 600 filler lines, so the return offset lies past the
    // initial capacity.
    caller += "! \"!@sub\"\n> \"back\"\n@\n";
    const std::string source = caller + R"(scenario sub
. b:16
. b:17 d:100000
> "insub"
@
scenario idle
. b:16
. b:17 d:100000
@
)";
    std::vector<uint8_t> file;
    auto first = Runner(source, 6, {{3, [&](TScnRunner& r) {
                                         // Frame 3 runs inside `sub`, one level deep.
                                         ASSERT_EQ(r.Player().CallStack.size(), 1u);
                                         ASSERT_TRUE(r.Player().SaveToFile(Slot()));
                                         file = ReadWholeFile(Slot().str());
                                     }}});
    ASSERT_TRUE(first->Run().Ok);
    // One call level adds one 132-byte entry.
    ASSERT_EQ(file.size(), 113352u + 132);
    // One level plus one.
    EXPECT_EQ(I32At(file, kPlayState + 28), 2);
    EXPECT_EQ(TextAt(file, kPosition), "sub");
    EXPECT_EQ(TextAt(file, kCalls), "start");
    // The return offset at +128 of the caller's entry.
    const int32_t returnPos = I32At(file, kCalls + 128);
    EXPECT_GT(returnPos, TScnPlay::kInitialScriptCapacity);

    bool loaded = false;
    auto second = Runner(source, 12,
                         {{2,
                           [&](TScnRunner& r) {
                               ASSERT_LT(r.Player().ScriptCapacity, returnPos);
                               r.Note("loading");
                               loaded = r.Player().LoadFromFile(Slot());
                           }}},
                         "idle");
    const TRunResult result = second->Run();
    ASSERT_TRUE(loaded);
    std::vector<std::string> after;
    bool seenLoad = false;
    for (const std::string& line : result.Lines) {
        seenLoad = seenLoad || line.find(" loading") != std::string::npos;
        if (seenLoad && (line.find("host-command") != std::string::npos ||
                         line.find(" end") != std::string::npos))
            after.push_back(line.substr(line.find(' ') + 1));
    }
    // After the load the game finishes `sub` and then returns into the larger caller, which shows
    // the block grew.
    EXPECT_EQ(after, (std::vector<std::string>{"host-command SetDate", "host-command insub",
                                               "host-command back", "end"}));
}

// ---- Refused files

TEST_F(SaveImageTest, AFileThatIsNoSoundImageLeavesTheRunningGameAsItWas) {
    using W = TSaveImageWriter;
    // Each case takes a fresh writer holding just a valid position, so one change breaks it.
    const auto base = [] { return W().Position("start", 0); };
    const std::vector<uint8_t> good = base().Build();
    std::vector<uint8_t> cut = good;
    // One byte short and, below, one byte long: the size alone must refuse the file.
    cut.pop_back();
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // A page of one record holding a single two-byte character.
    const W::TPage page{W::TextRecord("\x82\xa0")};
    struct TCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one thing: the size, the magic, a count, an index, a position, a name or a
    // terminator.
    const std::vector<TCase> cases = {
        {"empty", {}},
        {"cut by a byte", cut},
        {"a byte too long", longer},
        {"cut to the head", std::vector<uint8_t>(good.begin(), good.begin() + 392)},
        {"wrong magic", base().Magic("PMS1").Build()},
        {"call depth field against the size", base().CallDepthField(3).Build()},
        {"call depth field of a stack the file lacks", base().CallDepthField(0).Build()},
        {"nine windows", base().WindowCount(9).Build()},
        {"negative window count", base().WindowCount(-1).Build()},
        {"window index past the windows", base().Window(0, 0, page).WindowIndex(1).Build()},
        {"negative window index", base().WindowIndex(-5).Build()},
        {"write position past the store",
         base().Window(0, 0, page).WindowLines(0, 1, 2052).Build()},
        {"negative write position", base().Window(0, 0, page).WindowLines(0, 0, -1).Build()},
        {"more lines than the page holds", base().Window(0, 0, page).WindowLines(0, 9, 5).Build()},
        {"hostile line count", base().Window(0, 0, page).WindowLines(0, 0x7fffffff, 5).Build()},
        {"a window not in use with a hostile line count", base().WindowLines(3, 5000, 0).Build()},
        {"26 parts", base().PartCount(26).Build()},
        {"65 buttons", base().ButtonCount(65).Build()},
        {"backlog count past the ring", base().Backlog(300, 257).Build()},
        {"negative backlog index", base().Backlog(-1, 0).Build()},
        {"scenario missing", W().Position("nowhere", 0).Build()},
        {"no scenario name", W().Position("", 0).Build()},
        {"position past the scenario", W().Position("start", 100000).Build()},
        {"negative position", W().Position("start", -1).Build()},
        {"caller missing", base().Call("nowhere", 0).Build()},
        {"return past the caller", base().Call("start", 100000).Build()},
        {"chapter without terminator", base().Chapter(std::string(64, 'a')).Build()},
        {"scenario name without terminator", W().Position(std::string(128, 'a'), 0).Build()},
        {"menu name without terminator", base().Menu(std::string(64, 'm'), 1, 0, 0).Build()},
    };
    bool loadsGood = false;
    auto runner =
        Runner(kScene, 12, {{8, [&](TScnRunner& r) {
                                 // Taken once; every refused load must leave the game equal to it.
                                 const TGameSnapshot before = Snapshot(r);
                                 for (const TCase& c : cases) {
                                     // Each case overwrites the same slot before it is loaded.
                                     ASSERT_TRUE(WriteBytesFile(Slot().str(), c.bytes));
                                     EXPECT_FALSE(r.Player().LoadFromFile(Slot())) << c.what;
                                     EXPECT_TRUE(Snapshot(r) == before) << c.what;
                                 }
                                 EXPECT_FALSE(r.Player().LoadFromFile(Slot("missing.Sav")));
                                 EXPECT_TRUE(Snapshot(r) == before) << "no file";
                                 ASSERT_TRUE(WriteBytesFile(Slot().str(), good));
                                 // The good image loads last, so each refusal above came from its
                                 // own change.
                                 loadsGood = r.Player().LoadFromFile(Slot());
                             }}});
    ASSERT_TRUE(runner->Run().Ok);
    EXPECT_TRUE(loadsGood) << "the file the cases were made from loads";
}

// ---- Writing

TEST_F(SaveImageTest, AWriteThatFailsLeavesTheOldSlotWhole) {
    // Register 7 makes the old slot's bytes distinct from what a successful save would write.
    const std::vector<uint8_t> old = TSaveImageWriter().Position("start", 0).Register(7, 7).Build();
    ASSERT_TRUE(WriteBytesFile(Slot().str(), old));
    bool saved = true, savedIntoNoFolder = true;
    auto runner = Runner(kScene, 10, {{8, [&](TScnRunner& r) {
                                           {
                                               // The limit is in force only inside this block, and
                                               // a full image is far larger than 4096 bytes, so
                                               // this save must fail.
                                               TFileSizeLimit limit(4096);
                                               saved = r.Player().SaveToFile(Slot());
                                           }
                                           // The folder `none` does not exist, so this save fails
                                           // as well.
                                           savedIntoNoFolder = r.Player().SaveToFile(
                                               TNativePath(dir.file("none/POMU1.Sav")));
                                       }}});
    ASSERT_TRUE(runner->Run().Ok);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedIntoNoFolder);
    // Both failures leave the old slot's bytes as they were.
    EXPECT_EQ(ReadWholeFile(Slot().str()), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"POMU1.Sav", "Pomu.BMX", "Pomu.arc"}))
        << "no temporary file left behind";
}

// ---- Loading rebuilds

TEST_F(SaveImageTest, TheRulePictureComesFromTheLoadedGameOnly) {
    // Layer 8 carries the rule picture the load rebuilds as the effect layer unit.
    const std::vector<uint8_t> withRule =
        TSaveImageWriter().Position("start", 0).Layer(8, "BG\\rule", 1, 0, 0).Build();
    const std::vector<uint8_t> without = TSaveImageWriter().Position("start", 0).Build();
    std::string ruleAfterFirst;
    // A non-null sentinel, so an assignment that never happens cannot pass as nullptr.
    const TDIBUnit* ruleAfterSecond = reinterpret_cast<const TDIBUnit*>(1);
    auto runner = Runner("scenario start\nG 10 0 0 \"BG\\\\rule\"\n. b:16\n. b:17 d:100000\n@\n", 6,
                         {{2, [&](TScnRunner& r) {
                               ASSERT_NE(r.Player().Layers.EffectLayerUnit, nullptr);
                               ASSERT_TRUE(WriteBytesFile(Slot().str(), without));
                               // Loading a save without layer 8 must drop the running game's rule
                               // picture.
                               ASSERT_TRUE(r.Player().LoadFromFile(Slot()));
                               ruleAfterSecond = r.Player().Layers.EffectLayerUnit;
                               ASSERT_TRUE(WriteBytesFile(Slot().str(), withRule));
                               ASSERT_TRUE(r.Player().LoadFromFile(Slot()));
                               ASSERT_NE(r.Player().Layers.EffectLayerUnit, nullptr);
                               // The second load builds the unit from the saved name.
                               ruleAfterFirst = r.Player().Layers.EffectLayerUnit->SecondName;
                           }}});
    ASSERT_TRUE(runner->Run().Ok);
    EXPECT_EQ(ruleAfterSecond, nullptr) << "the previous game's rule picture is gone";
    EXPECT_EQ(ruleAfterFirst, "BG\\rule");
}

TEST_F(SaveImageTest, StatesWhoseWorkIsNotSavedResumeWithTheInterpreter) {
    // Wait states come back as they were saved; states whose work is not saved restart in the
    // interpreter.
    const std::map<int32_t, int32_t> resumed = {
        {TScnPlay::kStateMessageWait, TScnPlay::kStateMessageWait},
        {TScnPlay::kStateTypewriter, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateTransition, TScnPlay::kStateInterpreter},
        {TScnPlay::kStatePictureMove, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateMenuWait, TScnPlay::kStateMenuWait},
        {TScnPlay::kStateLineWait, TScnPlay::kStateLineWait},
        {TScnPlay::kStatePageWait, TScnPlay::kStatePageWait},
        {TScnPlay::kStateTimerWait, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateStripReveal, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateTx0Animation, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateScreenEffect, TScnPlay::kStateInterpreter},
        {TScnPlay::kStateCornerWait, TScnPlay::kStateCornerWait},
    };
    for (const auto& [saved, state] : resumed)
        EXPECT_EQ(TScnPlay::ResumedState(saved), state) << saved;
}

// ---- The summary

std::vector<uint8_t> Entry(const std::string& text) {
    // Wraps the text in the 3-byte frame a summary entry uses.
    return TSaveImageWriter::TextRecord(text);
}

TEST(SaveSummaryTest, ChoicesGiveUpToThreeEntriesThatNeverReachThePalette) {
    const std::string a = Sjis("はい"), b = Sjis("いいえ"), c = "c", d = "d";
    struct TCase {
        const char* what;
        std::vector<std::string> texts;
        std::vector<uint8_t> expected; // from byte 72; the rest zero
    };
    // The count byte, each entry, then the final 0.
    std::vector<uint8_t> two{2};
    for (const std::string& t : {a, b})
        for (uint8_t x : Entry(t))
            two.push_back(x);
    two.push_back(0);
    // Four choices still give a count of 3, and the fourth is left out.
    std::vector<uint8_t> three{3};
    for (const std::string& t : {a, b, c})
        for (uint8_t x : Entry(t))
            three.push_back(x);
    three.push_back(0);
    // A text too long for the room is cut before a character, never inside
    // one, and leaves the final 0 inside the summary.
    const std::string wide = [] {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s += "\x82\xa0";
        return s;
    }();
    // The count is 2: `c` finds no room after the cut entry.
    std::vector<uint8_t> cut{2};
    for (uint8_t x : Entry("ab"))
        cut.push_back(x);
    // 254 bytes of room: "ab" takes 5, the final 0 one, the entry's frame 3.
    const std::string fits = wide.substr(0, 244);
    for (uint8_t x : Entry(fits))
        cut.push_back(x);
    cut.push_back(0);
    const std::vector<TCase> cases = {
        {"two choices", {a, b}, two},
        {"four choices give three", {a, b, c, d}, three},
        {"a choice too long", {"ab", wide, c}, cut},
    };
    for (const TCase& k : cases) {
        const auto s = ChoiceSummary(k.texts);
        std::vector<uint8_t> expected = k.expected;
        // The summary is 256 bytes, padded with zeros after the entries.
        expected.resize(256, 0);
        EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.end()), expected) << k.what;
        // Index 255 is file byte 72 + 255 = 327.
        EXPECT_EQ(s[255], 0) << k.what << ": byte 327 stays reserved";
    }
}

TEST(SaveSummaryTest, APageGivesAtMostThreeLinesAndTheStartOfItsStore) {
    tagMSGWINDOW w;
    // Five lines are clipped to the three the summary gives.
    w.LineCount = 5;
    // Each byte differs from its neighbour (the values wrap after 255), so a shifted copy would
    // fail the compare.
    for (size_t i = 0; i < w.LineStore.size(); ++i)
        w.LineStore[i] = static_cast<uint8_t>(i + 1);
    const auto s = PageSummary(w);
    EXPECT_EQ(s[0], 3);
    EXPECT_TRUE(std::equal(s.begin() + 1, s.begin() + 255, w.LineStore.begin()));
    EXPECT_EQ(s[255], 0);
}

TEST(SaveImageLayoutTest, AnImageReadsBackAsItWasWritten) {
    const std::vector<uint8_t> bytes = TSaveImageWriter()
                                           .Position("start", 12)
                                           .Call("caller", 40)
                                           .Call("", 0)
                                           .Register(1023, 5)
                                           .Flag(3, 1)
                                           .Backlog(300, 256)
                                           .Window(0, 2, {TSaveImageWriter::TextRecord("ab")})
                                           .Layer(3, "BG\\a", 1, -4, 9)
                                           .Menu("menu", 1, 40, 50)
                                           .Build();
    std::string why;
    const std::optional<tagSAVEIMAGE> image = ReadSaveImage(bytes, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->Registers[1023], 5);
    EXPECT_EQ(image->Flags[3], 1);
    EXPECT_EQ(image->BacklogWriteIndex, 300);
    ASSERT_EQ(image->CallStack.size(), 2u);
    EXPECT_EQ(image->CallStack[0].ScenarioName.Get(), "caller");
    EXPECT_EQ(image->CallStack[0].Offset, 40);
    EXPECT_TRUE(image->CallStack[1].ScenarioName.Empty());
    // Two levels plus one.
    EXPECT_EQ(image->PlayState.CallDepth, 3);
    EXPECT_EQ(image->PlayState.Windows[0].LayoutNumber, 2);
    // The one record is 2 bytes of text in a 3-byte frame, leaving the write position at 5.
    EXPECT_EQ(image->PlayState.Windows[0].WritePos, 5);
    // Negative layer coordinates survive the read.
    EXPECT_EQ(image->PlayState.Layers[3].X, -4);
    EXPECT_EQ(image->Menu.Name.Get(), "menu");
    EXPECT_EQ(image->Menu.PointerY, 50);
    // Writing the parsed image gives back the very bytes it was read from.
    EXPECT_EQ(WriteSaveImage(*image), bytes);
}

} // namespace
