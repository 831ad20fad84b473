/*
 * Tests TDIBBox::Draw, which copies a source image onto a target at an offset and clips it to the
 * target, for 24- and 32-bit colour depths. A null target or source means the box's own screen,
 * and drawing an image onto itself does nothing. An 8-bit palette image copies only onto another
 * 8-bit image. A 32-bit source with HasAlpha set is blended by each pixel's fourth byte. Only the
 * screen keeps a dirty rectangle, and each draw onto it grows that rectangle to the placed area.
 * Each check fills a target with a background, draws a tag-keyed pattern onto it and compares
 * every pixel.
 */
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

namespace {

const TBgr kBackground{0x11, 0x22, 0x33};

// Every pixel of `dst` inside `area` (exclusive edges) came from the pattern
// pixel at the same offset from `from`; every pixel outside is `outside`.
void ExpectPlaced(TDIBUnit& dst, const TRect& area, TPoint from, uint8_t tag, TBgr outside) {
    // Every pixel of the target is compared, not only those in the area, so a draw that spills
    // past its clipped area also fails.
    for (int32_t y = 0; y < dst.Height; ++y)
        for (int32_t x = 0; x < dst.Width; ++x) {
            bool in = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
            TBgr want =
                in ? PatternColour(x - area.Left + from.X, y - area.Top + from.Y, tag) : outside;
            ASSERT_EQ(ColourAt(dst, x, y), want) << "at " << x << "," << y;
        }
}

struct DepthCase {
    const char* name;
    int32_t dstBits, srcBits;
    bool fourthFromSource; // does the destination's fourth byte follow the source?
};

class DrawDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DrawDepths, CopiesColoursAndFollowsTheFourthByteRule) {
    const DepthCase& c = GetParam();
    TDIBBox box;
    auto dst = MakeUnit(12, 8, c.dstBits);
    FillUnit(*dst, kBackground, 0xC3);
    auto src = MakePattern(5, 4, c.srcBits, 0x77, 0x9E); // fourth byte 0x9E when 32-bit
    src->HasAlpha = false;
    box.Draw(dst.get(), src.get(), -2, 6);
    // A 5x4 image at (-2, 6) on a 12x8 target covers columns -2..2 and rows 6..9, which clip to
    // {0, 6, 3, 8}. The first visible pixel is pattern pixel (2, 0).
    ExpectPlaced(*dst, {0, 6, 3, 8}, {2, 0}, 0x77, kBackground);
    if (c.dstBits == 32) {
        // The fourth byte follows the source only when both images are 32-bit. Pixel (5, 6) lies
        // outside the area, so it keeps the fill's 0xC3.
        EXPECT_EQ(FourthAt(*dst, 0, 6), c.fourthFromSource ? 0x9E : 0xC3);
        EXPECT_EQ(FourthAt(*dst, 5, 6), 0xC3);
    }
    // The target is not the screen, so its dirty rectangle stays empty.
    EXPECT_EQ(dst->DirtyRect, kEmptyDirty);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawDepths,
                         ::testing::Values(DepthCase{"From24To24", 24, 24, false},
                                           DepthCase{"From24To32", 32, 24, false},
                                           DepthCase{"From32To24", 24, 32, false},
                                           DepthCase{"From32To32", 32, 32, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Draw, NullMeansTheScreenAndTheScreenGrowsExclusive) {
    TDIBBox box;
    box.CreateScreen(16, 12);
    FillUnit(*box.Screen, kBackground);
    auto src = MakePattern(4, 3, 24, 0x41);
    // A null target draws onto the screen, and the dirty rectangle becomes exactly the placed
    // area: 4x3 at (5, 7) gives {5, 7, 9, 10}.
    box.Draw(nullptr, src.get(), 5, 7);
    ExpectPlaced(*box.Screen, {5, 7, 9, 10}, {0, 0}, 0x41, kBackground);
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{5, 7, 9, 10}));

    // The screen as source.
    auto copy = MakeUnit(4, 3, 24);
    // The screen as source at (-5, -7) puts screen pixel (5, 7) at copy pixel (0, 0). That is
    // where the pattern was placed above, so the whole copy gets the pattern from its origin.
    box.Draw(copy.get(), nullptr, -5, -7);
    ExpectPlaced(*copy, {0, 0, 4, 3}, {0, 0}, 0x41, {});
    // One image both ways: nothing.
    const auto before = Snapshot(*box.Screen);
    box.Screen->ResetDirtyRect();
    // Null target and null source both name the screen, and passing the screen explicitly counts
    // as the same image. Neither call changes bytes or the dirty rectangle.
    box.Draw(nullptr, nullptr, 1, 1);
    box.Draw(box.Screen.get(), nullptr, 1, 1);
    EXPECT_EQ(Snapshot(*box.Screen), before);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

TEST(Draw, OutsideTheTargetDrawsNothing) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto src = MakePattern(100, 100, 24, 1);
    // At row 750 the image starts below the 600 screen rows. At (-100, 0) its right edge lands on
    // column 0. Both clip to nothing.
    box.Draw(nullptr, src.get(), -20, 750);
    box.Draw(nullptr, src.get(), -100, 0);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    auto bytes = Snapshot(*box.Screen);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Draw, ScreenCornerExample) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto src = MakePattern(100, 100, 24, 9);
    // A 100x100 image at (-20, 550) clips to columns 0..80 and rows 550..600. Screen (0, 550)
    // shows pattern (20, 0), and screen (79, 599) shows pattern (99, 49).
    box.Draw(nullptr, src.get(), -20, 550);
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 550, 80, 600}));
    EXPECT_EQ(ColourAt(*box.Screen, 0, 550), PatternColour(20, 0, 9));
    EXPECT_EQ(ColourAt(*box.Screen, 79, 599), PatternColour(99, 49, 9));
    EXPECT_EQ(ColourAt(*box.Screen, 80, 599), TBgr{});
    EXPECT_EQ(ColourAt(*box.Screen, 0, 549), TBgr{});
}

TEST(Draw, PaletteImagesOnlyCopyOntoTheirOwnDepth) {
    TDIBBox box;
    auto dst24 = MakeUnit(4, 4, 24);
    auto src8 = MakeUnit(4, 4, 8);
    std::fill(src8->Bits, src8->Bits + src8->Stride * 4, uint8_t{0xAB});
    // A palette image onto a 24-bit target draws nothing, so the target stays all zero.
    box.Draw(dst24.get(), src8.get(), 0, 0);
    auto bytes = Snapshot(*dst24);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
    auto dst8 = MakeUnit(6, 6, 8);
    // Onto its own depth the index bytes are copied as they are: 4x4 at (1, 1) covers 1..4, and
    // (5, 5) and (0, 0) stay untouched.
    box.Draw(dst8.get(), src8.get(), 1, 1);
    EXPECT_EQ(*At(*dst8, 1, 1), 0xAB);
    EXPECT_EQ(*At(*dst8, 4, 4), 0xAB);
    EXPECT_EQ(*At(*dst8, 5, 5), 0);
    EXPECT_EQ(*At(*dst8, 0, 0), 0);
}

struct AlphaCase {
    const char* name;
    uint8_t alpha;
    TBgr source;
    TBgr under;
    TBgr result;
};

class DrawAlpha32 : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(DrawAlpha32, BlendsByTheSourceAlphaAndKeepsTheFourthByte) {
    const AlphaCase& c = GetParam();
    // Each alpha case runs onto a 24-bit image, a 32-bit image and the screen, so every target
    // depth goes through the blend.
    for (int32_t dstBits : {24, 32}) {
        TDIBBox box;
        box.CreateScreen(8, 6);
        auto dst = MakeUnit(8, 6, dstBits);
        FillUnit(*dst, c.under, 0x3C);
        FillUnit(*box.Screen, c.under);
        auto src = MakeUnit(3, 2, 32, true);
        FillUnit(*src, c.source, c.alpha);
        box.Draw(dst.get(), src.get(), 2, 1);
        box.Draw(nullptr, src.get(), 2, 1);
        for (TDIBUnit* u : {dst.get(), box.Screen.get()}) {
            EXPECT_EQ(ColourAt(*u, 2, 1), c.result);
            EXPECT_EQ(ColourAt(*u, 4, 2), c.result);
            // The 3x2 source at (2, 1) covers columns 2..4 and rows 1..2. Column 5 and row 3 lie
            // just past it and keep the colour beneath.
            EXPECT_EQ(ColourAt(*u, 5, 2), c.under);
            EXPECT_EQ(ColourAt(*u, 2, 3), c.under);
        }
        if (dstBits == 32) {
            // Blending writes only the colour bytes, so the target's own fourth byte 0x3C
            // survives.
            EXPECT_EQ(FourthAt(*dst, 3, 1), 0x3C);
        }
        // Transparent or not, the screen's dirty rectangle grows.
        EXPECT_EQ(box.Screen->DirtyRect, (TRect{2, 1, 5, 3}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawAlpha32,
    ::testing::Values(AlphaCase{"Transparent", 0, {255, 255, 255}, {10, 20, 30}, {10, 20, 30}},
                      AlphaCase{"Opaque", 255, {1, 128, 250}, {10, 20, 30}, {1, 128, 250}},
                      AlphaCase{"HalfOverBlack", 128, {255, 255, 0}, {0, 0, 0}, {128, 128, 0}},
                      // M[64][200] + M[191][100] = 50 + 75
                      AlphaCase{"Quarter", 64, {200, 200, 200}, {100, 100, 100}, {125, 125, 125}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawAlpha32, OnlySourcePixelsWithAlphaBlend) {
    TDIBBox box;
    auto dst = MakePattern(4, 1, 24, 0x10);
    auto src = MakeUnit(4, 1, 32, true);
    // HasAlpha is set, but every alpha is 0 except pixels 1 and 3, which are fully opaque. Pixels
    // 0 and 2 must therefore keep the target's pattern.
    FillUnit(*src, {200, 100, 50}, 0);
    At(*src, 1, 0)[3] = 255;
    At(*src, 3, 0)[3] = 255;
    box.Draw(dst.get(), src.get(), 0, 0);
    EXPECT_EQ(ColourAt(*dst, 0, 0), PatternColour(0, 0, 0x10));
    EXPECT_EQ(ColourAt(*dst, 1, 0), (TBgr{200, 100, 50}));
    EXPECT_EQ(ColourAt(*dst, 2, 0), PatternColour(2, 0, 0x10));
    EXPECT_EQ(ColourAt(*dst, 3, 0), (TBgr{200, 100, 50}));
}

} // namespace
