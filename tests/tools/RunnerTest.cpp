// The scenario runner as a library: the lines it reports frame by frame, the
// frame loop it runs (clock, skip), the input it hands over, the pictures
// it grabs and writes, the sound log and the data it refuses.
#include "tools/runner/ScnRunner.h"

#include "tools/runner/InputList.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/FakeSound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The lines of the given kinds ("host-command", "state", ...).
std::vector<std::string> Only(const std::vector<std::string>& lines,
                              const std::vector<std::string>& kinds) {
    // Keeps, in their order, the report lines whose second word is one of kinds; each line reads
    // "FRAME KIND rest". For "1 flag 7 1" the space is at 1 and the next at 6, so the kind is
    // substr(2, 4) = "flag"; for "4 end" the second find gives npos and substr runs to the end,
    // giving "end". A kind listed twice pushes its lines twice, as the inner loop does not stop at
    // a match.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        const size_t space = l.find(' ');
        const std::string kind = l.substr(space + 1, l.find(' ', space + 1) - space - 1);
        for (const std::string& k : kinds)
            if (kind == k)
                out.push_back(l);
    }
    return out;
}

// Options that run the given source; every other field keeps the default of TRunOptions.
TRunOptions Script(const std::string& source) {
    TRunOptions o;
    o.ScenarioSource = source;
    return o;
}

// A music record ends the update's pass, so the script goes on a frame later.
const char* const kThreeFrames = R"(
scenario start
> "first"
F '+' 7
R '=' 3 -42
M 'x' 0
> "こんにちは\tworld"
! "@next"

scenario next
> "third"
M 'x' 0
@
)";

// The expected list traces the script: frame 0 reports state 1 before any update; frame 1 runs up
// to the first M record; frame 2 goes on with the next host command, whose tab is reported escaped
// as \t, jumps to next and stops at its M; frame 3 reports state 99 and frame 4 the end.
TEST(Runner, ReportsWhatASmallScriptDoesFrameByFrame) {
    const TRunResult r = RunScenario(Script(kThreeFrames));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(
        Only(r.Lines, {"state", "host-command", "flag", "register", "scenario", "end", "message"}),
        (std::vector<std::string>{
            "0 state 1",
            "1 host-command first",
            "1 flag 7 1",
            "1 register 3 -42",
            "2 host-command こんにちは\\tworld",
            "2 scenario next",
            "2 host-command third",
            "3 state 99",
            "4 end",
        }));
    EXPECT_TRUE(r.Ended);
    // Nothing was left to do after the end.
    EXPECT_EQ(r.LastFrame, 4);
}

// Ended alone does not stop the run: an input queued at frame 20 or a grab at frame 30 keeps it
// going to that frame. Frames = 2 stops it before the end seen at frame 4, so Ended stays false
// while Ok holds, and the last host command is the one frame 2 ran.
TEST(Runner, RunsOnAfterTheEndWhileInputOrPicturesRemainAndStopsAtTheFrameLimit) {
    TRunOptions o = Script(kThreeFrames);
    o.Inputs.push_back({20, {TEventType::MouseMove, 5, 5}});
    EXPECT_EQ(RunScenario(o).LastFrame, 20);
    o.Inputs.clear();
    o.Grabs = {30};
    EXPECT_EQ(RunScenario(o).LastFrame, 30);
    o.Grabs.clear();
    o.Frames = 2;
    const TRunResult cut = RunScenario(o);
    EXPECT_TRUE(cut.Ok);
    EXPECT_FALSE(cut.Ended);
    EXPECT_EQ(cut.LastFrame, 2);
    EXPECT_EQ(Only(cut.Lines, {"host-command"}).back(), "2 host-command third");
}

// Both commands come in frame 1, as no music record stands between them; the callback sees each
// text once, in script order, and the report lines are still written.
TEST(Runner, HostCommandsAnswerAsTheShellUnlessTheTestAnswers) {
    TRunOptions o = Script("scenario start\n> \"a\"\n> \"b\"\n@\n");
    std::vector<std::string> asked;
    o.CommandAnswer = [&](const std::string& text) {
        asked.push_back(text);
        return 1;
    };
    const TRunResult r = RunScenario(o);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Only(r.Lines, {"host-command"}),
              (std::vector<std::string>{"1 host-command a", "1 host-command b"}));
}

// Without skip the five music records cost one update each, so "done" comes at frame 6, and frame
// 3's OnFrame reads 4 x 33 = 132. With skip the 33 ms of frame 1 hold updates 1 ms apart, enough
// for all five records and the command, so its clock reads 33 + 32 = 65.
TEST(Runner, FramesRunThirtyThreeMillisecondsApartAndSkipFillsThem) {
    const std::string source =
        "scenario start\nM 'x' 0\nM 'x' 0\nM 'x' 0\nM 'x' 0\nM 'x' 0\n> \"done\"\nC 0\n";
    for (bool skip : {false, true}) {
        TRunOptions o = Script(source);
        o.Skip = skip;
        o.Frames = 8;
        std::map<int, uint32_t> clockAt;
        o.OnFrame = [&](TScnRunner& runner, int frame) { clockAt[frame] = runner.Clock().now; };
        const TRunResult r = RunScenario(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(clockAt[0], 0u);
        if (!skip) {
            // One update a frame: each music record costs one.
            EXPECT_EQ(Only(r.Lines, {"host-command"}),
                      (std::vector<std::string>{"6 host-command done"}));
            // The frame sleeps to its end: frame 3 ends where frame 4 starts.
            EXPECT_EQ(clockAt[3], 132u);
        } else {
            // The frame is filled with updates a millisecond apart.
            EXPECT_EQ(Only(r.Lines, {"host-command"}),
                      (std::vector<std::string>{"1 host-command done"}));
            EXPECT_EQ(clockAt[1], 33u + 32u);
        }
    }
}

TEST(Runner, InputReachesThePlayerBeforeTheUpdateOfItsFrame) {
    // The script loops on one music record forever, so only Frames = 90 ends the run;
    // ParseInputList queues a click at 30, a right click at 45 and a move at 80.
    TRunOptions o = Script("scenario start\n: \"loop\"\nM 'x' 0\n! \"loop\"\n");
    ASSERT_TRUE(ParseInputList("30:click 400 300; 45:rclick; 80:move 10 10", o.Inputs, nullptr));
    o.Frames = 90;
    // What OnFrame saw of the player's input at each frame, keyed by frame number.
    struct TSeen {
        int32_t X, Y;
        uint8_t Button, Shift, Ignore;
    };
    std::map<int, TSeen> seen;
    o.OnFrame = [&](TScnRunner& runner, int frame) {
        TScnPlay& p = runner.Player();
        if (frame == 0)
            p.IgnoreNextPress = 1; // as after a load: the first press is dropped
        seen[frame] = {p.Input.PointerX, p.Input.PointerY, p.Input.PendingButton,
                       p.Input.PendingShift, p.IgnoreNextPress};
    };
    const TRunResult r = RunScenario(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.LastFrame, 90);
    // The first press was dropped; the pointer moved there before it.
    EXPECT_EQ(seen[29].Ignore, 1);
    // Frame 29 still holds the flag set at frame 0; frame 30 has spent it on the click, which also
    // carried the pointer to 400,300 with no shift bits.
    EXPECT_EQ(seen[30].Ignore, 0);
    EXPECT_EQ(seen[30].X, 400);
    EXPECT_EQ(seen[30].Y, 300);
    EXPECT_EQ(seen[30].Shift, 0);
    // The right press lands where the pointer is.
    EXPECT_EQ(seen[45].Button, 1);
    EXPECT_EQ(seen[45].Shift, ssRight);
    // A right press reports button 1 with ssRight as its shift; the pointer stays at 400 until the
    // move of frame 80.
    EXPECT_EQ(seen[45].X, 400);
    EXPECT_EQ(seen[79].X, 400);
    EXPECT_EQ(seen[80].X, 10);
    EXPECT_EQ(seen[80].Y, 10);
}

TEST(Runner, PicturesAreTheBackBufferOfTheirFrame) {
    TTempDir dir;
    TRunOptions o = Script(kThreeFrames);
    // PNG frames need not be in order and need not be grabbed: Pictures holds only the three
    // grabs, keyed by frame.
    o.Pngs = {{2, dir.file("two.png")}, {0, dir.file("zero.png")}};
    o.Grabs = {1, 2, 3};
    o.OnFrame = [](TScnRunner& runner, int frame) {
        TDIBBox& box = runner.Box();
        if (frame == 1)
            box.Fill(nullptr, 200, 10, 20);
        if (frame == 2)
            box.DrawText(nullptr, box.GetTextLayout(0), Utf8ToSjis("あA"));
        if (frame == 3)
            box.Fill(nullptr, 0, 0, 0);
    };
    const TRunResult r = RunScenario(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(r.Pictures.size(), 3u);
    const TRgbImage& one = r.Pictures.at(1);
    const TRgbImage& two = r.Pictures.at(2);
    ASSERT_EQ(one.Width, 800);
    ASSERT_EQ(one.Height, 600);
    EXPECT_EQ(std::vector<uint8_t>(one.Pixels.begin(), one.Pixels.begin() + 3),
              (std::vector<uint8_t>{200, 10, 20}));
    // The text drew pixels of its own, and only in the layout's area.
    EXPECT_NE(two.Pixels, one.Pixels);
    // Frame 2 still starts with frame 1's fill, so the back buffer keeps what earlier frames drew.
    EXPECT_EQ(std::vector<uint8_t>(two.Pixels.begin(), two.Pixels.begin() + 3),
              (std::vector<uint8_t>{200, 10, 20}));
    EXPECT_NE(r.Pictures.at(3).Pixels, two.Pixels);

    TRgbImage file;
    ASSERT_TRUE(ReadPng(dir.file("two.png"), file));
    EXPECT_EQ(file.Width, two.Width);
    EXPECT_EQ(file.Height, two.Height);
    EXPECT_EQ(file.Pixels, two.Pixels);
    ASSERT_TRUE(ReadPng(dir.file("zero.png"), file));
    // Nothing is drawn at frame 0, so its file holds 800 x 600 x 3 = 1,440,000 zero bytes.
    EXPECT_EQ(file.Pixels, std::vector<uint8_t>(800 * 600 * 3, 0));

    // The same run draws the same pixels.
    EXPECT_EQ(RunScenario(o).Pictures.at(2).Pixels, two.Pixels);
}

TEST(Runner, SoundLogListsEveryCallOfTheFakeTable) {
    TTempDir dir;
    // A Pomu.MZS in the sound folder is loaded at frame 0, right after Init, and logged with its
    // full path.
    WriteFile(dir.file("Pomu.MZS"), "music");
    TRunOptions o = Script(kThreeFrames);
    o.SoundFolder = dir.path();
    o.SoundLog = true;
    o.OnFrame = [](TScnRunner& runner, int frame) {
        // This call, made from OnFrame, is logged under frame 2 with its arguments joined by
        // commas.
        if (frame == 2)
            runner.Player().Sound.Table()->PlayWav("Pomu.arc", "beep", 0, 10, 100, 1);
    };
    const TRunResult r = RunScenario(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    const std::vector<std::string> sound = Only(r.Lines, {"sound"});
    ASSERT_GE(sound.size(), 3u);
    EXPECT_EQ(sound[0], "0 sound Init()");
    EXPECT_EQ(sound[1], "0 sound LoadMZS(" + dir.file("Pomu.MZS") + ")");
    EXPECT_NE(std::find(sound.begin(), sound.end(), "2 sound PlayWav(Pomu.arc,beep,0,10,100,1)"),
              sound.end());

    o.SoundLog = false;
    EXPECT_TRUE(Only(RunScenario(o).Lines, {"sound"}).empty());
}

TEST(Runner, GivesTheFilesOfFoldersAsArchivesAndTheVoicePackAsAGamePath) {
    TTempDir dir;
    // Files of a picture folder are named relative to it with backslashes, as in "EV\ev01.bmp",
    // and the test expects FindIndex to give 0 for each name.
    std::filesystem::create_directories(dir.file("pics/EV"));
    WriteFile(dir.file("pics/EV/ev01.bmp"), "BM");
    WriteFile(dir.file("pics/top.bmp"), "BM");
    WriteFile(dir.file("Pomu.vpk"), "voices");
    TRunOptions o = Script(kThreeFrames);
    o.Pictures = dir.file("pics");
    o.SoundFolder = dir.path();
    // Start and Run are called apart so the player can be checked between them; with no System
    // option the system archive stays null, and the voice pack is found as Pomu.vpk in the sound
    // folder.
    TScnRunner runner(o);
    ASSERT_TRUE(runner.Start()) << runner.Error();
    TScnPlay& p = runner.Player();
    ASSERT_TRUE(p.PictureArchive);
    EXPECT_EQ(p.PictureArchive->FindIndex("EV\\ev01.bmp"), 0);
    EXPECT_EQ(p.PictureArchive->FindIndex("top.bmp"), 0);
    EXPECT_EQ(p.SystemArchive, nullptr);
    EXPECT_EQ(p.Sound.VoicePack, dir.file("Pomu.vpk"));
    EXPECT_TRUE(runner.Run().Ended);
}

TEST(Runner, RefusesDataItCannotHave) {
    TTempDir dir;
    WriteFile(dir.file("junk.bin"), "not an archive");
    // Each case changes one option of a script that otherwise runs well and expects Ok false with
    // an error holding the given text.
    const struct {
        const char* what;
        std::function<void(TRunOptions&)> change;
        std::string error; // part of it
    } cases[] = {
        {"no scenarios", [](TRunOptions& o) { o.ScenarioSource.clear(); }, "no scenarios"},
        {"bad source", [](TRunOptions& o) { o.ScenarioSource += "\nbogus line here\n"; }, "source"},
        {"no start", [](TRunOptions& o) { o.Start = "nowhere"; }, "no scenario nowhere"},
        {"junk pictures", [&](TRunOptions& o) { o.Pictures = dir.file("junk.bin"); },
         "neither an archive nor a folder"},
        {"missing system", [&](TRunOptions& o) { o.System = dir.file("none"); },
         "neither an archive nor a folder"},
        {"missing voices", [&](TRunOptions& o) { o.VoicePack = dir.file("none.vpk"); },
         "no voice pack"},
        {"late picture",
         [&](TRunOptions& o) {
             // A PNG at frame 400, like the grab at frame 301 below, is refused as lying after the
             // run's last frame.
             o.Pngs = {{400, dir.file("late.png")}};
         },
         "after the last frame"},
        {"late grab",
         [&](TRunOptions& o) {
             o.Grabs = {1, 301};
         },
         "frame 301 is after"},
        {"unwritable picture",
         [&](TRunOptions& o) {
             o.Pngs = {{1, dir.file("no/such.png")}};
         },
         "cannot write"},
    };
    for (const auto& c : cases) {
        TRunOptions o = Script(kThreeFrames);
        c.change(o);
        const TRunResult r = RunScenario(o);
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_NE(r.Error.find(c.error), std::string::npos) << c.what << ": " << r.Error;
    }
}

// A failed start still returns its lines: the message box about the missing start scenario is a
// line of frame 0, and rfind at 0 tests that the line begins with "0 message ".
TEST(Runner, MessageBoxesAreLinesOfTheirFrame) {
    TRunOptions o = Script(kThreeFrames);
    o.Start = "nowhere";
    const TRunResult r = RunScenario(o);
    EXPECT_FALSE(r.Ok);
    const std::vector<std::string> boxes = Only(r.Lines, {"message"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("0 message ", 0), 0u);
    EXPECT_NE(boxes[0].find("nowhere"), std::string::npos);
}

} // namespace
