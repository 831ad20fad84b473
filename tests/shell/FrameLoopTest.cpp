// The frame: a tick and a movie step, then the rest of 33 ms slept, or
// filled with fast updates 1 ms apart while skipping; an overrun frame is
// followed at once by the next. And nothing runs before the window shows.
#include "shell/FrameLoop.h"

#include "GameFixture.h"
#include "scenario/Scnplay.h"
#include "shell/Main.h"
#include "tools/runner/FakeShell.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Stands in for the game within one frame: Tick adds tickCost to the fake clock to stand for its
// work, and the calls are written to `order` ("t" for Tick, "m" for StepMovie) so the test can
// check their sequence.
class TCountingFrame : public TFrameClient {
public:
    explicit TCountingFrame(TFakeClock& clock) : clock_(clock) {}
    void Tick() override {
        order += "t";
        clock_.now += tickCost;
    }
    void StepMovie() override { order += "m"; }
    bool RunsFast() override { return fast; }
    void FastUpdate() override { ++fastUpdates; }

    uint32_t tickCost = 0;
    bool fast = false;
    int fastUpdates = 0;
    std::string order;

private:
    TFakeClock& clock_;
};

// Every case starts a frame at `start`, so its deadline is start + 33.
TEST(FrameLoop, AFrameIsThirtyThreeMillisecondsUnlessItOverruns) {
    struct Case {
        const char* name;
        uint32_t start, tickCost;
        bool fast;
        bool inTime;
        uint32_t end; // the clock after the frame
        int fastUpdates;
    } cases[] = {
        {"sleeps the rest", 1000, 5, false, true, 1033, 0},
        {"a tick of the whole frame: nothing left to sleep", 1000, 33, false, true, 1033, 0},
        {"one millisecond left: no sleep", 1000, 32, false, true, 1032, 0},
        {"overrun: the next frame starts at once", 1000, 40, false, false, 1040, 0},
        {"skipping fills the frame 1 ms apart", 1000, 2, true, true, 1032, 30},
        {"the counter's wrap counts as overrun", 0xFFFFFFF0u, 0, false, false, 0xFFFFFFF0u, 0},
    };
    for (const Case& c : cases) {
        TFakeClock clock;
        clock.now = c.start;
        TCountingFrame frame(clock);
        frame.tickCost = c.tickCost;
        frame.fast = c.fast;
        TFrameLoop loop(clock);
        EXPECT_EQ(loop.RunFrame(frame), c.inTime) << c.name;
        EXPECT_EQ(clock.now, c.end) << c.name;
        EXPECT_EQ(frame.fastUpdates, c.fastUpdates) << c.name;
        EXPECT_EQ(frame.order, "tm") << c.name;
        // The deadline is computed in uint32_t, so in the wrap case this side wraps the same way.
        EXPECT_EQ(loop.Deadline(), c.start + 33) << c.name;
    }
}

// The scenario starts in frame 2, and the records passed are read as ScriptPos in frame 5;
// skipping must pass more than four times as many.
TEST(FrameLoop, SkippingRunsMoreUpdatesAFrameThanPlaying) {
    // A scenario of many records that each take an update: skipping gets
    // through in fewer frames.
    std::string source = "scenario start\n";
    for (int i = 0; i < 200; ++i)
        source += "msgid d:" + std::to_string(i + 1) + "\ntext \"x\"\npage\n";
    source += "@\nflags\n0 \"F0\"\nregisters\n0 \"R0\"\n";
    int pagesSkipping = 0, pagesPlaying = 0;
    for (bool skip : {true, false}) {
        TGameFixture game(source);
        TGameOptions o = game.Options(6);
        int& pages = skip ? pagesSkipping : pagesPlaying;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            TScnPlay& p = *run.Form()->Player();
            if (frame == 2) {
                // As a game from the title runs it.
                run.Form()->SetScreenState(kScreenGame);
                p.StartScenario("start");
                if (skip)
                    p.BeginSkip();
            }
            if (frame == 5)
                pages = static_cast<int>(p.ScriptPos);
        };
        RunGame(o);
    }
    EXPECT_GT(pagesSkipping, 4 * pagesPlaying);
}

// Until FormShow, AppIdle runs no frame and the clock stays put; after it, one frame runs, reaches
// the title and takes exactly 33 ms.
TEST(FrameLoop, BeforeTheWindowShowsNoFrameRuns) {
    TGameFixture game;
    TFakeShell fakes;
    TShellServices services =
        fakes.Services(fakes.movies, game.root.file("Pomu"), {game.Data()},
                       game.root.file("registry.ini"), game.root.file("lock"));
    TFakeClock& clock = fakes.clock;
    // The inner braces destroy the form before the saved working directory is set back, so the
    // test leaves the process's directory as it found it.
    const auto before = std::filesystem::current_path();
    {
        TMainForm form(services);
        form.FormCreate();
        ASSERT_FALSE(form.Terminated());
        const uint32_t at = clock.now;
        EXPECT_TRUE(form.AppIdle()) << "the loop waits for events instead";
        EXPECT_EQ(form.ScreenState(), kScreenFirstFrame) << "no tick ran";
        EXPECT_EQ(clock.now, at);
        form.FormShow();
        EXPECT_FALSE(form.AppIdle());
        EXPECT_EQ(form.ScreenState(), kScreenTitle);
        EXPECT_EQ(clock.now, at + 33);
    }
    std::filesystem::current_path(before);
}

} // namespace
