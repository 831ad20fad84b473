/*
 * Drives the scenario player through the fixture. Each case assembles a small scenario from text,
 * starts it by name and steps Update, while the fixture's host-command hook records each probe and
 * the wait counter at that moment. Within one Update, a host command that answers 0 starts another
 * pass; "again" answers 0 here. A command that answers 1 lets the next record run in the same
 * pass. The cases cover screen attachment, defaults, clamping setters, per-pass skip and input
 * handling, the signed timer comparison, and the order in which Reset and Stop clear state and
 * call back.
 */
#include "PlayerFixture.h"

namespace {

using PlayerTest = PlayerFixture;

// The fixture attached an 800x600 screen, so all four work surfaces take that size at 24 bits per
// pixel, and Bg becomes the box's background.
TEST_F(PlayerTest, AttachesTheScreenManagerOnceWithItsWorkSurfaces) {
    EXPECT_EQ(player.ScreenWidth, 800);
    EXPECT_EQ(player.ScreenHeight, 600);
    EXPECT_EQ(player.ThumbSize, 57600);
    ASSERT_NE(player.BgUnit, nullptr);
    EXPECT_EQ(player.BgUnit->Name, "Bg");
    EXPECT_TRUE(player.BgUnit->HasDC());
    EXPECT_EQ(player.MsgUnit->Name, "Msg");
    EXPECT_EQ(player.WorkUnit->Name, "Work");
    EXPECT_EQ(player.FadeUnit->Name, "Fade");
    for (TDIBUnit* u : {player.BgUnit, player.MsgUnit, player.WorkUnit, player.FadeUnit}) {
        EXPECT_EQ(u->Width, 800);
        EXPECT_EQ(u->Height, 600);
        EXPECT_EQ(u->GetBitCount(), 24);
    }
    EXPECT_EQ(box.Background, player.BgUnit);
    size_t units = box.Units.size();

    // A second SetDIBBox is ignored: the player keeps its first box and width, that box gains no
    // units, and the other box gets none.
    TDIBBox other;
    other.CreateScreen(640, 480);
    player.SetDIBBox(&other);
    EXPECT_EQ(player.Box, &box);
    EXPECT_EQ(player.ScreenWidth, 800);
    EXPECT_EQ(box.Units.size(), units);
    EXPECT_TRUE(other.Units.empty());
}

// A player's four work surfaces leave the box again when the player is destroyed, so the unit
// count returns to its earlier value.
TEST_F(PlayerTest, FreesItsWorkSurfacesWithItself) {
    size_t before = box.Units.size();
    {
        TScnPlay second(services);
        second.SetDIBBox(&box);
        EXPECT_EQ(box.Units.size(), before + 4);
    }
    EXPECT_EQ(box.Units.size(), before);
}

// Without SetDIBBox a player has no box, but the script buffer is already allocated at its full
// capacity.
TEST_F(PlayerTest, ConstructsWithItsDefaults) {
    TScnPlay p(services);
    EXPECT_EQ(p.State, 0);
    EXPECT_EQ(p.TextSpeed, 3);
    EXPECT_EQ(p.AutoTextSpeed, 1);
    EXPECT_EQ(p.CharDelay, 1);
    EXPECT_EQ(p.BarShown, 1);
    EXPECT_EQ(p.CallsEnabled, 1);
    EXPECT_EQ(p.ReturnsEnabled, 1);
    EXPECT_EQ(p.Buttons.ChoiceColor, 15);
    EXPECT_EQ(p.Buttons.ChoiceFocusColor, 6);
    EXPECT_EQ(p.ScriptCapacity, 0x20000);
    EXPECT_EQ(p.ScriptBuffer.size(), 0x20000u);
    EXPECT_EQ(p.Backlog.Ring().size(), 0x4000u);
    EXPECT_FALSE(p.Running);
    EXPECT_FALSE(p.Suspended);
    EXPECT_EQ(p.Box, nullptr);
}

// Speeds clamp to 0..100, except that -1 passes through while -2 and below give 0: 250 gives 100
// and -5 gives 0. SetTextSpeed also clears SkipNow and the typewriter counter, which the loop sets
// before each call.
TEST_F(PlayerTest, SpeedAndEffectSettersClamp) {
    struct Case {
        int in, out;
    } speeds[] = {{-5, 0}, {-2, 0}, {-1, -1}, {0, 0}, {57, 57}, {100, 100}, {250, 100}};
    for (const Case& c : speeds) {
        player.SkipNow = 1;
        player.Typewriter.CharCounter = 9;
        player.SetTextSpeed(c.in);
        EXPECT_EQ(player.TextSpeed, c.out) << c.in;
        EXPECT_EQ(player.SkipNow, 0);
        EXPECT_EQ(player.Typewriter.CharCounter, 0);
        player.SetAutoTextSpeed(c.in);
        EXPECT_EQ(player.AutoTextSpeed, c.out) << c.in;
        player.SetAutoWait(c.in);
        EXPECT_EQ(player.AutoWait, c.out) << c.in;
        player.SkipNow = 1;
        player.SetSpeedSetting4(c.in);
        EXPECT_EQ(player.SpeedSetting4, c.out) << c.in;
        EXPECT_EQ(player.SkipNow, 1) << "the fourth value is only stored";
    }
    // Effect levels clamp to 0..2.
    struct Case levels[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}};
    for (const Case& c : levels) {
        player.SetEffectLevel(c.in);
        EXPECT_EQ(player.EffectLevel, c.out) << c.in;
    }
}

// With nothing to run, Update returns false and presents only while Dirty is set. It calls
// OnScreenChangedFirst before OnScreenChanged and then clears Dirty.
TEST_F(PlayerTest, IdleUpdatesOnlyPresentAPendingChange) {
    int presents = 0, firsts = 0;
    player.OnScreenChanged = [&](TScnPlay& p) {
        EXPECT_EQ(firsts, presents + 1) << "the first slot goes first";
        EXPECT_EQ(&p, &player);
        ++presents;
    };
    player.OnScreenChangedFirst = [&](TScnPlay&) { ++firsts; };

    // Not running.
    player.Dirty = 1;
    player.WaitCounter = 5;
    EXPECT_FALSE(player.Update(true));
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(player.Dirty, 0);
    EXPECT_EQ(player.WaitCounter, 5) << "no state handler ran";
    EXPECT_FALSE(player.Update(true));
    EXPECT_EQ(presents, 1) << "nothing to present";

    // Running but suspended.
    player.Running = 1;
    player.Suspended = 1;
    player.Dirty = 1;
    EXPECT_FALSE(player.Update(true));
    EXPECT_EQ(presents, 2);

    // Hidden by the user: presents and answers true.
    player.Suspended = 0;
    player.HiddenByUser = 1;
    player.Dirty = 1;
    EXPECT_TRUE(player.Update(true));
    EXPECT_EQ(presents, 3);
    // The unchanged wait counter shows that the hidden player ran no state handler either.
    EXPECT_EQ(player.WaitCounter, 5);
}

// The first Update leaves the movie wait and returns true without running a record; the probe
// waits for the next Update.
TEST_F(PlayerTest, MovieWaitAnswersTrueAndFallsBackToTheInterpreter) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    player.State = TScnPlay::kStateMovieWait;
    EXPECT_TRUE(player.Update(true));
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    EXPECT_TRUE(commands.empty()) << "nothing ran in that update";
    EXPECT_FALSE(player.Update(true));
    EXPECT_EQ(commands, std::vector<std::string>{"probe"});
}

// Each pass recomputes SkipNow from the four skip inputs, zeroing CharDelay when skipping, then
// moves the wait counter one step toward zero. "probe" answers 1, so "x" runs in the same pass and
// sees the 7 the hook stored and the third command's counter.
TEST_F(PlayerTest, EveryPassRecomputesSkipNowAndMovesTheWaitCounter) {
    Scenarios("scenario start\n> \"again\"\n> \"again\"\n> \"probe\"\n> \"x\"\n");
    struct Case {
        uint8_t skipOn, readOnly, readOnlyMode, messageRead;
        uint8_t skipNow;
    } cases[] = {
        {1, 0, 1, 0, 1}, {0, 1, 1, 1, 0}, // read-only restricts skip mode: nothing skips
        {0, 1, 0, 1, 1},                  // the other mode: read text skips by itself
        {0, 1, 0, 0, 0}, {0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        player.StartScenario("start");
        commands.clear();
        waitAtCommand.clear();
        std::vector<int> skipSeen, delaySeen;
        onCommand = [&](const std::string& text) {
            skipSeen.push_back(player.SkipNow);
            delaySeen.push_back(player.CharDelay);
            player.SkipNow = 7; // must be recomputed on the next pass
            return text == "again" ? 0 : 1;
        };
        player.SkipOn = c.skipOn;
        player.SkipReadOnly = c.readOnly;
        player.SkipReadOnlyMode = c.readOnlyMode;
        player.MessageRead = c.messageRead;
        player.CharDelay = 5;
        player.WaitCounter = -3;
        player.Update(true);
        ASSERT_EQ(commands.size(), 4u);
        // Three passes: -3 -> -2 -> -1 -> 0, and 0 stays.
        EXPECT_EQ(waitAtCommand, (std::vector<int32_t>{-2, -1, 0, 0}));
        EXPECT_EQ(skipSeen, (std::vector<int>{c.skipNow, c.skipNow, c.skipNow, 7}));
        EXPECT_EQ(delaySeen[0], c.skipNow ? 0 : 5);
    }
    // From 10 the counter falls once per pass: three passes give 9, 8, 7, and the fourth command
    // sees 7 again.
    player.StartScenario("start");
    player.WaitCounter = 10;
    waitAtCommand.clear();
    onCommand = nullptr;
    player.Update(true);
    EXPECT_EQ(waitAtCommand, (std::vector<int32_t>{9, 8, 7, 7}));
}

// Every pass clears the pending move and click before running records, so the hook sees 0 twice.
// The flags it sets in the last pass stay, because no pass follows.
TEST_F(PlayerTest, InputIsTakenAtTheStartOfEveryPass) {
    Scenarios("scenario start\n> \"again\"\n> \"probe\"\n");
    player.StartScenario("start");
    std::vector<int> pendingSeen;
    onCommand = [&](const std::string& text) {
        pendingSeen.push_back(player.Input.MovePending);
        player.Input.MovePending = 1;
        player.Input.ClickPending = 1;
        return text == "again" ? 0 : 1;
    };
    player.Input.MovePending = 1;
    player.Input.ClickPending = 1;
    player.Update(true);
    EXPECT_EQ(pendingSeen, (std::vector<int>{0, 0}));
    EXPECT_EQ(player.Input.MovePending, 1) << "queued after the last pass";
}

// The wait ends when now minus TimerEnd, as a signed 32-bit number, is zero or more. For example,
// 0x10 - 0xFFFFFFF0 gives 0x20, which is reached. 0x7FFFFFFF - 0x80000000 gives -1 and 0xFFFFFFF0
// - 0x10 gives -32, so the wait goes on.
TEST_F(PlayerTest, TimerWaitComparesBySignedDifference) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    struct Case {
        uint32_t now, end;
        bool reached;
    } cases[] = {
        {1000, 1001, false},
        {1001, 1001, true},
        {5000, 1001, true},
        {0xFFFFFFF0u, 0x10, false},
        {0x10, 0xFFFFFFF0u, true}, // across the wrap
        {0x7FFFFFFFu, 0x80000000u, false},
    };
    for (const Case& c : cases) {
        player.State = TScnPlay::kStateTimerWait;
        player.TimerEnd = static_cast<int32_t>(c.end);
        clock.now = c.now;
        player.Update(true);
        EXPECT_EQ(player.State == TScnPlay::kStateTimerWait, !c.reached) << c.now << " " << c.end;
    }
}

// "C 3" enters a frame wait of 3 that each Update counts down. In auto mode a message wait becomes
// a frame wait of 4 unless a voice is playing.
TEST_F(PlayerTest, FrameWaitAndMessageWaitInAutoMode) {
    Scenarios("scenario start\nC 3\n> \"probe\"\n");
    player.StartScenario("start");
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateFrameWait);
    EXPECT_EQ(player.WaitCounter, 3);
    player.Update(true);
    EXPECT_EQ(player.WaitCounter, 2);

    player.State = TScnPlay::kStateMessageWait;
    player.AutoMode = 1;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateFrameWait);
    EXPECT_EQ(player.WaitCounter, 4);

    player.State = TScnPlay::kStateMessageWait;
    sound.voicePlaying = 1;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateMessageWait) << "a voice holds the wait";
}

// SetSkip does nothing unless a scenario runs. With skipping restricted to read text, unread text
// refuses both SetSkip and BeginSkip without notifying the bar.
TEST_F(PlayerTest, SkipModeNeedsARunAndRefusesUnreadTextWhenRestricted) {
    int refreshes = 0;
    player.OnRefreshBar = [&](TScnPlay&) { ++refreshes; };
    player.SetSkip(true);
    EXPECT_EQ(player.SkipOn, 0) << "not running";

    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    player.WindowShown = 1;
    player.CurrentWindow = player.NewWindowRecord(nullptr);
    player.CurrentWindow->LayoutNumber = 0;

    player.SkipReadOnlyMode = 1;
    player.SkipReadOnly = 1;
    player.MessageRead = 0;
    player.SetSkip(true);
    EXPECT_EQ(player.SkipOn, 0);
    player.BeginSkip();
    EXPECT_EQ(player.SkipOn, 0);
    EXPECT_EQ(refreshes, 0);

    // Once the text is read, OnRefreshBar fires only when SkipOn actually changes.
    player.MessageRead = 1;
    player.SetSkip(true);
    EXPECT_EQ(player.SkipOn, 1);
    EXPECT_EQ(refreshes, 1);
    player.SetSkip(true);
    EXPECT_EQ(refreshes, 1) << "already on: no second notification";
    player.SetSkip(false);
    EXPECT_EQ(player.SkipOn, 0);
    EXPECT_EQ(refreshes, 2);

    // BeginSkip and EndSkip each notify twice, taking the count from 2 to 4 and then 6.
    player.BeginSkip();
    EXPECT_EQ(player.SkipOn, 1);
    EXPECT_EQ(refreshes, 4);
    player.EndSkip();
    EXPECT_EQ(player.SkipOn, 0);
    EXPECT_EQ(refreshes, 6);
}

// With SkipReadOnlyMode set, SetSkipReadOnly only stores the flag. With it clear, turning it on
// sets SkipNow and zeroes CharDelay at once.
TEST_F(PlayerTest, SkipReadOnlyInTheOtherModeSkipsAtOnce) {
    player.CharDelay = 4;
    player.SkipReadOnlyMode = 1;
    player.SetSkipReadOnly(true);
    EXPECT_EQ(player.SkipReadOnly, 1);
    EXPECT_EQ(player.SkipNow, 0);
    EXPECT_EQ(player.CharDelay, 4);
    player.SkipReadOnlyMode = 0;
    player.SetSkipReadOnly(true);
    EXPECT_EQ(player.SkipNow, 1);
    EXPECT_EQ(player.CharDelay, 0);
    player.SetSkipReadOnly(false);
    EXPECT_EQ(player.SkipReadOnly, 0);
}

// The "!" call to label x pushes one frame, so clearing the call stack is visible. Reset asks for
// the bar hidden and leaves the player suspended with BarShown and SystemSwitch at 1. It also
// zeroes the play state and voice data, empties the backlog, chapter and choices, drops the window
// and clears OnButtonClick.
TEST_F(PlayerTest, ResetLeavesThePlayerSuspendedAndCleared) {
    Scenarios("scenario start\n! \"!@start:x\"\n: \"x\"\n> \"probe\"\n");
    player.StartScenario("start");
    player.Update(true);
    ASSERT_EQ(player.CallStack.size(), 1u);
    bool barAsked = false;
    player.OnBarRequest = [&](bool show) {
        EXPECT_FALSE(show);
        barAsked = true;
        return true;
    };
    player.OnButtonClick = [](tagSBUTTON*) { return 0; };
    player.SkipOn = player.AutoMode = player.HiddenByUser = player.RunToEnd = 1;
    player.BarShown = 0;
    player.SystemValue = 5;
    player.Sound.MusicTrack = 4;
    player.ChapterName = "c";
    player.Buttons.ChoiceTexts = {"a"};
    player.Sound.VoiceData[17] = 1;
    player.PlayState.WindowCount = 2;
    player.PlayState.Windows[1].LineCount = 3;
    player.Backlog.Restore(9, 9, {});
    player.Reset();
    EXPECT_TRUE(barAsked);
    EXPECT_EQ(player.Suspended, 1);
    EXPECT_EQ(player.SkipOn | player.AutoMode | player.HiddenByUser | player.RunToEnd, 0);
    EXPECT_EQ(player.BarShown, 1);
    EXPECT_EQ(player.SystemSwitch, 1);
    EXPECT_EQ(player.SystemValue, 0);
    EXPECT_EQ(player.Sound.MusicTrack, 0);
    EXPECT_EQ(player.Backlog.Count(), 0);
    EXPECT_TRUE(player.ChapterName.empty());
    EXPECT_TRUE(player.Buttons.ChoiceTexts.empty());
    EXPECT_TRUE(player.CallStack.empty());
    EXPECT_EQ(player.Sound.VoiceData[17], 0);
    EXPECT_EQ(player.PlayState.WindowCount, 0);
    EXPECT_EQ(player.PlayState.Windows[1].LineCount, 0);
    EXPECT_FALSE(player.OnButtonClick);
    EXPECT_EQ(player.CurrentWindow, nullptr);
}

// Stop calls the end hook while Running is still set and State is already kStateRunEnded. It then
// clears Running, the system value and music, and reports 0 through OnSystemValue.
TEST_F(PlayerTest, StopEndsTheRunInItsOrder) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    std::vector<std::string> order;
    onEnd = [&] {
        order.push_back(player.Running ? "end while running" : "end after running");
        EXPECT_EQ(player.State, TScnPlay::kStateRunEnded);
    };
    player.OnSystemValue = [&](int v) {
        EXPECT_EQ(v, 0);
        order.push_back(player.Running ? "value while running" : "value");
    };
    player.SystemValue = 3;
    player.Sound.MusicTrack = 7;
    player.Stop();
    EXPECT_EQ(order, (std::vector<std::string>{"end while running", "value"}));
    EXPECT_EQ(player.Running, 0);
    EXPECT_EQ(player.SystemValue, 0);
    EXPECT_EQ(player.Sound.MusicTrack, 0);
    player.Update(true);
    EXPECT_EQ(ends, 1) << "a stopped player does not end again";
}

// A run started inside the end hook survives the stop in progress and later ends on its own,
// giving two ends.
TEST_F(PlayerTest, AnEndOfRunHookMayRestartThePlayerFromInsideStop) {
    Scenarios("scenario start\n> \"first\"\n"
              "scenario title\n> \"title\"\n");
    player.StartScenario("start");
    onEnd = [&] { player.StartScenario("title"); };
    player.Stop();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Running, 1) << "the new run stays";
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    EXPECT_EQ(player.ScenarioName, "title");
    onEnd = nullptr;
    RunFrames();
    EXPECT_EQ(commands, (std::vector<std::string>{"title"}));
    EXPECT_EQ(ends, 2);
}

// A Reset inside the hook starts no run, so Stop still finishes and reports the system value once.
TEST_F(PlayerTest, StopFinishesWhenItsEndOfRunHookOnlyResets) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    onEnd = [&] { player.Reset(); };
    int values = 0;
    player.OnSystemValue = [&](int) { ++values; };
    player.Stop();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Running, 0) << "no new run was started: the stop ends";
    EXPECT_EQ(values, 1);
}

} // namespace
