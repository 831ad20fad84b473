// The program's start and end through the headless game: the single-instance
// guard, the desktop check, which folder becomes the data folder, the order
// in which the window builds the system, the close query and the system file
// written at the end.
#include "GameFixture.h"

#include "platform/Log.h"
#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "support/TestSupport.h"
#include "tools/fakes/FakeDisplay.h"
#include "tools/runner/InputList.h"
#include "tools/writers/FakeSound.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The text of the message box shown when the desktop is smaller than the game's screen; the
// desktop test expects it as the only message before the exit.
const std::string kTooSmall = "画面モードが800x600ドット以上でないと起動できません"
                              "「画面のプロパティ」で画面モードを変更してください。";
// The question the close asks; the close test expects it on frame 3 in the screen states where a
// close is not refused outright.
const std::string kQuit = "ゲームを終了します。";

// A system file whose settings all differ from the defaults, so that the start test can see each
// one reach the player, the sound library and the window, and the end test can see them written
// back.
tagSYSSAVE SettingsOfNote() {
    tagSYSSAVE s = DefaultSysSave();
    s.MessageSpeed = 2;
    s.AutoWait = 45;
    s.SpeedSetting4 = 17;
    s.EffectLevel = 1;
    s.SkipReadOnly = 1;
    s.MusicVolume = 40;
    s.EffectVolume = 50;
    s.VoiceVolume = 60;
    // Only voices off, so the sound calls expected below enable music and effects and disable
    // voices alone.
    s.SoundOff = tagSYSSAVE::kVoiceOff;
    // Marks at index 3 of the read map and 7 of the picture record; the start test finds them in
    // the player, the end test finds index 3 again in the written file.
    s.ReadMap[3] = 0x5A;
    s.PictureSeen[7] = 9;
    s.SetFaceName(kMinchoFace);
    return s;
}

// Two frames with the system file of SettingsOfNote; every check runs in frame 0, right after the
// window has built the system, and the later frame only returns.
TEST(Program, BuildsTheSystemInItsOrderAndEntersTheTitle) {
    TGameFixture game;
    game.WriteSystemFile(SettingsOfNote());
    TGameOptions o = game.Options(2);
    bool looked = false;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm* form = run.Form();
        ASSERT_NE(form, nullptr);
        if (frame != 0)
            return;
        looked = true;
        // The sound library: started, the music file, the volumes, then what
        // is switched off (voices here).
        const std::vector<std::string> calls = run.Sound().calls;
        // Eight or more calls: later calls may follow, but only the first eight are checked, in
        // their order.
        ASSERT_GE(calls.size(), 8u);
        EXPECT_EQ(calls[0], "Init()");
        EXPECT_EQ(calls[1], "LoadMZS(Pomu.MZS)");
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 8),
                  (std::vector<std::string>{"SetMZSVolume(40)", "SetWavVolume(50)",
                                            "SetVoiceVolume(60)", "SetMZSEnabled(1)",
                                            "SetVoiceEnabled(0)", "SetWavEnabled(1)"}));
        TScnPlay& p = *form->Player();
        // TextSpeed and AutoTextSpeed both take the file's MessageSpeed 2, and SkipReadOnly 1 sets
        // both the setting and its mode.
        EXPECT_EQ(p.TextSpeed, 2);
        EXPECT_EQ(p.AutoTextSpeed, 2);
        EXPECT_EQ(p.AutoWait, 45);
        EXPECT_EQ(p.SpeedSetting4, 17);
        EXPECT_EQ(p.EffectLevel, 1);
        EXPECT_EQ(p.SkipReadOnly, 1);
        EXPECT_EQ(p.SkipReadOnlyMode, 1);
        EXPECT_EQ(p.ReadMap[3], 0x5A);
        EXPECT_EQ(p.PictureSeen[7], 9);
        // Every archive and every hook of the player is set, so the window has wired the player
        // before the first frame is seen.
        EXPECT_TRUE(p.ScenarioArchive && p.PictureArchive && p.SystemArchive);
        EXPECT_TRUE(p.OnScreenChanged && p.OnCommand && p.OnWindowShow && p.OnRefreshBar &&
                    p.OnWindowDrawn && p.OnBarRequest && p.OnBacklogClosed && p.OnFlagChanged &&
                    p.OnRegisterChanged && p.OnMessageEnd && p.OnAutoSkipOff &&
                    p.OnScenarioChanged);
        // The face of the system file, the nine layouts in table order.
        EXPECT_EQ(form->FaceName(), kMinchoFace);
        // The list holds the two built-in faces, gothic first; the file's Mincho face is in it and
        // so is kept, unlike the face of the replacement test below.
        EXPECT_EQ(form->FontList(), (std::vector<std::string>{kGothicFace, kMinchoFace}));
        TDIBBox& box = *form->Box();
        // Nine layouts, each named as the row of kGameLayoutRows at the same index.
        ASSERT_EQ(box.GetTextLayoutCount(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(box.GetTextLayout(i)->Name, kGameLayoutRows[i].Name) << i;
        EXPECT_NE(box.FindBal("CURSOR"), nullptr);
        // A unit named "Store" with the game screen's size of 800x600.
        const bool store = std::any_of(box.Units.begin(), box.Units.end(), [](const auto& u) {
            return u->Name == "Store" && u->Width == 800 && u->Height == 600;
        });
        EXPECT_TRUE(store);
        // The system menu hidden, inactive, cancelled by the right button,
        // silent, composing into a blank base of its bank's base's size.
        TMenuMan* sys = form->SystemMenu();
        ASSERT_NE(sys, nullptr);
        EXPECT_FALSE(sys->Shown);
        EXPECT_FALSE(sys->Active);
        EXPECT_TRUE(sys->RightButtonCancels);
        EXPECT_FALSE(sys->OnSound);
        ASSERT_NE(sys->GetBaseImage(), nullptr);
        // The base is 6 * 40 + 20 = 260 pixels wide and starts at X 290.
        EXPECT_EQ(sys->GetBaseImage()->Width, 6 * 40 + 20);
        EXPECT_EQ(sys->GetBaseImage()->X, 290);
        // A zero first pixel tells the blank base from a copy of the bank's picture.
        EXPECT_EQ(sys->GetBaseImage()->Bits[0], 0) << "blank, not the bank's picture";
        TMenuMan* bar = form->WindowBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->Shown);
        // The first two bar items toggle; the third does not.
        EXPECT_TRUE(bar->Items[0]->Toggle && bar->Items[1]->Toggle);
        EXPECT_FALSE(bar->Items[2]->Toggle);
        EXPECT_FALSE(bar->OnSound);
        // The first cursor shape set is the game's, with its X at 16.
        EXPECT_EQ(run.Cursors().shapes.front(), TCursorShape::Game);
        EXPECT_EQ(run.Cursors().gameCursor.X, 16);
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(looked);
    // Filtered to four kinds, the lines show a screen change and the window shown in frame 0 and
    // two more screen changes in frames 1 and 2; no message is shown and no exit line comes within
    // these frames.
    EXPECT_EQ(LinesOf(r.Lines, {"screen", "window-shown", "message", "exit"}),
              (std::vector<std::string>{"0 screen 9 0", "0 window-shown", "1 screen 2 0",
                                        "2 screen 2 2"}));
}

// Another process holds the lock file in the fixture's root, so the run stops at the guard: its
// only line is the exit with code 1 in frame 0, and no window is shown.
TEST(Program, ASecondInstanceEndsWithOneAndNoWindow) {
    TGameFixture game;
    TLockHolderProcess first(game.root.file("game.lock"));
    ASSERT_TRUE(first.taken());
    const TGameResult r = RunGame(game.Options());
    EXPECT_EQ(r.Lines, (std::vector<std::string>{"0 exit 1"}));
    EXPECT_EQ(r.ExitCode, 1);
}

// Exactly 800x600 starts; one pixel less in either width or height does not.
TEST(Program, TheDesktopMustHoldTheGamesScreen) {
    struct Case {
        TPoint desktop;
        bool starts;
    } cases[] = {{{800, 600}, true}, {{799, 600}, false}, {{800, 599}, false}};
    for (const Case& c : cases) {
        TGameFixture game;
        TGameOptions o = game.Options(2);
        o.Desktop = c.desktop;
        std::vector<std::string> displayCalls;
        std::vector<std::string> soundCalls;
        // Stays 0 unless a frame sees the window with its system file.
        uint8_t fullScreenByte = 0;
        o.OnFrame = [&](TGameRunner& run, int) {
            displayCalls = run.Display().calls;
            soundCalls = run.Sound().calls;
            // The checks guard against a frame without the window or without its system file.
            if (run.Form() && run.Form()->SystemFile())
                fullScreenByte = run.Form()->SystemFile()->Image.FullScreen;
        };
        const TGameResult r = RunGame(o);
        const std::string what = std::to_string(c.desktop.X) + "x" + std::to_string(c.desktop.Y);
        if (c.starts) {
            EXPECT_FALSE(r.ExitCode) << what;
            // At the smallest desktop that holds the screen, the display is switched to full
            // screen once and the system file's image records 1.
            EXPECT_EQ(displayCalls, std::vector<std::string>{"full"}) << what;
            EXPECT_EQ(fullScreenByte, 1) << what;
        } else {
            // Too small: the message, then an exit with 0, with no window shown, no sound call and
            // no Saves folder made.
            EXPECT_EQ(LinesOf(r.Lines, {"message", "window-shown", "exit"}),
                      (std::vector<std::string>{"0 message " + kTooSmall, "0 exit 0"}))
                << what;
            EXPECT_TRUE(soundCalls.empty()) << what;
            EXPECT_FALSE(fs::exists(game.Data() + "/Saves")) << what;
        }
    }
}

// Which folder the program makes its data folder, from its argument, the
// settings' "InstPath" and its own folder.
TEST(Program, TheDataFolderComesFromTheArgumentTheSettingsOrTheProgramsFolder) {
    struct Case {
        const char* name;
        const char* argument;    // "data", "empty" (a folder without the archive), "" none
        const char* installPath; // "other", "data", "missing", "" no value
        const char* program;     // the program's folder
        const char* current;     // the folder current while the game runs
    } cases[] = {
        {"the argument wins over the settings", "data", "other", "prog", "data"},
        {"an argument without the archive is ignored", "empty", "data", "prog", "data"},
        {"no argument: the settings", "", "data", "prog", "data"},
        {"no value: the program's folder", "", "", "data", "data"},
        {"a folder that is not there: the start folder stays", "", "missing", "prog", "start"},
    };
    // A fresh fixture for each case, so one case's folders and settings file never reach the next.
    for (const Case& c : cases) {
        TGameFixture game;
        const std::string start = game.Other("start");
        // "data" names the fixture's data folder, which holds the archive; any other name is a
        // folder of that name under the root.
        auto folder = [&](const std::string& name) {
            return name == "data" ? game.Data() : game.root.file(name);
        };
        // These folders are made without the archive; "missing" is never made.
        game.Other("empty");
        game.Other("other");
        game.Other("prog");
        // Without a value no settings file is written, so the program finds no InstPath.
        if (*c.installPath) {
            // The settings section goes to registry.ini in the root, with InstPath naming the
            // case's folder.
            std::ofstream settings(game.root.file("registry.ini"));
            settings << "[Software\\Brix\\POMU-LAREMI\\POMU]\nInstPath=" << folder(c.installPath)
                     << "\n";
        }
        TGameOptions o = game.Options(1);
        o.Args =
            *c.argument ? std::vector<std::string>{folder(c.argument)} : std::vector<std::string>{};
        o.ProgramFolder = folder(c.program);
        std::string current;
        // Each frame records the folder that is current while the game runs.
        o.OnFrame = [&](TGameRunner&, int) { current = fs::current_path().string(); };
        // The test's current folder is kept, the run starts in "start", and the kept folder is
        // restored right after, so no case's folder change carries into the next case or other
        // tests.
        const std::string before = fs::current_path().string();
        fs::current_path(start);
        // Captures the "shell" log of the run, which must stay empty unless the data folder cannot
        // be entered.
        TLogCapture log("shell");
        const TGameResult r = RunGame(o);
        fs::current_path(before);
        EXPECT_EQ(current, folder(c.current)) << c.name;
        // Only the "missing" case stays in the start folder.
        if (std::string(c.current) == "start") {
            // Started in a folder without the data, the game cannot go on;
            // the log says why the data folder was not entered.
            ASSERT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_NE(log.Lines()[0].find("cannot enter the data folder " + folder("missing")),
                      std::string::npos)
                << log.Lines()[0];
            EXPECT_EQ(r.ExitCode, 0) << c.name;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
            EXPECT_FALSE(r.ExitCode) << c.name << ": " << testing::PrintToString(r.Lines);
        }
    }
}

// A face outside the two built-in ones is replaced by the gothic face at start, while the list
// stays the two built-in faces.
TEST(Program, AFaceTheListDoesNotHoldIsReplacedByTheFirstBuiltInOne) {
    TGameFixture game;
    tagSYSSAVE s = DefaultSysSave();
    // The face is written in Shift JIS, the encoding in which the system file holds names.
    s.SetFaceName(Utf8ToSjis("ＭＳ Ｐ明朝"));
    game.WriteSystemFile(s);
    TGameOptions o = game.Options(1);
    std::string face;
    std::vector<std::string> list;
    o.OnFrame = [&](TGameRunner& run, int) {
        face = run.Form()->FaceName();
        list = run.Form()->FontList();
    };
    // The result is not checked; only the face and the list seen in the frame matter.
    RunGame(o);
    EXPECT_EQ(face, kGothicFace);
    EXPECT_EQ(list, (std::vector<std::string>{kGothicFace, kMinchoFace}));
}

// NoAntialias 1 in the system file turns the box's antialias off at start, and the outline and
// shadow settings are taken as the file holds them.
TEST(Program, AFailedAntialiasProbeIsKeptForLaterStarts) {
    TGameFixture game;
    tagSYSSAVE s = DefaultSysSave();
    s.NoAntialias = 1;
    s.TextOutline = 1;
    s.TextShadow = 0;
    game.WriteSystemFile(s);
    TGameOptions o = game.Options(1);
    bool antialias = true, outline = false, shadow = true;
    o.OnFrame = [&](TGameRunner& run, int) {
        antialias = run.Form()->Box()->Antialias;
        outline = run.Form()->Box()->TextOutline;
        shadow = run.Form()->Box()->TextShadow;
    };
    RunGame(o);
    EXPECT_FALSE(antialias);
    EXPECT_TRUE(outline);
    EXPECT_FALSE(shadow);
}

// A fixture without the menu banks and wait marks: four missing-file messages come in frame 0 in
// this order, and the game still exits with 0.
TEST(Program, MissingMenusAndWaitMarksAreToldAndTheGameGoesOn) {
    TGameFixture game(kWaitingScenario, {.Menus = false, .WaitMarks = false});
    const TGameResult r = RunGame(game.Options(2));
    EXPECT_EQ(LinesOf(r.Lines, {"message"}),
              (std::vector<std::string>{"0 message ファイルが見つかりません:Data\\\\VscrBar.mbf",
                                        "0 message ファイルが見つかりません:data\\\\SysMenu.mbf",
                                        "0 message ファイルが見つかりません:data\\\\WinMenu.mbf",
                                        "0 message ファイルが見つかりません:data\\\\cursor.bal"}));
    EXPECT_FALSE(r.ExitCode);
}

// A close queued at frame 3, after the state is set in frame 2: both movie states refuse it
// without asking, the title asks and a Cancel keeps the game running, and the game's state asks
// and an Ok writes the system file and exits with 0, all within frame 3.
TEST(Program, TheCloseAsksOnceAndIsRefusedWhileAMovieOfTheGamePlays) {
    struct Case {
        int32_t state;
        std::vector<TMsgResult> answers;
        std::vector<std::string> expected;
    } cases[] = {
        {kScreenGameMovie, {}, {}},
        {kScreenEndingMovie, {}, {}},
        {kScreenTitle, {TMsgResult::Cancel}, {"3 message " + kQuit}},
        {kScreenGame,
         {TMsgResult::Ok},
         {"3 message " + kQuit, "3 file Saves/POMUX.SAV", "3 exit 0"}},
    };
    for (const Case& c : cases) {
        TGameFixture game;
        TGameOptions o = game.Options(5);
        o.Answers = c.answers;
        // The null third argument takes no error text; the parse must succeed.
        ASSERT_TRUE(ParseInputList("3:close", o.Inputs, nullptr));
        o.OnFrame = [&](TGameRunner& run, int frame) {
            if (frame == 2)
                run.Form()->SetScreenState(c.state);
        };
        const TGameResult r = RunGame(o);
        EXPECT_EQ(LinesOf(r.Lines, {"message", "file", "exit"}), c.expected) << c.state;
    }
}

// A read mark set during the run must reach the file written at the end, beside the marks and
// settings read at start.
TEST(Program, TheSystemFileIsWrittenAtTheEndWithTheSettingsAndMarksOfTheRun) {
    TGameFixture game;
    game.WriteSystemFile(SettingsOfNote());
    TGameOptions o = game.Options(6);
    // The single answer Ok accepts the close query at frame 4.
    o.Answers = {TMsgResult::Ok};
    ASSERT_TRUE(ParseInputList("4:close", o.Inputs, nullptr));
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == 2)
            run.Form()->Player()->ReadMap[100] = 0x81;
    };
    const TGameResult r = RunGame(o);
    ASSERT_EQ(r.ExitCode, 0);
    // The file is read back from Saves under the data folder; a parse that fails gives no value
    // and stops the test.
    const std::vector<uint8_t> bytes = ReadWholeFile(game.Data() + "/Saves/POMUX.SAV");
    const std::optional<tagSYSSAVE> saved = ParseSysSave(TByteView(bytes));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ReadMap[100], 0x81);
    EXPECT_EQ(saved->ReadMap[3], 0x5A);
    EXPECT_EQ(saved->MessageSpeed, 2);
    EXPECT_EQ(saved->FaceNameText(), kMinchoFace);
}

// A quit signal at frame 3 ends the game even in the in-game movie state, which refuses a close:
// no question is shown, the system file is written and the exit code is 0.
TEST(Program, ASignalEndsTheGameWithoutAskingAndKeepsTheSystemFile) {
    TGameFixture game;
    TGameOptions o = game.Options(6);
    ASSERT_TRUE(ParseInputList("3:quit", o.Inputs, nullptr));
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == 2)
            run.Form()->SetScreenState(kScreenGameMovie);
    };
    const TGameResult r = RunGame(o);
    EXPECT_EQ(LinesOf(r.Lines, {"message", "file", "exit"}),
              (std::vector<std::string>{"3 file Saves/POMUX.SAV", "3 exit 0"}));
}

} // namespace
