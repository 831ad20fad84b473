// The window's input by screen state, Alt+Enter, and what a press does while
// a tick's message box is up, through the headless game. A scenario waits at
// its page end in a game's screen state; the test sets the screen state that
// a screen (a menu, the config, the save/load screen...) sets when it opens
// and hands the window one event, then looks at whom it reached.
#include "GameFixture.h"

#include "platform/Display.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "tools/fakes/FakeDisplay.h"
#include "tools/runner/InputList.h"
#include "tools/writers/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// Frame 2 starts the waiting scenario; by frame 8 it waits at its page end.
constexpr int kStartFrame = 2;
// AtTheWaitingPage runs one frame past this by default, so the event's frame is the last frame
// run.
constexpr int kWaitingFrame = 8;

// Builds one window event; by default a left button with no key and no shift state at the origin.
TWindowEvent Event(TEventType type, int32_t x = 0, int32_t y = 0, int32_t button = mbLeft,
                   uint16_t key = 0, uint32_t shift = 0) {
    TWindowEvent e;
    e.Type = type;
    e.X = x;
    e.Y = y;
    e.Button = button;
    e.Key = key;
    e.Shift = shift;
    return e;
}

// Runs the game to the waiting page, then lets `act` hand the window its
// event; `look` sees the result in the same frame.
void AtTheWaitingPage(TGameFixture& game, const std::function<void(TGameRunner&)>& act,
                      int frames = kWaitingFrame + 1, TGameOptions o = {}) {
    // An empty DataFolder means the caller passed no options, so the fixture's options for
    // `frames` are used; passed options keep their own frame count and `frames` is not used.
    if (o.DataFolder.empty())
        o = game.Options(frames);
    // This handler replaces any OnFrame the caller's options carried.
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == kStartFrame) {
            // As a game from the title runs it.
            run.Form()->SetScreenState(kScreenGame);
            run.Form()->Player()->StartScenario("start");
        }
        if (frame == kWaitingFrame) {
            // A failed assertion returns from the handler only, so `act` is not called and the
            // failure stands.
            ASSERT_EQ(run.Form()->Player()->State, TScnPlay::kStatePageWait);
            act(run);
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
}

// A Ctrl press starts skipping only if it reaches the player: the title, the game and the in-game
// movie pass it on; the system menu shown over the game, the save/load and config screens and a
// dialog keep it.
TEST(Routing, KeyPressesReachThePlayerOnlyWhenNoScreenOfTheShellLiesOverTheGame) {
    struct Case {
        const char* name;
        int32_t state;
        bool systemMenuShown;
        bool reachesPlayer;
    } cases[] = {
        {"title", kScreenTitle, false, true},
        {"game", kScreenGame, false, true},
        {"in-game movie", kScreenGameMovie, false, true},
        {"system menu over the game", kScreenGame, true, false},
        {"save/load screen", kScreenSaveLoad, false, false},
        {"config screen", kScreenConfig, false, false},
        {"dialog", kScreenDialog, false, false},
    };
    for (const Case& c : cases) {
        TGameFixture game;
        bool skipping = false, released = false;
        AtTheWaitingPage(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            form.SetScreenState(c.state);
            // Set in every case, so the menu is hidden where the case does not show it.
            form.SystemMenu()->SetShow(c.systemMenuShown);
            form.DispatchEvent(Event(TEventType::KeyDown, 0, 0, mbLeft, VK_CONTROL, ssCtrl));
            skipping = form.Player()->SkipOn || form.Player()->SkipNow;
            // The release always goes through, so that no key stays held.
            uint16_t key = VK_CONTROL;
            // FormKeyUp takes the key by reference, hence the local variable.
            form.FormKeyUp(key, 0);
            released = true;
        });
        EXPECT_EQ(skipping, c.reachesPlayer) << c.name;
        EXPECT_TRUE(released);
    }
}

// A left press at 400,300 queues a click in the player only in the states listed as reaching it;
// the extras, the picture viewer and the config screen take it first.
TEST(Routing, PressesGoToTheFirstScreenThatTakesThemElseToThePlayer) {
    struct Case {
        const char* name;
        int32_t state;
        int32_t button;
        bool reachesPlayer;
    } cases[] = {
        {"title", kScreenTitle, mbLeft, true},
        {"game", kScreenGame, mbLeft, true},
        {"scene replay", kScreenReplay, mbLeft, true},
        {"a left press during an in-game movie", kScreenGameMovie, mbLeft, true},
        {"extras", kScreenExtras, mbLeft, false},
        {"picture viewer", kScreenPictureViewer, mbLeft, false},
        {"config screen", kScreenConfig, mbLeft, false},
        {"first frame (not yet the title)", kScreenFirstFrame, mbLeft, true},
    };
    for (const Case& c : cases) {
        TGameFixture game;
        bool queued = false;
        AtTheWaitingPage(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            form.SetScreenState(c.state);
            form.DispatchEvent(Event(TEventType::MouseDown, 400, 300, c.button, 0, ssLeft));
            queued = form.Player()->Input.ClickPending != 0;
        });
        EXPECT_EQ(queued, c.reachesPlayer) << c.name;
    }
}

// A right press in the in-game movie state sets the game's state back, lifts the player's
// suspension and queues no click.
TEST(Routing, ARightPressEndsTheInGameMovieStateAndResumesThePlayer) {
    TGameFixture game;
    int32_t state = -1;
    bool suspended = true, queued = true;
    AtTheWaitingPage(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        form.SetScreenState(kScreenGameMovie);
        // The player is suspended first, so that the resume can be seen.
        form.Player()->SetSuspend(true);
        form.DispatchEvent(Event(TEventType::MouseDown, 10, 10, mbRight, 0, ssRight));
        state = form.ScreenState();
        suspended = form.Player()->Suspended != 0;
        queued = form.Player()->Input.ClickPending != 0;
    });
    EXPECT_EQ(state, kScreenGame);
    EXPECT_FALSE(suspended);
    EXPECT_FALSE(queued) << "the press ends the movie and goes no further";
}

// Two moves to 123,45: the first is handed to the player, the repeat is not.
TEST(Routing, AMoveToTheSamePlaceReachesNothing) {
    TGameFixture game;
    bool first = false, second = true;
    AtTheWaitingPage(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        TScnPlay& p = *form.Player();
        form.DispatchEvent(Event(TEventType::MouseMove, 123, 45));
        // TakeMove consumes the pending move, so the second check sees only what the second event
        // left.
        first = p.Input.TakeMove().has_value();
        form.DispatchEvent(Event(TEventType::MouseMove, 123, 45));
        second = p.Input.TakeMove().has_value();
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// Alt+Enter switches to full screen and sleeps a second, except while the box plays a movie; the
// Enter reaches the player in both runs.
TEST(Routing, AltEnterSwitchesTheDisplayButNotWhileAMoviePlays) {
    for (bool movie : {false, true}) {
        TGameFixture game;
        std::vector<std::string> calls;
        uint64_t slept = 0;
        int32_t playerState = -1;
        bool fullScreen = false;
        AtTheWaitingPage(game, [&](TGameRunner& run) {
            TMainForm& form = *run.Form();
            form.SetScreenState(kScreenGame);
            form.Box()->MoviePlaying = movie ? 1 : 0;
            // The display calls are cleared and the clock's sleep noted, so only this event's
            // effects are measured.
            run.Display().calls.clear();
            const uint64_t before = run.Clock().slept;
            form.DispatchEvent(Event(TEventType::KeyDown, 0, 0, mbLeft, VK_RETURN, ssAlt));
            calls = run.Display().calls;
            slept = run.Clock().slept - before;
            playerState = form.Player()->State;
            fullScreen = form.IsFullScreen();
            // The movie flag is reset, so the rest of the run plays without it.
            form.Box()->MoviePlaying = 0;
        });
        if (movie) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(slept, 0u);
            EXPECT_FALSE(fullScreen);
        } else {
            EXPECT_EQ(calls, std::vector<std::string>{"full"});
            EXPECT_EQ(slept, 1000u) << "the display is given a second to settle";
            EXPECT_TRUE(fullScreen);
        }
        // The player has the key either way: Enter ends the page wait.
        EXPECT_NE(playerState, TScnPlay::kStatePageWait) << movie;
    }
}

// Inputs marked while-box arrive while frame 3's message box is up: the middle click is dropped
// and the Ctrl press still starts skipping; the same inputs in frame 4, with no box up, leave the
// middle button pending.
TEST(Routing, WhileATicksMessageBoxIsUpPressesAreDroppedAndKeysGoOn) {
    // The second scenario's missing picture shows two boxes inside a tick.
    TGameFixture game(
        std::string(kWaitingScenario) +
        "scenario boxed\nG 0 0 0 \"BG\\\\gone\"\nmsgid d:2\ntext \"after\"\npage\n@\n");
    // One fixture serves both runs; each run takes fresh options.
    for (bool duringBox : {true, false}) {
        TGameOptions o = game.Options(6);
        const std::string input = duringBox
                                      ? "3:while-box mclick 100 100; 3:while-box keydown CONTROL"
                                      : "4:mclick 100 100; 4:keydown CONTROL";
        ASSERT_TRUE(ParseInputList(input, o.Inputs, nullptr));
        uint8_t button = 9;
        bool skipping = false;
        std::vector<std::string> lines;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            TScnPlay& p = *run.Form()->Player();
            if (frame == kStartFrame) {
                run.Form()->SetScreenState(kScreenGame);
                p.StartScenario("boxed");
            }
            if (frame == 4) {
                button = p.Input.PendingButton;
                skipping = p.SkipOn || p.SkipNow;
                lines = run.Lines();
            }
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        // Exactly two boxes by frame 4, the first naming the missing picture.
        ASSERT_EQ(LinesOf(lines, {"message"}).size(), 2u);
        EXPECT_EQ(LinesOf(lines, {"message"})[0], "3 message ファイルが見つかりません:BG\\\\gone");
        // In frame 4 the dropped click leaves 0, and the later click leaves mbMiddle pending.
        EXPECT_EQ(button, duringBox ? 0 : mbMiddle) << duringBox;
        EXPECT_TRUE(skipping) << duringBox;
    }
}

// A menu retired from inside another menu's click closure stays whole while the closure runs and
// is freed once the event's dispatch returns.
TEST(Routing, AMenuFreedFromItsOwnClickGoesOnlyAfterTheEvent) {
    TGameFixture game;
    bool aliveInClosure = false, goneAfterEvent = false;
    AtTheWaitingPage(game, [&](TGameRunner& run) {
        TMainForm& form = *run.Form();
        TMenuMan& sys = *form.SystemMenu();
        bool gone = false;
        auto screen = std::make_unique<TMenuMan>(form.Box());
        // Marks when the retired menu is closed.
        screen->OnClose = [&gone](TMenuMan*) { gone = true; };
        TMenuMan* raw = screen.get();
        sys.SetShow(true);
        sys.SetActive(true);
        sys.SetLock(false); // the title locked it
        sys.OnClick = [&, raw](int) {
            form.Retire(std::move(screen));
            // Still whole while the closure runs.
            aliveInClosure = !gone && raw->Box == form.Box();
        };
        // The move puts the pointer at 305,205, so the press at the same point reaches the system
        // menu's OnClick.
        form.DispatchEvent(Event(TEventType::MouseMove, 305, 205));
        form.DispatchEvent(Event(TEventType::MouseDown, 305, 205, mbLeft, 0, ssLeft));
        goneAfterEvent = gone;
        // The system menu is hidden again for the rest of the run.
        sys.SetShow(false);
    });
    EXPECT_TRUE(aliveInClosure);
    EXPECT_TRUE(goneAfterEvent);
}

} // namespace
