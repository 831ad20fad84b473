// Transitions run as scripts from an old scene to a new one: how many updates
// each effect spends in state 3 at each effect level with and without
// skipping, the screen each leaves, pixels of frames in the middle, the
// fade of sub-command 25 and what happens without the pictures an effect
// needs.
#include "PlayerFixture.h"

#include "tools/runner/ScnRunner.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/PngFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TColour {
    uint8_t B = 0, G = 0, R = 0;
    bool operator==(const TColour&) const = default;
};
void PrintTo(const TColour& c, std::ostream* os) {
    *os << "bgr(" << int(c.B) << ", " << int(c.G) << ", " << int(c.R) << ")";
}

// The colour of pixel (x, y) of a coordinate picture: it tells its place
// apart on a screen-sized picture, and pictures of different tags apart.
TColour CoordinateColour(int32_t x, int32_t y, uint8_t tag) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
            static_cast<uint8_t>(tag | (x >> 8) | (y >> 8) << 2)};
}

TPicture Coordinates(int32_t w, int32_t h, uint8_t tag, int16_t x = 0, int16_t y = 0) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, 0);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) {
            const TColour c = CoordinateColour(col, row, tag);
            uint8_t* px = p.Pixel(col, row);
            px[0] = c.B;
            px[1] = c.G;
            px[2] = c.R;
        }
    p.X = x;
    p.Y = y;
    return p;
}

uint8_t MaskByte(int32_t x, int32_t y) {
    return static_cast<uint8_t>(x / 4 + y / 3);
}

// An 8-bit rule picture of the screen's size, bytes MaskByte.
TPicture RulePicture() {
    TPicture p;
    p.Width = 800;
    p.Height = 600;
    p.Bits = 8;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * p.Height, 0);
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x)
            p.Pixel(x, y)[0] = MaskByte(x, y);
    for (int i = 0; i < 256; ++i)
        p.Palette.insert(p.Palette.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return p;
}

constexpr uint8_t kOld = 0x10; // the old scene
constexpr uint8_t kNew = 0x80; // the new scene
constexpr uint8_t kTop = 0x40; // the top layer's picture, 100 x 80 at (300, 200)
constexpr int32_t kTopX = 300, kTopY = 200, kTopW = 100, kTopH = 80;

TColour Old(int32_t x, int32_t y) {
    return CoordinateColour(x, y, kOld);
}
TColour New(int32_t x, int32_t y) {
    return CoordinateColour(x, y, kNew);
}

class TransitionsTest : public PlayerFixture {
protected:
    void SetUp() override {
        PictureArchive({{"BG\\old", WriteBmp(Coordinates(800, 600, kOld))},
                        {"BG\\new", WriteBmp(Coordinates(800, 600, kNew))},
                        {"CH\\top", WriteBmp(Coordinates(kTopW, kTopH, kTop, kTopX, kTopY))},
                        {"EFF\\rule", WriteBmp(RulePicture())}});
        onCommand = [this](const std::string& name) {
            if (name == "after")
                after = ScreenBytes();
            return 1;
        };
    }

    // Runs the script to "~ effect" from the old scene to the new one (with
    // the top picture in layer 1 for the layer zooms or when asked, the rule picture
    // loaded unless told otherwise) at that effect level, skipping or not.
    // The player is in state 3 afterwards unless the transition was instant.
    // `prepare` runs once the scenario has started.
    void StartTransition(int effect, int level = 0, bool skip = false, bool rule = true,
                         const std::function<void()>& prepare = {}) {
        std::string script = "scenario start\nG 0 0 0 \"BG\\\\old\"\n";
        if (rule)
            script += "G 10 0 0 \"EFF\\\\rule\"\n";
        script += "~ 0\nG 0 0 0 \"BG\\\\new\"\n";
        if (topLayer || effect == 23 || effect == 24)
            script += "G 1 0 0 \"CH\\\\top\"\n";
        script += "~ " + std::to_string(effect) + "\n> \"after\"\n";
        Scenarios(script);
        after.clear();
        player.SetEffectLevel(level);
        player.StartScenario("start");
        player.SetSkip(skip);
        if (prepare)
            prepare();
        for (int n = 0; n < 10 && player.State != TScnPlay::kStateTransition && after.empty(); ++n)
            player.Update(true);
    }

    // Updates run in state 3 until the transition ends.
    int UpdatesInTransition(int limit = 400) {
        int n = 0;
        while (n < limit && player.State == TScnPlay::kStateTransition) {
            player.Update(true);
            ++n;
        }
        return n;
    }

    // Runs k steps of the transition, each expected to draw.
    void Steps(int k) {
        for (int i = 0; i < k; ++i) {
            ASSERT_EQ(player.State, TScnPlay::kStateTransition) << "step " << i + 1;
            player.Update(true);
        }
        ASSERT_EQ(player.State, TScnPlay::kStateTransition) << "the transition ended early";
    }

    std::vector<uint8_t> ScreenBytes() const {
        const TDIBUnit& s = *box.Screen;
        return {s.Bits, s.Bits + static_cast<size_t>(s.Stride) * s.Height};
    }
    TColour At(const TDIBUnit* u, int32_t x, int32_t y) const {
        const uint8_t* p = TDIBBox::PixelAddress(u, x, y);
        return {p[0], p[1], p[2]};
    }
    TColour OnScreen(int32_t x, int32_t y) const { return At(box.Screen.get(), x, y); }
    // a over b by the opacity, as the blends' table row gives it.
    TColour Blend(TColour a, TColour b, int32_t opacity) const {
        const auto mix = [&](uint8_t s, uint8_t d) {
            return static_cast<uint8_t>(box.MulTable[opacity][s] + box.MulTable[255 - opacity][d]);
        };
        return {mix(a.B, b.B), mix(a.G, b.G), mix(a.R, b.R)};
    }

    std::vector<uint8_t> after; // the screen at the probe after the transition
    bool topLayer = false;      // the top picture for every effect, not only the layer zooms
};

// ---- Frames spent in state 3

struct FrameCase {
    int effect;
    int full;     // drawing steps at effect level 0
    int fast;     // at effect level 1
    int skipping; // while skipping, at either level
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << "~ " << c.effect;
}

class TransitionFrames : public TransitionsTest, public ::testing::WithParamInterface<FrameCase> {};

// Each effect draws its frames and ends on the step after them, at effect
// level 2 not at all; whatever it drew, it leaves the screen that "~ 0"
// shows.
TEST_P(TransitionFrames, DrawTheirFramesAndLeaveTheInstantScreen) {
    const FrameCase& c = GetParam();
    topLayer = c.effect == 23 || c.effect == 24;
    StartTransition(0);
    ASSERT_NE(player.State, TScnPlay::kStateTransition);
    RunFrames();
    ASSERT_FALSE(after.empty());
    const std::vector<uint8_t> instant = after;

    for (int level = 0; level <= 2; ++level)
        for (bool skip : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (skip ? ", skipping" : ""));
            StartTransition(c.effect, level, skip);
            const int frames = level == 2 ? -1 : skip ? c.skipping : level == 1 ? c.fast : c.full;
            EXPECT_EQ(UpdatesInTransition(), frames + 1);
            if (level != 2) {
                EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
            }
            RunFrames();
            ASSERT_FALSE(after.empty());
            EXPECT_TRUE(after == instant) << "the screen differs from the instant transition's";
        }
}

INSTANTIATE_TEST_SUITE_P(Effects, TransitionFrames,
                         ::testing::Values(
                             // Cross-fades: every number without a routine of its own is one of
                             // 3 frames, 1 when fast.
                             FrameCase{1, 3, 1, 1}, FrameCase{25, 15, 1, 1}, FrameCase{26, 7, 1, 1},
                             FrameCase{27, 3, 1, 1}, FrameCase{44, 3, 1, 1}, FrameCase{99, 3, 1, 1},
                             FrameCase{-5, 3, 1, 1},
                             // Zooms.
                             FrameCase{5, 8, 2, 2}, FrameCase{22, 7, 3, 3}, FrameCase{23, 15, 7, 7},
                             FrameCase{24, 15, 7, 7},
                             // Pieces copied: only the vertical blinds and the curtain go faster,
                             // and only while skipping.
                             FrameCase{7, 31, 31, 31}, FrameCase{11, 25, 25, 25},
                             FrameCase{13, 34, 34, 17}, FrameCase{16, 41, 41, 21},
                             FrameCase{17, 30, 30, 30}, FrameCase{18, 30, 30, 30},
                             FrameCase{19, 40, 40, 40}, FrameCase{20, 40, 40, 40},
                             // Moves, row shifts and mosaics blended in.
                             FrameCase{29, 15, 15, 15}, FrameCase{38, 31, 15, 15},
                             FrameCase{43, 15, 3, 3}, FrameCase{40, 31, 15, 15},
                             FrameCase{41, 38, 19, 19}, FrameCase{42, 31, 15, 15},
                             // Rule wipes.
                             FrameCase{60, 15, 3, 3}, FrameCase{61, 15, 3, 3},
                             FrameCase{62, 31, 7, 7}, FrameCase{63, 31, 7, 7}),
                         [](const auto& info) {
                             const int e = info.param.effect;
                             return (e < 0 ? "Minus" : "Effect") + std::to_string(e < 0 ? -e : e);
                         });

TEST_F(TransitionsTest, SuppressedEffectsAndRunToEndAreInstant) {
    for (bool runToEnd : {false, true}) {
        SCOPED_TRACE(runToEnd ? "run to end" : "suppressed");
        StartTransition(42, 0, false, true, [&] {
            player.EffectsSuppressed = !runToEnd;
            player.RunToEnd = runToEnd;
        });
        EXPECT_EQ(UpdatesInTransition(), 0);
        EXPECT_EQ(player.Effects.EffectNumber, runToEnd ? 0 : 42);
        RunFrames();
        EXPECT_EQ(At(player.BgUnit, 10, 10), New(10, 10));
    }
}

// ---- Frames in the middle

TEST_F(TransitionsTest, CrossFadeBlendsTheNewSceneOverTheOld) {
    StartTransition(25);
    Steps(3);
    for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {417, 255}})
        EXPECT_EQ(OnScreen(x, y), Blend(New(x, y), Old(x, y), 48)) << x << "," << y;
}

// The first frame of the zoom (value 98) stretches the 306 x 229 part of
// "Work" about its centre over the screen; its bottom edge lies 185 rows
// above the bottom row, so its top row is 186.
TEST_F(TransitionsTest, ZoomInStretchesTheCentreCountedFromTheBottom) {
    StartTransition(5);
    Steps(1);
    EXPECT_EQ(OnScreen(0, 0), New(247, 186));
    EXPECT_EQ(OnScreen(799, 599), New(247 + 305, 186 + 228));
    for (auto [x, y] : {std::pair{400, 300}, {13, 577}, {650, 41}})
        EXPECT_EQ(OnScreen(x, y), New(247 + x * 306 / 800, 186 + y * 229 / 600)) << x << "," << y;
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 0, 800, 600}));
}

TEST_F(TransitionsTest, ZoomBlendFadesTheZoomInOverTheOldScene) {
    StartTransition(22);
    Steps(1); // value 121, opacity 32: a part of 378 x 283 from (211, 159)
    for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {321, 123}}) {
        const TColour zoomed = New(211 + x * 378 / 800, 159 + y * 283 / 600);
        EXPECT_EQ(OnScreen(x, y), Blend(zoomed, Old(x, y), 32)) << x << "," << y;
    }
}

// The top picture, 100 x 80 at (300, 200), is drawn 976/256 its size: about
// the screen's centre at (19, -81) for 23, about its own centre at (160, 88)
// for 24; the rest is "Work", which lacks it.
TEST_F(TransitionsTest, LayerZoomsScaleTheTopPicture) {
    const auto top = [](int32_t x, int32_t y) { return CoordinateColour(x, y, kTop); };
    // The scaled copy's pixel (c, r) comes from (c * 100 / 381, (r + 1) * 80 / 305).
    StartTransition(23);
    Steps(1);
    EXPECT_EQ(OnScreen(19, 0), top(0, 82 * 80 / 305));
    EXPECT_EQ(OnScreen(399, 223), top(380 * 100 / 381, 79));
    EXPECT_EQ(OnScreen(18, 0), New(18, 0));
    EXPECT_EQ(OnScreen(19, 224), New(19, 224));
    EXPECT_EQ(OnScreen(350, 250), New(350, 250)) << "not composed into Work";
    StartTransition(24);
    Steps(1);
    EXPECT_EQ(OnScreen(160, 88), top(0, 0));
    EXPECT_EQ(OnScreen(540, 392), top(99, 79));
    EXPECT_EQ(OnScreen(159, 88), New(159, 88));
    EXPECT_EQ(OnScreen(541, 392), New(541, 392));
}

// Bands of 20, 18, ... rows below the front at 0, then at 24.
TEST_F(TransitionsTest, HorizontalBlindsCopyNarrowingBands) {
    StartTransition(11);
    Steps(2);
    for (int32_t y : {0, 19, 20, 38, 39, 62, 76, 100, 205})
        EXPECT_EQ(OnScreen(5, y), New(5, y)) << y;
    for (int32_t y : {98, 99, 206, 599})
        EXPECT_EQ(OnScreen(5, y), Old(5, y)) << y;
}

TEST_F(TransitionsTest, SlideMovesTheOldSceneDownUnderTheFade) {
    StartTransition(29);
    Steps(2); // the old scene 74 rows down, opacity 32
    EXPECT_EQ(OnScreen(7, 10), Blend(New(7, 10), Old(7, 10), 32)) << "above it, the old scene";
    EXPECT_EQ(OnScreen(7, 50), Blend(New(7, 50), Old(7, 13), 32)) << "the first step's";
    EXPECT_EQ(OnScreen(7, 100), Blend(New(7, 100), Old(7, 26), 32));
}

// The third frame of the wave: amplitude 104, opacity 24; row y of the old
// scene moved left by table[y] * 104 / 4096.
TEST_F(TransitionsTest, WaveShiftsTheOldRowsAlongTheSineTable) {
    StartTransition(38);
    Steps(3);
    const struct {
        int32_t row, shift;
    } rows[] = {{0, 52}, {64, 155}, {191, -51}, {300, 143}, {599, 139}};
    for (const auto& r : rows)
        for (int32_t x : {0, 700, 799}) {
            const int32_t from = ((x + r.shift) % 800 + 800) % 800;
            EXPECT_EQ(OnScreen(x, r.row), Blend(New(x, r.row), Old(from, r.row), 24))
                << x << "," << r.row;
        }
}

TEST_F(TransitionsTest, SineTableClosesItsPeriodAtTheLastEntry) {
    StartTransition(38);
    const auto& t = player.Effects.EffectTable;
    const struct {
        size_t i;
        int32_t v;
    } entries[] = {{0, 2048}, {1, 2148}, {64, 6143}, {128, 1997}, {191, -2047}, {255, 2047}};
    for (const auto& e : entries)
        EXPECT_EQ(t[e.i], e.v) << e.i;
}

// The random rows come from the screen manager's generator: one draw for the
// table's start each step, the table made from it at the set-up.
TEST_F(TransitionsTest, RandomRowsShiftByTheSeededTable) {
    box.Random.Seed = 12345;
    StartTransition(43);
    const auto table = player.Effects.EffectTable;
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_GE(table[i], -16);
        EXPECT_LE(table[i], 15);
    }
    TRandom replay(12345);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(table[i], replay.Below(32) - 16) << i;
    const int32_t r = replay.Below(32768);
    Steps(1);
    for (int32_t y : {0, 1, 63, 64, 599}) {
        const int32_t shift = table[static_cast<size_t>((r + y) % 64)];
        const int32_t from = (10 + shift + 800) % 800;
        EXPECT_EQ(OnScreen(10, y), Blend(New(10, y), Old(from, y), 16)) << y;
    }
}

TEST_F(TransitionsTest, MosaicCrossCoarsensTheOldSceneAndSharpensTheNew) {
    StartTransition(42);
    Steps(1); // blocks of 2 of the old scene, of 31 of the new, opacity 8
    EXPECT_EQ(OnScreen(20, 40), Blend(New(16, 31), Old(20, 40), 8));
    EXPECT_EQ(OnScreen(15, 61), Blend(New(0, 31), Old(14, 60), 8));
    EXPECT_EQ(OnScreen(799, 599), Blend(New(791, 589), Old(798, 598), 8));
}

TEST_F(TransitionsTest, MosaicOutCoarsensTheOldSceneBeforeTheNewFadesIn) {
    StartTransition(41);
    Steps(7); // blocks 2 to 8 at opacity 0
    EXPECT_EQ(OnScreen(12, 20), Old(5, 16));
    EXPECT_EQ(player.Effects.EffectValue, 0);
    Steps(1); // block 9, opacity 8
    EXPECT_EQ(OnScreen(12, 20), Blend(New(12, 20), Old(5, 18), 8));
}

// Threshold 80 after five steps: the new scene where the mask is below it.
TEST_F(TransitionsTest, RuleWipeShowsTheNewSceneWhereTheMaskIsDarker) {
    StartTransition(60);
    Steps(5);
    for (auto [x, y] : {std::pair{0, 0}, {316, 0}, {320, 0}, {324, 0}, {0, 237}, {0, 240}}) {
        const bool below = MaskByte(x, y) < 80;
        EXPECT_EQ(OnScreen(x, y), below ? New(x, y) : Old(x, y)) << x << "," << y;
    }
    StartTransition(61);
    Steps(5); // threshold 176: the lighter parts first
    for (auto [x, y] : {std::pair{700, 0}, {704, 0}, {708, 0}, {0, 0}})
        EXPECT_EQ(OnScreen(x, y), MaskByte(x, y) > 176 ? New(x, y) : Old(x, y)) << x << "," << y;
}

TEST_F(TransitionsTest, SoftRuleWipesFadeByTheMaskPlusTheOffset) {
    StartTransition(63);
    Steps(10); // offset -96
    for (auto [x, y] : {std::pair{0, 0}, {400, 0}, {600, 300}, {799, 599}}) {
        const int32_t c = std::clamp(MaskByte(x, y) - 96, 0, 255);
        EXPECT_EQ(OnScreen(x, y), Blend(New(x, y), Old(x, y), c)) << x << "," << y;
    }
    StartTransition(62);
    Steps(10); // offset 95, the old scene over the new
    for (auto [x, y] : {std::pair{0, 0}, {400, 0}, {600, 300}, {799, 599}}) {
        const int32_t c = std::clamp(MaskByte(x, y) + 95, 0, 255);
        EXPECT_EQ(OnScreen(x, y), Blend(Old(x, y), New(x, y), c)) << x << "," << y;
    }
}

// ---- Missing pictures

TEST_F(TransitionsTest, RuleWipesWithoutARulePictureKeepTheOldSceneToTheEnd) {
    StartTransition(60, 0, false, false);
    Steps(14);
    EXPECT_EQ(OnScreen(0, 0), Old(0, 0));
    EXPECT_EQ(UpdatesInTransition(), 2);
    EXPECT_EQ(OnScreen(0, 0), New(0, 0));
}

// With no layer holding a picture there is nothing to zoom: the layer zooms,
// and a fade through them, end at their first step.
TEST_F(TransitionsTest, LayerZoomsWithoutAPictureEndAtOnce) {
    for (int effect : {23, 24}) {
        SCOPED_TRACE(effect);
        Scenarios("scenario start\n~ " + std::to_string(effect) + "\n> \"after\"\n");
        player.StartScenario("start");
        player.Update(true);
        ASSERT_EQ(player.State, TScnPlay::kStateTransition);
        EXPECT_EQ(UpdatesInTransition(), 1);
        player.StartFade();
        EXPECT_EQ(UpdatesInTransition(), 1);
    }
}

TEST_F(TransitionsTest, LayerZoomsEndWithThePictureAtItsOwnPosition) {
    // The layer record's offset is applied when the scene is composed, not
    // when the zoom puts its picture back.
    Scenarios(R"(scenario start
G 0 0 0 "BG\\new"
G 1 7 9 "CH\\top"
~ 23
> "after"
)");
    player.StartScenario("start");
    RunFrames();
    EXPECT_EQ(OnScreen(kTopX, kTopY), CoordinateColour(0, 0, kTop));
    EXPECT_EQ(OnScreen(kTopX + kTopW, kTopY), New(kTopX + kTopW, kTopY));
}

// ---- The fade of sub-command 25

// After "~ 40" the second counter runs down; a fade through an effect that
// ends on its second counter still ends, that counter following the main.
TEST_F(TransitionsTest, FadesThroughStaleCountersEnd) {
    const struct {
        int effect;
        int level;
        int updates;
    } cases[] = {
        {22, 0, 32}, {29, 0, 32}, {41, 0, 34}, {22, 1, 4}, {29, 1, 4}, {41, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("~ " + std::to_string(c.effect) + " at level " + std::to_string(c.level));
        StartTransition(40);
        UpdatesInTransition();
        // The effect number changes without a set-up.
        player.SetEffectLevel(2);
        player.CmdTransition(static_cast<int16_t>(c.effect));
        ASSERT_EQ(player.Effects.EffectNumber, c.effect);
        player.SetEffectLevel(c.level);
        box.Fill(player.WorkUnit, 1, 2, 3);
        player.StartFade();
        EXPECT_EQ(player.ReturnState, TScnPlay::kStateInterpreter);
        EXPECT_EQ(UpdatesInTransition(), c.updates);
        EXPECT_EQ(OnScreen(5, 5), (TColour{3, 2, 1}));
    }
}

TEST_F(TransitionsTest, AFadeWithoutAnEffectOfItsOwnBlendsEveryOtherPixel) {
    StartTransition(1);
    UpdatesInTransition();
    box.Fill(player.WorkUnit, 0, 0, 0);
    player.StartFade();
    player.Update(true);
    EXPECT_EQ(OnScreen(0, 0), Blend({}, New(0, 0), 8));
    EXPECT_EQ(OnScreen(1, 0), New(1, 0));
    EXPECT_EQ(OnScreen(1, 1), Blend({}, New(1, 1), 8));
    EXPECT_EQ(UpdatesInTransition(), 31);
}

// ---- What three effects look like midway

// Frames in the middle of the zoom, the wave and the soft rule wipe, from a
// gradient to flat artwork, run through the scenario runner and kept, at a
// fifth of their size side by side, in golden/TransitionStrip.png. Set
// POMU_WRITE_GOLDEN=1 to write it anew after a deliberate change.
TEST(TransitionGolden, ThreeEffectsMidwayLookAsTheyDid) {
    TTempDir dir;
    std::filesystem::create_directories(dir.file("pics/BG"));
    std::filesystem::create_directories(dir.file("pics/EFF"));
    TPicture rule = RulePicture();
    for (int32_t y = 0; y < rule.Height; ++y) // a diagonal sweep
        for (int32_t x = 0; x < rule.Width; ++x)
            rule.Pixel(x, y)[0] = static_cast<uint8_t>((x + y) * 255 / 1398);
    ASSERT_TRUE(WriteBytesFile(dir.file("pics/BG/old.bmp"), WriteBmp(GradientPicture(800, 600))));
    ASSERT_TRUE(WriteBytesFile(dir.file("pics/BG/new.bmp"), WriteBmp(FlatArtPicture(800, 600))));
    ASSERT_TRUE(WriteBytesFile(dir.file("pics/EFF/rule.bmp"), WriteBmp(rule)));

    constexpr int32_t kScale = 5, kTileW = 800 / kScale, kTileH = 600 / kScale;
    const struct {
        int effect;
        int step; // the step whose frame is kept
    } effects[] = {{5, 4}, {38, 15}, {63, 16}};
    TRgbImage strip;
    strip.Width = kTileW * 3;
    strip.Height = kTileH;
    strip.Pixels.assign(static_cast<size_t>(strip.Width) * strip.Height * 3, 0);
    int tile = 0;
    for (const auto& e : effects) {
        SCOPED_TRACE("~ " + std::to_string(e.effect));
        TRunOptions o;
        o.ScenarioSource = "scenario start\nG 0 0 0 \"BG\\\\old.bmp\"\nG 10 0 0 "
                           "\"EFF\\\\rule.bmp\"\n~ 0\nG 0 0 0 \"BG\\\\new.bmp\"\n~ " +
                           std::to_string(e.effect) + "\n";
        o.Pictures = dir.file("pics");
        int steps = -1; // the update that starts the transition draws no step
        std::optional<TRgbImage> frame;
        o.OnFrame = [&](TScnRunner& runner, int) {
            if (runner.Player().State == TScnPlay::kStateTransition && ++steps == e.step)
                frame = runner.BackBuffer();
        };
        const TRunResult r = RunScenario(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->Width, 800);
        for (int32_t y = 0; y < kTileH; ++y)
            for (int32_t x = 0; x < kTileW; ++x)
                for (int32_t b = 0; b < 3; ++b)
                    strip.Pixels[(static_cast<size_t>(y) * strip.Width + tile * kTileW + x) * 3 +
                                 b] =
                        frame->Pixels[(static_cast<size_t>(y * kScale) * 800 + x * kScale) * 3 + b];
        ++tile;
    }

    const std::filesystem::path golden =
        std::filesystem::path(__FILE__).parent_path() / "golden" / "TransitionStrip.png";
    if (std::getenv("POMU_WRITE_GOLDEN")) {
        ASSERT_TRUE(WritePng(golden.string(), strip));
        GTEST_SKIP() << "wrote " << golden;
    }
    TRgbImage expected;
    ASSERT_TRUE(ReadPng(golden.string(), expected)) << golden;
    ASSERT_EQ(expected.Width, strip.Width);
    ASSERT_EQ(expected.Height, strip.Height);
    if (strip.Pixels != expected.Pixels) {
        const std::string out =
            (std::filesystem::temp_directory_path() / "TransitionStrip.actual.png").string();
        WritePng(out, strip);
        ADD_FAILURE() << "the frames differ from " << golden << "; this run drew " << out;
    }
}

} // namespace
