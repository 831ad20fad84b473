// Input during play, replayed through the scenario runner: the queue of the
// press and the move, what a press means in each situation, the link words
// under the pointer and the keys. A link word whose handler writes a line is
// the probe of where a press went.
#include "tools/runner/ScnRunner.h"

#include "tools/runner/InputList.h"

#include "platform/Events.h"
#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Txtlayout.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Tx0Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The script idles in state 1; a test sets the state it needs at frame 0.
const char* const kIdle = "scenario start\n: \"loop\"\nM 'x' 0\n! \"loop\"\n";

// The lines of the probes.
std::vector<std::string> Probes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const char* kind : {" link-word", " movie-request", " auto-skip-off", " menu-click"})
            if (l.find(kind) != std::string::npos)
                out.push_back(l);
    return out;
}

LINKWORDS* AddWord(TScnPlay& p, const std::string& word, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
    auto w = std::make_unique<LINKWORDS>();
    w->Word = word;
    w->Left = left;
    w->Top = top;
    w->Right = right;
    w->Bottom = bottom;
    p.Input.LinkWords.push_back(std::move(w));
    return p.Input.LinkWords.back().get();
}

struct TInputRun {
    std::string input;
    // At frame 0, after the start: the situation of the test.
    std::function<void(TScnRunner&)> setUp = nullptr;
    // After the update of every frame.
    std::function<void(TScnRunner&, int frame)> look = nullptr;
    bool linkHandler = true;
    int frames = 3;
    // A system archive for the run, when not empty.
    std::string system = {};
};

// Runs the idle script with the probes: the link-word, movie and skip-off
// handlers write lines; the current layout is the runner's layout 0, on row 2.
std::vector<std::string> RunWithInput(const TInputRun& run) {
    TRunOptions o;
    o.ScenarioSource = kIdle;
    o.Frames = run.frames;
    o.System = run.system;
    std::string error;
    EXPECT_TRUE(ParseInputList(run.input, o.Inputs, &error)) << error;
    o.OnFrame = [&](TScnRunner& runner, int frame) {
        TScnPlay& p = runner.Player();
        if (frame == 0) {
            if (run.linkHandler)
                p.OnLinkWordClick = [&runner](const std::string& w) {
                    runner.Note("link-word", SjisToUtf8(w));
                };
            p.OnMovieRequest = [&runner](const std::string& text) {
                runner.Note("movie-request", text);
                return 0;
            };
            p.OnAutoSkipOff = [&runner](int n) { runner.Note("auto-skip-off", std::to_string(n)); };
            p.CurrentLayout = runner.Box().GetTextLayout(0);
            p.CurrentLayout->Row = 2;
            if (run.setUp)
                run.setUp(runner);
        }
        if (run.look)
            run.look(runner, frame);
    };
    const TRunResult r = RunScenario(std::move(o));
    EXPECT_TRUE(r.Ok) << r.Error;
    return Probes(r.Lines);
}

// A system archive with a frame animation that takes minutes between its
// frames, so that it holds state 16 for the whole run.
std::string LongAnimationArchive(const TTempDir& dir) {
    TTx0Writer tx0(8, 4);
    tx0.AddFrame(tx0.Frame(1), 0).AddFrame(tx0.Frame(2), 10000).AddFrame(tx0.Frame(3), 10000);
    TArcWriter arc;
    arc.Add("ANM\\long.tx0", tx0.Build());
    const std::string path = dir.file("Pomu.arc");
    EXPECT_TRUE(arc.Write(path));
    return path;
}

// A word hot under the pointer without a move, for situations whose hover
// test does nothing.
void HotWord(TScnPlay& p) {
    p.Input.HotLinkWord = AddWord(p, "Word", 90, 90, 110, 110);
}

} // namespace

// The first situation that applies decides; the press at the pointer lands
// on a hot link word whose handler writes a line.
TEST(PlayerInput, WhatAPressMeansInEachSituation) {
    TTempDir dir;
    const std::string system = LongAnimationArchive(dir);
    using TSetUp = std::function<void(TScnPlay&)>;
    const struct {
        const char* name;
        const char* input;
        TSetUp setUp;
        std::vector<std::string> probes;
        int32_t state = -1; // after the update of frame 1; -1: any
        int32_t row = 2;
        bool linkHandler = true;
    } cases[] = {
        {"movie wait, right: the movie is asked to end, the script goes on",
         "1:rclick",
         [](TScnPlay& p) { p.State = 15; },
         {"1 movie-request 0"},
         1},
        {"movie wait, left: nothing", "1:click", [](TScnPlay& p) { p.State = 15; }, {}},
        {"frame animation, right: it stops, the script goes on",
         "1:rclick",
         [](TScnPlay& p) { p.PlayAnimation("ANM\\long.tx0", 'L'); },
         {},
         1},
        {"frame animation, left: nothing",
         "1:click",
         [](TScnPlay& p) { p.PlayAnimation("ANM\\long.tx0", 'L'); },
         {},
         16},
        {"movie wait, even suspended",
         "1:rclick",
         [](TScnPlay& p) {
             p.State = 15;
             p.Suspended = 1;
         },
         {"1 movie-request 0"}},
        {"history view open: the view has the press",
         "1:click",
         [](TScnPlay& p) { p.BacklogOpen = 1; },
         {}},
        {"suspended: nothing", "1:click", [](TScnPlay& p) { p.Suspended = 1; }, {}},
        {"skip-read skipping by itself, right: only that ends, and the shell hears",
         "1:rclick",
         [](TScnPlay& p) {
             p.SkipReadOnlyMode = 0;
             p.SkipReadOnly = 1;
         },
         {"1 auto-skip-off 0"}},
        // The instant transition ends within the frame and draws the
        // windows again from their records, which hold no typed row.
        {"transition: nothing",
         "1:click",
         [](TScnPlay& p) {
             p.State = 3;
             p.ReturnState = 10;
         },
         {},
         -1,
         0},
        {"screen effect: nothing",
         "1:click",
         [](TScnPlay& p) { p.CmdScreenEffect(0); }, // a quake, longer than the frame
         {},
         17},
        {"window hidden by the user, left: the window comes back, nothing else",
         "1:click",
         [](TScnPlay& p) { p.HiddenByUser = 1; },
         {}},
        {"choice, left on a link word: its handler",
         "1:click",
         [](TScnPlay& p) { p.State = 10; },
         {"1 link-word Word"},
         10},
        {"line wait, left on a link word: the next row, then its handler",
         "1:click",
         [](TScnPlay& p) { p.State = 11; },
         {"1 link-word Word"},
         11,
         3},
        {"corner wait: the next row as well",
         "1:click",
         [](TScnPlay& p) { p.State = 18; },
         {"1 link-word Word"},
         18,
         3},
        {"page wait: back to row 0",
         "1:click",
         [](TScnPlay& p) { p.State = 12; },
         {"1 link-word Word"},
         12,
         0},
        {"line wait, no link-word handler: nothing at all",
         "1:click",
         [](TScnPlay& p) { p.State = 11; },
         {},
         11,
         2,
         false},
        {"right on a link word: not a click on it",
         "1:rclick",
         [](TScnPlay& p) { p.State = 11; },
         {},
         11},
        {"choice, right: nothing", "1:rclick", [](TScnPlay& p) { p.State = 10; }, {}, 10},
        {"middle: nothing", "1:mclick", [](TScnPlay& p) { p.State = 11; }, {}, 11},
        {"not running: nothing",
         "1:rclick",
         [](TScnPlay& p) {
             p.State = 15;
             p.Running = 0;
         },
         {}},
    };
    for (const auto& c : cases) {
        int32_t state = -2, row = -2;
        const std::vector<std::string> probes = RunWithInput({
            .input = c.input,
            .setUp =
                [&](TScnRunner& runner) {
                    HotWord(runner.Player());
                    c.setUp(runner.Player());
                },
            .look =
                [&](TScnRunner& runner, int frame) {
                    if (frame == 1) {
                        state = runner.Player().State;
                        row = runner.Player().CurrentLayout->Row;
                    }
                },
            .linkHandler = c.linkHandler,
            .frames = 2,
            .system = system,
        });
        EXPECT_EQ(probes, c.probes) << c.name;
        if (c.state >= 0) {
            EXPECT_EQ(state, c.state) << c.name;
        }
        EXPECT_EQ(row, c.row) << c.name;
    }
}

TEST(PlayerInput, ARightPressWhileSkippingOnlyEndsTheSkip) {
    struct TSeen {
        uint8_t skipOn, skipReadOnly, hidden;
    };
    std::map<int, TSeen> seen;
    const std::vector<std::string> probes = RunWithInput({
        .input = "1:rclick",
        .setUp =
            [](TScnRunner& runner) {
                TScnPlay& p = runner.Player();
                HotWord(p);
                p.State = 11;
                p.SkipReadOnly = 1; // restricts skipping, as the shell has it
                p.MessageRead = 1;
                p.SetSkip(true);
            },
        .look =
            [&](TScnRunner& runner, int frame) {
                const TScnPlay& p = runner.Player();
                seen[frame] = {p.SkipOn, p.SkipReadOnly, p.HiddenByUser};
            },
        .frames = 1,
    });
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(seen[0].skipOn, 1);
    EXPECT_EQ(seen[1].skipOn, 0);
    EXPECT_EQ(seen[1].skipReadOnly, 1);
    EXPECT_EQ(seen[1].hidden, 0);
}

// The press that found the script menu goes on to what lies under it; a
// menu's click that started the run anew ends its handling.
TEST(PlayerInput, APressReachesTheScriptMenuAndGoesOn) {
    TTempDir dir;
    TArcWriter arcWriter;
    arcWriter.Add("Data\\menu.mbf", TMbfWriter().Build()); // a menu without items
    ASSERT_TRUE(arcWriter.Write(dir.file("Pomu.arc")));
    for (const bool restart : {false, true}) {
        TFakeMessages messages;
        TArcLoad arc(messages);
        ASSERT_TRUE(arc.OpenArchive(dir.file("Pomu.arc")));
        const std::vector<std::string> probes = RunWithInput({
            .input = "1:click",
            .setUp =
                [&](TScnRunner& runner) {
                    TScnPlay& p = runner.Player();
                    HotWord(p);
                    p.State = 10;
                    ASSERT_TRUE(arc.Open("Data\\menu.mbf"));
                    auto menu = std::make_unique<TMenuMan>(&runner.Box());
                    menu->LoadFromHandle(dir.file("Pomu.arc"), arc.EntryHandle);
                    arc.Detach();
                    menu->OnClick = [&runner, restart](int) {
                        runner.Note("menu-click");
                        if (!restart)
                            return;
                        // The new run has a hot word of its own, which the
                        // press of the old one must not reach.
                        TScnPlay& p = runner.Player();
                        p.StartScenario("start");
                        HotWord(p);
                        p.State = 10;
                    };
                    p.Menus.ScriptMenu = std::move(menu);
                },
            .frames = 1,
        });
        if (restart)
            EXPECT_EQ(probes, (std::vector<std::string>{"1 menu-click"}));
        else
            EXPECT_EQ(probes, (std::vector<std::string>{"1 menu-click", "1 link-word Word"}));
    }
}

// The queue keeps one press and one move. A press is handled where it
// happened, whatever move came after it before the frame, and the move is
// handled in the next pass.
TEST(PlayerInput, APressIsHandledWhereItHappened) {
    const struct {
        const char* name;
        int32_t corner; // the word's box: 20 pixels square from (corner, corner)
        std::vector<std::string> probes;
        bool hotAfterPress, hotAfterMove;
    } cases[] = {
        {"the word under the press", 90, {"1 link-word Word"}, true, false},
        {"the word where the pointer went", 290, {}, false, true},
    };
    for (const auto& c : cases) {
        std::map<int, bool> hot;
        const std::vector<std::string> probes = RunWithInput({
            .input = "1:click 100 100; 1:move 300 300",
            .setUp =
                [&](TScnRunner& runner) {
                    runner.Player().State = 10;
                    AddWord(runner.Player(), "Word", c.corner, c.corner, c.corner + 20,
                            c.corner + 20);
                },
            .look = [&](TScnRunner& runner,
                        int frame) { hot[frame] = runner.Player().Input.HotLinkWord != nullptr; },
        });
        EXPECT_EQ(probes, c.probes) << c.name;
        EXPECT_EQ(hot[1], c.hotAfterPress) << c.name;
        EXPECT_EQ(hot[2], c.hotAfterMove) << c.name;
    }
}

// A press the player cannot use now is used up, not kept for later; the
// first press after a load is dropped.
TEST(PlayerInput, APressNotTakenIsGoneAfterItsFrame) {
    using TSetUp = std::function<void(TScnPlay&)>;
    const struct {
        const char* name;
        TSetUp before; // frame 0
        TSetUp after;  // frame 1, after the press's update
        std::vector<std::string> probes;
    } cases[] = {
        {"taken", [](TScnPlay&) {}, [](TScnPlay&) {}, {"1 link-word Word", "2 link-word Word"}},
        {"not running",
         [](TScnPlay& p) { p.Running = 0; },
         [](TScnPlay& p) { p.Running = 1; },
         {"2 link-word Word"}},
        {"suspended",
         [](TScnPlay& p) { p.Suspended = 1; },
         [](TScnPlay& p) { p.Suspended = 0; },
         {"2 link-word Word"}},
        {"transition",
         [](TScnPlay& p) { p.State = 3; },
         [](TScnPlay& p) { p.State = 10; },
         {"2 link-word Word"}},
        {"screen effect",
         [](TScnPlay& p) { p.State = 17; },
         [](TScnPlay& p) { p.State = 10; },
         {"2 link-word Word"}},
        {"after a load",
         [](TScnPlay& p) { p.IgnoreNextPress = 1; },
         [](TScnPlay&) {},
         {"2 link-word Word"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> probes = RunWithInput({
            // The second press lands when the player takes presses again.
            .input = "1:click 100 100; 2:click",
            .setUp =
                [&](TScnRunner& runner) {
                    TScnPlay& p = runner.Player();
                    HotWord(p);
                    p.State = 10;
                    c.before(p);
                },
            .look =
                [&](TScnRunner& runner, int frame) {
                    if (frame == 1) {
                        c.after(runner.Player());
                        // Whatever the hover did, the word is hot for the
                        // second press.
                        runner.Player().Input.HotLinkWord =
                            runner.Player().Input.LinkWords[0].get();
                    }
                },
        });
        EXPECT_EQ(probes, c.probes) << c.name;
    }
}

// Link words light up under the pointer: inside their box, not on its
// edges, not while the window is hidden; the hover test rests in some
// states and while suspended. The last of several moves counts.
TEST(PlayerInput, TheLinkWordUnderThePointer) {
    using TSetUp = std::function<void(TScnPlay&)>;
    const TSetUp none = [](TScnPlay&) {};
    const struct {
        const char* name;
        const char* input;
        TSetUp setUp;
        const char* hot; // after frame 1; "" for none
    } cases[] = {
        {"inside", "1:move 91 91", none, "A"},
        {"on the left edge", "1:move 90 100", none, ""},
        {"on the top edge", "1:move 100 90", none, ""},
        {"on the right edge", "1:move 110 100", none, ""},
        {"on the bottom edge", "1:move 100 110", none, ""},
        {"the first of two that overlap", "1:move 105 105", none, "A"},
        {"the second", "1:move 115 115", none, "B"},
        {"the last move counts", "1:move 100 100; 1:move 300 300", none, ""},
        {"the last move counts, onto the word", "1:move 300 300; 1:move 100 100", none, "A"},
        {"window hidden by the user", "1:move 100 100", [](TScnPlay& p) { p.HiddenByUser = 1; },
         ""},
        {"history view open", "1:move 100 100", [](TScnPlay& p) { p.BacklogOpen = 1; }, ""},
        {"moved off: the hot word goes", "1:move 300 300",
         [](TScnPlay& p) { p.Input.HotLinkWord = p.Input.LinkWords[0].get(); }, ""},
    };
    for (const auto& c : cases) {
        std::string hot = "?";
        RunWithInput({
            .input = c.input,
            .setUp =
                [&](TScnRunner& runner) {
                    TScnPlay& p = runner.Player();
                    p.State = 10;
                    AddWord(p, "A", 90, 90, 110, 110);
                    AddWord(p, "B", 100, 100, 120, 120);
                    c.setUp(p);
                },
            .look =
                [&](TScnRunner& runner, int frame) {
                    if (frame == 1) {
                        const LINKWORDS* w = runner.Player().Input.HotLinkWord;
                        hot = w ? w->Word : "";
                    }
                },
            .frames = 1,
        });
        EXPECT_EQ(hot, c.hot) << c.name;
    }
    // The hover test rests: the hot word stays whatever the pointer does.
    for (const int32_t state : {3, 7, 17, -1}) {
        bool kept = false;
        RunWithInput({
            .input = "1:move 300 300",
            .setUp =
                [&](TScnRunner& runner) {
                    TScnPlay& p = runner.Player();
                    HotWord(p);
                    if (state < 0)
                        p.Suspended = 1;
                    else
                        p.State = state;
                    p.ReturnState = state; // a transition stays one
                },
            .look =
                [&](TScnRunner& runner, int frame) {
                    if (frame == 1)
                        kept = runner.Player().Input.HotLinkWord != nullptr;
                },
            .frames = 1,
        });
        EXPECT_TRUE(kept) << "state " << state;
    }
}

// Keys act at once: what each asks for, by state.
TEST(PlayerInput, WhatAKeyAsksFor) {
    using A = TScnPlay::TKeyAction;
    const struct {
        uint16_t key;
        int32_t state;
        bool hidden;
        A action;
    } cases[] = {
        {0x11, 11, false, A::SkipAndAdvance}, // Ctrl in a line wait
        {0x11, 12, false, A::SkipAndAdvance}, // page wait
        {0x11, 18, false, A::SkipAndAdvance}, // corner wait
        {0x11, 2, false, A::Skip},            // typing
        {0x11, 10, false, A::Skip},           // choice
        {0x11, 11, true, A::None},            // window hidden by the user
        {0x28, 10, false, A::FocusNext},      // Down
        {0x62, 10, false, A::FocusNext},      // keypad 2
        {0x26, 10, false, A::FocusPrev},      // Up
        {0x68, 10, false, A::FocusPrev},      // keypad 8
        {0x0D, 10, false, A::SelectFocused},  // Enter
        {0x60, 10, false, A::SelectFocused},  // keypad 0
        {0x28, 10, true, A::FocusNext},       // a choice takes keys even so
        {0x20, 10, false, A::None},           // Space in a choice
        {0x64, 10, false, A::None},           // keypad 4
        {0x0D, 11, false, A::Advance},        // Enter in a line wait
        {0x20, 0, false, A::Advance},         // Space in a click wait
        {0x0D, 2, true, A::None},             // window hidden by the user
        {0x60, 11, false, A::None},           // keypad 0 outside a choice
        {0x28, 11, false, A::None},           // Down outside a choice
        {0x1B, 11, false, A::None},           // Escape
        {'A', 11, false, A::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TScnPlay::KeyDownAction(c.key, c.state, c.hidden), c.action)
            << "key " << c.key << " state " << c.state << " hidden " << c.hidden;
}

// Ctrl by its name in the input list skips while it is held; the keys are
// the player's only while it runs with the history view closed.
TEST(PlayerInput, CtrlHeldSkips) {
    using TSetUp = std::function<void(TScnPlay&)>;
    const struct {
        const char* name;
        TSetUp setUp;
        uint8_t skipWhileHeld;
    } cases[] = {
        {"line wait", [](TScnPlay&) {}, 1},
        {"window hidden by the user", [](TScnPlay& p) { p.HiddenByUser = 1; }, 0},
        {"history view open", [](TScnPlay& p) { p.BacklogOpen = 1; }, 0},
        {"unread text, skipping read text only",
         [](TScnPlay& p) {
             p.SkipReadOnly = 1;
             p.MessageRead = 0;
         },
         0},
    };
    for (const auto& c : cases) {
        std::map<int, uint8_t> skip;
        RunWithInput({
            .input = "1:keydown CONTROL; 2:keyup CTRL",
            .setUp =
                [&](TScnRunner& runner) {
                    runner.Player().State = 11;
                    c.setUp(runner.Player());
                },
            .look = [&](TScnRunner& runner, int frame) { skip[frame] = runner.Player().SkipOn; },
            .frames = 2,
        });
        EXPECT_EQ(skip[1], c.skipWhileHeld) << c.name;
        EXPECT_EQ(skip[2], 0) << c.name;
    }
}
