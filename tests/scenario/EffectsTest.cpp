// Screen effects run as scripts through the scenario runner over a scene whose
// every pixel tells where it lies: how many updates each effect spends in
// state 17 and the screen it leaves, the quake's offsets, the mosaic pulse's
// blocks, the colour of a flash staying while the script goes on, the
// windows taken off until the next text, an effect number without an effect,
// and the fade of sub-command 25 at each effect level.
#include "tools/runner/ScnRunner.h"

#include "SubLayout.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "support/PrintRect.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TColour {
    uint8_t B = 0, G = 0, R = 0;
    bool operator==(const TColour&) const = default;
};
void PrintTo(const TColour& c, std::ostream* os) {
    *os << "bgr(" << int(c.B) << ", " << int(c.G) << ", " << int(c.R) << ")";
}

// The scene's pixel (x, y): blue and green the low bytes of x and y, red a
// tag and their high bits, so that a pixel on the screen says which pixel of
// the scene it shows.
constexpr uint8_t kTag = 0x40;
TColour SceneColour(int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
            static_cast<uint8_t>(kTag | (x >> 8) | (y >> 8) << 2)};
}
TColour Inverted(TColour c) {
    return {static_cast<uint8_t>(~c.B), static_cast<uint8_t>(~c.G), static_cast<uint8_t>(~c.R)};
}
// The scene pixel a screen pixel shows; empty when it shows none.
std::optional<TPoint> SceneSpot(TColour c) {
    if ((c.R & 0xF0) != kTag)
        return std::nullopt;
    return TPoint{c.B | (c.R & 3) << 8, c.G | (c.R >> 2 & 3) << 8};
}

TPicture Scene() {
    TPicture p;
    p.Width = 800;
    p.Height = 600;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * p.Height, 0);
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            const TColour c = SceneColour(x, y);
            uint8_t* px = p.Pixel(x, y);
            px[0] = c.B;
            px[1] = c.G;
            px[2] = c.R;
        }
    return p;
}

// A frame picture of one colour with its alpha.
TPicture Solid(int32_t w, int32_t h, TColour c) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 32;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = p.Pixel(x, y);
            px[0] = c.B;
            px[1] = c.G;
            px[2] = c.R;
            px[3] = 255;
        }
    return p;
}

// The screen (or a surface) as it stood after a frame, rows from the top.
class TShot {
public:
    TShot() = default;
    explicit TShot(const TDIBUnit& u) : width_(u.Width) {
        for (int32_t y = 0; y < u.Height; ++y) {
            const uint8_t* row = TDIBBox::PixelAddress(&u, 0, y);
            bytes_.insert(bytes_.end(), row, row + static_cast<size_t>(u.Width) * 3);
        }
    }
    TColour At(int32_t x, int32_t y) const {
        const uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }

private:
    int32_t width_ = 0;
    std::vector<uint8_t> bytes_;
};

// The first pixel of the 800 x 600 screen that differs from what `want`
// says it should be, as a failure naming it; success when none does.
::testing::AssertionResult EveryPixel(const TShot& shot,
                                      const std::function<TColour(int32_t, int32_t)>& want) {
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const TColour got = shot.At(x, y), expected = want(x, y);
            if (got == expected)
                continue;
            auto failure = ::testing::AssertionFailure();
            failure << "pixel (" << x << ", " << y << ") is " << ::testing::PrintToString(got)
                    << ", not " << ::testing::PrintToString(expected);
            if (const auto spot = SceneSpot(got))
                failure << ": it shows the scene's " << ::testing::PrintToString(*spot);
            return failure;
        }
    return ::testing::AssertionSuccess();
}

constexpr TRect kMainWin{1, 460, 799, 596}; // the event window's frame
constexpr TColour kFrameColour{90, 30, 20};
bool InMainWin(int32_t x, int32_t y) {
    return x >= kMainWin.Left && x < kMainWin.Right && y >= kMainWin.Top && y < kMainWin.Bottom;
}

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest() {
        TArcWriter system;
        system.Add("DATA\\MainWin.bmp", WriteBmp(Solid(798, 136, kFrameColour)));
        system.Add("DATA\\NameWin.bmp", WriteBmp(Solid(170, 36, {30, 20, 120})));
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
        TArcWriter pictures;
        pictures.Add("BG\\scene", WriteBmp(Scene()));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // Runs the scene and then the records (UTF-8) of the scenario "start"
    // through the runner, keeping the screen of every update spent in the
    // state watched and of the one that left it, and the screen at each
    // probe "> name". A line still typing goes on the screen whole.
    void Run(const std::string& records, int level = 0,
             int32_t watched = TScnPlay::kStateScreenEffect) {
        TRunOptions o;
        o.ScenarioSource = "scenario start\n" + std::string(kScene) + records;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = 200;
        o.EffectLevel = level;
        o.CommandAnswer = [this](const std::string& sjis) {
            const std::string name = SjisToUtf8(sjis);
            probes[name] = TShot(*runner_->Box().Screen);
            probeFrames[name] = runner_->Frame();
            if (onProbe)
                onProbe(name);
            return 1;
        };
        o.OnFrame = [this, watched](TScnRunner& r, int) {
            TScnPlay& p = r.Player();
            if (p.State == TScnPlay::kStateTypewriter && p.CurrentWindow)
                p.TypesetText(r.Box().GetTextLayout(p.CurrentWindow->LayoutNumber));
            // A frame that began in the watched state was one of its updates.
            if (stateBefore == watched)
                steps.emplace_back(*r.Box().Screen);
            stateBefore = p.State;
        };
        steps.clear();
        probes.clear();
        runner_ = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner_->Start()) << runner_->Error();
        if (setUp)
            setUp(player());
        stateBefore = player().State;
        result = runner_->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner_->Player(); }
    TDIBBox& box() { return runner_->Box(); }
    // The screen after the last update in the watched state.
    const TShot& End() const { return steps.back(); }

    // The screen and "Bg" show the scene (inverted) with nothing over it.
    ::testing::AssertionResult ShowsScene(const TShot& shot, bool inverted = false) {
        return EveryPixel(shot, [inverted](int32_t x, int32_t y) {
            return inverted ? Inverted(SceneColour(x, y)) : SceneColour(x, y);
        });
    }

    // The "サブ" layout of a sub-window, framed by NameWin.bmp at (600, 20).
    tagTXTLAYOUT* AddSubLayout() { return ::AddSubLayout(box()); }
    bool SubWindowOpen() {
        const int n = box().FindTextLayout(Utf8ToSjis("サブ"))->ListIndex;
        return player().Windows.FindLayout(n) >= 0;
    }

    // The scene becomes "Bg" and the screen; a framed window with a line
    // shows over it.
    static constexpr const char* kScene = "G 0 0 0 \"BG\\\\scene\"\n~ 0\n";
    static constexpr const char* kText = "msgid d:1\ntext \"あいう\"\n";

    TTempDir dir;
    std::unique_ptr<TScnRunner> runner_;
    TRunResult result;
    std::vector<TShot> steps; // the screen after each update in the watched state
    int32_t stateBefore = -1; // the state the coming frame's update starts in
    std::map<std::string, TShot> probes;
    std::map<std::string, int> probeFrames;
    std::function<void(const std::string&)> onProbe;
    std::function<void(TScnPlay&)> setUp; // after the start, before the first frame
};

// ---- How long each effect runs and what it leaves

enum class TEnd { Scene, Inverted, White, Red, Blue };

struct EffectCase {
    int effect;
    int updates; // in state 17, the closing one included
    TEnd end;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << "* " << c.effect;
}

class EffectRuns : public EffectsTest, public ::testing::WithParamInterface<EffectCase> {};

// Over a framed window, each effect spends its updates in state 17 at any
// effect level and with the effects suppressed, takes the window off the
// screen and its record, and leaves the scene, the inverted scene or the
// colour of its flash on the whole screen; the script then goes on.
TEST_P(EffectRuns, SpendTheirUpdatesAndLeaveTheirScreenWithoutTheWindow) {
    const EffectCase& c = GetParam();
    const std::string records =
        std::string(kText) + "* " + std::to_string(c.effect) + "\n> \"after\"\n";
    const struct {
        int level;
        bool suppressed;
    } settings[] = {{0, false}, {2, false}, {1, true}};
    for (const auto& s : settings) {
        SCOPED_TRACE("level " + std::to_string(s.level) + (s.suppressed ? ", suppressed" : ""));
        Run((s.suppressed ? ". b:13\n" : "") + records, s.level);
        ASSERT_EQ(static_cast<int>(steps.size()), c.updates);
        ASSERT_TRUE(probes.count("after"));
        EXPECT_EQ(player().WindowShown, 0);
        ASSERT_NE(player().CurrentWindow, nullptr);
        EXPECT_EQ(player().CurrentWindow->Flags & tagMSGWINDOW::kFlagShown, 0);

        switch (c.end) {
        case TEnd::Scene:
        case TEnd::Inverted:
            EXPECT_TRUE(ShowsScene(End(), c.end == TEnd::Inverted));
            EXPECT_TRUE(ShowsScene(TShot(*player().BgUnit), c.end == TEnd::Inverted));
            break;
        case TEnd::White:
        case TEnd::Red:
        case TEnd::Blue: {
            const TColour colour = c.end == TEnd::White ? TColour{255, 255, 255}
                                   : c.end == TEnd::Red ? TColour{0, 0, 255}
                                                        : TColour{255, 0, 0};
            EXPECT_TRUE(EveryPixel(End(), [colour](int32_t, int32_t) { return colour; }));
            EXPECT_TRUE(ShowsScene(TShot(*player().BgUnit))) << "a flash leaves \"Bg\" alone";
            break;
        }
        }
        EXPECT_TRUE(EveryPixel(probes.at("after"), [&](int32_t x, int32_t y) {
            return End().At(x, y);
        })) << "the screen stays as the effect left it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScreenEffects, EffectRuns,
    ::testing::Values(EffectCase{0, 7, TEnd::Scene}, EffectCase{1, 1, TEnd::Inverted},
                      EffectCase{2, 1, TEnd::Scene}, EffectCase{3, 1, TEnd::White},
                      EffectCase{4, 1, TEnd::Red}, EffectCase{5, 1, TEnd::Blue},
                      EffectCase{6, 31, TEnd::Scene},
                      // Numbers without an effect: the scene redrawn at once.
                      EffectCase{7, 1, TEnd::Scene}, EffectCase{-1, 1, TEnd::Scene},
                      EffectCase{32767, 1, TEnd::Scene}));

// ---- The quake

// Each shaking step shows the 784 x 584 part of the scene at the inset of 8
// moved by the step's offset (dy counted upwards, as bitmap rows are),
// stretched over the whole screen by replication; then the scene again.
TEST_F(EffectsTest, TheQuakeShowsTheSceneAtEachOffsetInTurn) {
    Run("* 0\n");
    ASSERT_EQ(steps.size(), 7u);
    const TPoint offsets[] = {{-2, -8}, {0, 8}, {2, -4}, {0, 4}, {-2, -2}, {0, 2}};
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE("step " + std::to_string(k + 1));
        const TPoint d = offsets[k];
        EXPECT_EQ(SceneSpot(steps[k].At(0, 0)), (TPoint{8 + d.X, 8 - d.Y}));
        EXPECT_EQ(SceneSpot(steps[k].At(799, 599)), (TPoint{791 + d.X, 591 - d.Y}));
        EXPECT_TRUE(EveryPixel(steps[k], [d](int32_t x, int32_t y) {
            return SceneColour(8 + d.X + x * 784 / 800, 8 - d.Y + y * 584 / 600);
        }));
    }
    EXPECT_TRUE(ShowsScene(steps[6]));
}

// ---- The mosaic pulse

// The pulse's 30 steps show mosaics of the scene with blocks 1 (the scene
// as "Work" held it), 2, ..., 16, 15, ..., 2; "Work" keeps the last one.
TEST_F(EffectsTest, TheMosaicPulseGrowsItsBlocksToSixteenAndBack) {
    Run("* 6\n");
    ASSERT_EQ(steps.size(), 31u);
    // The first column of blocks is half a block wide and one pixel more.
    const auto blockStart = [](int32_t v, int32_t n, bool column) {
        if (n < 2)
            return v;
        const int32_t first = column ? n / 2 + 1 : n;
        return v < first ? 0 : first + (v - first) / n * n;
    };
    for (int k = 1; k <= 30; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const int32_t n = k < 16 ? k : 32 - k;
        EXPECT_TRUE(EveryPixel(steps[static_cast<size_t>(k - 1)], [&](int32_t x, int32_t y) {
            return SceneColour(blockStart(x, n, true), blockStart(y, n, false));
        }));
    }
    EXPECT_EQ(SceneSpot(steps[15].At(799, 599)), (TPoint{793, 592})) << "step 16: block 16";
    EXPECT_TRUE(ShowsScene(steps[30]));
    EXPECT_TRUE(EveryPixel(TShot(*player().WorkUnit),
                           [&](int32_t x, int32_t y) { return steps[29].At(x, y); }));
}

// ---- Counters the effect did not set

// State 17 entered with counters an effect did not set (a resumed save, or
// what a transition left) ends within the effect's steps, reading nothing
// outside the quake's table.
TEST_F(EffectsTest, StaleCountersEndWithinTheSteps) {
    const struct {
        int effect;
        int32_t value, end;
        int most; // updates at most
    } cases[] = {
        {0, -3, 6, 1},         {0, 200, 255, 1},      {0, 5, 255, 2},
        {6, -1000000, 32, 31}, {6, INT32_MAX, 32, 1}, {6, 29, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("* " + std::to_string(c.effect) + " from " + std::to_string(c.value));
        setUp = [&c](TScnPlay& p) {
            p.Effects.EffectNumber = c.effect;
            p.Effects.EffectValue = c.value;
            p.Effects.EffectEnd = c.end;
            p.ReturnState = TScnPlay::kStateInterpreter;
            p.State = TScnPlay::kStateScreenEffect;
        };
        Run("", 0, TScnPlay::kStateScreenEffect);
        ASSERT_FALSE(steps.empty());
        EXPECT_LE(static_cast<int>(steps.size()), c.most);
        EXPECT_NE(player().State, TScnPlay::kStateScreenEffect);
    }
}

// ---- Negative, flashes and redraw together

TEST_F(EffectsTest, TwoNegativesBringTheSceneBack) {
    Run("* 1\n> \"inverted\"\n* 1\n> \"again\"\n");
    EXPECT_TRUE(ShowsScene(probes.at("inverted"), true));
    EXPECT_TRUE(ShowsScene(probes.at("again")));
    EXPECT_TRUE(ShowsScene(TShot(*player().BgUnit)));
}

// A flash stays while the script goes on, across frames, until a redraw
// shows the scene again; the window the flash took off stays off until the
// next text opens it.
TEST_F(EffectsTest, AFlashStaysUntilARedrawAndTheWindowUntilTheNextText) {
    Run(std::string(kText) + "* 3\n> \"white\"\n. b:16\n. b:17 200\n> \"later\"\n* 2\n> \"off\"\n" +
        "msgid d:2\ntext \"え\"\n> \"on\"\n");
    const auto white = [](int32_t, int32_t) { return TColour{255, 255, 255}; };
    EXPECT_TRUE(EveryPixel(probes.at("white"), white));
    EXPECT_GT(probeFrames.at("later"), probeFrames.at("white") + 3);
    EXPECT_TRUE(EveryPixel(probes.at("later"), white));
    EXPECT_TRUE(ShowsScene(probes.at("off")));
    EXPECT_EQ(probes.at("on").At(kMainWin.Left + 2, kMainWin.Bottom - 2), kFrameColour)
        << "the next text draws its frame again";
}

// A run to the end passes over the record.
TEST_F(EffectsTest, UnderRunToEndTheRecordDoesNothing) {
    setUp = [](TScnPlay& p) { p.RunToEnd = 1; };
    Run("* 3\n> \"after\"\n");
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(ShowsScene(probes.at("after")));
}

// ---- The fade of sub-command 25

struct FadeCase {
    const char* name;
    int level;
    bool suppressed;
    int updates;  // that step the fade, the sub-command's own included
    bool windows; // the windows are drawn again
};

void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class FadeLevels : public EffectsTest, public ::testing::WithParamInterface<FadeCase> {};

// After a negative "Bg" holds the inverted scene and "Work" the scene: the
// fade brings the scene back through the cross-fade of the negative's
// number, by 8 at level 0, by 64 at level 1, or at once, with the windows
// drawn again, at level 2 or with the effects suppressed; "Bg" keeps it.
TEST_P(FadeLevels, BringWorkBackAsTheLevelSays) {
    const FadeCase& c = GetParam();
    Run(std::string(c.suppressed ? ". b:13\n" : "") + kText +
            "* 1\n> \"before\"\n. b:25\n> \"after\"\n",
        c.level, TScnPlay::kStateTransition);
    // The update of the sub-command runs the first step.
    EXPECT_EQ(static_cast<int>(steps.size()), c.updates == 0 ? 0 : c.updates - 1);
    ASSERT_TRUE(probes.count("after"));
    const TShot& after = probes.at("after");
    EXPECT_TRUE(EveryPixel(after, [&](int32_t x, int32_t y) {
        return c.windows && InMainWin(x, y) ? after.At(x, y) : SceneColour(x, y);
    }));
    EXPECT_EQ(after.At(kMainWin.Left + 2, kMainWin.Bottom - 2),
              c.windows ? kFrameColour : SceneColour(kMainWin.Left + 2, kMainWin.Bottom - 2));
    EXPECT_TRUE(ShowsScene(TShot(*player().BgUnit)));
    EXPECT_EQ(player().WindowShown, 0);
    if (c.updates == 0) {
        EXPECT_EQ(probeFrames.at("after"), probeFrames.at("before")) << "in the same update";
    } else {
        // Midway the two scenes are blended on every other pixel.
        const TShot& mid = steps[static_cast<size_t>(c.updates / 2 - 1)];
        EXPECT_EQ(mid.At(1, 0), Inverted(SceneColour(1, 0)));
        EXPECT_NE(mid.At(0, 0), Inverted(SceneColour(0, 0)));
        EXPECT_NE(mid.At(0, 0), SceneColour(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeLevels,
                         ::testing::Values(FadeCase{"level 0", 0, false, 32, false},
                                           FadeCase{"level 1", 1, false, 4, false},
                                           FadeCase{"level 2", 2, false, 0, true},
                                           FadeCase{"suppressed", 0, true, 0, true}));

// At level 2 the fade closes "サブ" at once; at level 0 only a close asked
// for by sub-command 24 closes it, when the fade ends.
TEST_F(EffectsTest, TheFadeClosesTheSubWindowAtOnceOnlyAtLevelTwo) {
    const std::string sub = "L \"サブ\"\nmsgid d:1\ntext \"あ\"\n";
    std::map<std::string, bool> open;
    onProbe = [&](const std::string& name) { open[name] = SubWindowOpen(); };
    setUp = [this](TScnPlay&) { AddSubLayout(); };

    Run(sub + "> \"before\"\n. b:25\n> \"after\"\n", 2, TScnPlay::kStateTransition);
    EXPECT_TRUE(open.at("before"));
    EXPECT_FALSE(open.at("after"));
    EXPECT_TRUE(steps.empty());

    Run(sub + ". b:25\n> \"kept\"\n. b:24\n. b:25\n> \"closed\"\n", 0, TScnPlay::kStateTransition);
    EXPECT_TRUE(open.at("kept"));
    EXPECT_FALSE(open.at("closed"));
    EXPECT_EQ(steps.size(), 2u * (32 - 1));
}

} // namespace
