/*
 * Checks TDIBBox's blending operations pixel by pixel against values computed here: BlendDraw in
 * its table and MMX rows and its every-other-pixel modes, the rule wipes and rule blends driven by
 * an 8-bit mask, and DrawAlpha with a 32-bit overlay. Expected table results come from the box's
 * own MulTable through Mix, and expected MMX results from the truncating formula written out in
 * the tests. Each test also checks clipping, what a 32-bit target's fourth byte keeps, and that
 * images which do not cover the area leave the target as it was.
 */
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

const TBgr kWhite{255, 255, 255};
const TBgr kBlack{0, 0, 0};
// kOld marks target pixels that an operation must leave untouched.
const TBgr kOld{0x5A, 0x5A, 0x5A};

TBgr Grey(uint8_t v) {
    return {v, v, v};
}

// Every pixel of u satisfies want(x, y), reported at the first that does not.
template <class F> void ExpectEach(TDIBUnit& u, F want) {
    for (int32_t y = 0; y < u.Height; ++y)
        for (int32_t x = 0; x < u.Width; ++x)
            ASSERT_EQ(ColourAt(u, x, y), want(x, y)) << "at " << x << "," << y;
}

// The table blend of two colours by one opacity.
TBgr Mix(const TDIBBox& box, TBgr s, TBgr b, int a) {
    auto m = [&](uint8_t sv, uint8_t bv) {
        return static_cast<uint8_t>(box.MulTable[a][sv] + box.MulTable[255 - a][bv]);
    };
    return {m(s.B, b.B), m(s.G, b.G), m(s.R, b.R)};
}

// An 8-bit mask whose byte at (x, y), counted from the top-left, is f(x, y).
template <class F> std::unique_ptr<TDIBUnit> MakeMask(int32_t w, int32_t h, F f) {
    // MakeUnit picks the stride, and the loop writes every pixel inside the width, so no test
    // depends on the padding bytes.
    auto m = MakeUnit(w, h, 8);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            *At(*m, x, y) = static_cast<uint8_t>(f(x, y));
    return m;
}

// The three images of one blend: the target written, the source and the background read.
struct TBlendImages {
    std::unique_ptr<TDIBUnit> dst, src, bg;
};

// Screen-sized images for one blend: src and bg in plain colours, dst old.
TBlendImages Plain(int32_t w, int32_t h, TBgr s, TBgr b, int32_t bits = 24) {
    // Only the target's depth varies. src and bg stay 24-bit, and the target's fourth byte is
    // filled with 0x77 so 32-bit tests can see that it is kept.
    TBlendImages im{MakeUnit(w, h, bits), MakeUnit(w, h, 24), MakeUnit(w, h, 24)};
    FillUnit(*im.dst, kOld, 0x77);
    FillUnit(*im.src, s);
    FillUnit(*im.bg, b);
    return im;
}

} // namespace

// ---- BlendDraw

TEST(BlendDraw, EndValuesOfBothRows) {
    struct Case {
        bool mmx;
        int opacity;
        TBgr src, bg, want;
    };
    // MMX row numbers follow sv * a / 256 + bv * (255 - a) / 256 with each term truncated. For
    // example, 255 * 255 / 256 = 254 at opacity 255, 200 * 255 / 256 = 199 at opacity 0, and 255 *
    // 128 / 256 = 127 at 128.
    const Case cases[] = {
        {false, 255, kWhite, kBlack, kWhite},     // table row: opacity 255 is src exactly
        {false, 0, kWhite, Grey(200), Grey(200)}, // opacity 0 is bg exactly
        {false, 128, kWhite, kBlack, Grey(128)},  //
        {true, 255, kWhite, kBlack, Grey(254)},   // MMX row: white loses one at 255
        {true, 0, kWhite, Grey(200), Grey(199)},  // and every non-zero background byte at 0
        {true, 0, kWhite, kBlack, kBlack},        //
        {true, 128, kWhite, kBlack, Grey(127)},   //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mmx " << c.mmx << " opacity " << c.opacity);
        TDIBBox box;
        box.UseMMX = c.mmx;
        auto im = Plain(70, 5, c.src, c.bg);
        // The arguments after the images are the x and y placement, the opacity and the mode; mode
        // 0 blends every pixel.
        box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, c.opacity, 0);
        ExpectEach(*im.dst, [&](int32_t, int32_t) { return c.want; });
    }
}

TEST(BlendDraw, PatternsFollowTheMultiplyTableExactly) {
    // Every pixel a different colour, through the table row and the MMX row.
    for (bool mmx : {false, true}) {
        SCOPED_TRACE(mmx);
        TDIBBox box;
        box.UseMMX = mmx;
        auto dst = MakeUnit(67, 9, 24);
        // Different seeds give src and bg different colours at each pixel, so a swapped or shifted
        // read shows up.
        auto src = MakePattern(67, 9, 24, 0xC4);
        auto bg = MakePattern(67, 9, 24, 0x1F);
        box.BlendDraw(dst.get(), src.get(), bg.get(), 0, 0, 77, 0);
        ExpectEach(*dst, [&](int32_t x, int32_t y) {
            const TBgr s = PatternColour(x, y, 0xC4), b = PatternColour(x, y, 0x1F);
            if (!mmx)
                return Mix(box, s, b, 77);
            // Both terms truncate separately with weights 77 and 178. Equal inputs can therefore
            // lose value: 255 and 255 give 76 + 177 = 253.
            auto f = [](uint8_t sv, uint8_t bv) {
                return static_cast<uint8_t>(sv * 77 / 256 + bv * 178 / 256);
            };
            return TBgr{f(s.B, b.B), f(s.G, b.G), f(s.R, b.R)};
        });
    }
}

TEST(BlendDraw, EveryOtherPixelModesShiftOddRows) {
    // 800-pixel rows: mode 1 and 2 blend columns 0, 2, ... 798 of row 0 and
    // 1, 3, ... 799 of row 1; modes 0 and 3 blend all.
    for (bool mmx : {false, true}) {
        for (int mode : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "mmx " << mmx << " mode " << mode);
            TDIBBox box;
            box.UseMMX = mmx;
            auto im = Plain(800, 4, kWhite, kBlack);
            box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, 255, mode);
            // At opacity 255 the table row gives white exactly, while the MMX row gives 254.
            const TBgr blended = mmx ? Grey(254) : kWhite;
            const bool everyOther = mode == 1 || mode == 2;
            ExpectEach(*im.dst, [&](int32_t x, int32_t y) {
                // x % 2 == y % 2 picks the even columns on even rows and the odd columns on odd
                // rows.
                return !everyOther || x % 2 == y % 2 ? blended : kOld;
            });
        }
    }
}

TEST(BlendDraw, RowParityCountsSourceRowsAndOddWidthsLeaveTheLastColumn) {
    // Placed one row above the target, the first drawn row is source row 1
    // (odd): it starts one pixel in. Width 5 blends two pixels a row.
    TDIBBox box;
    auto im = Plain(5, 3, kWhite, kBlack);
    // y = -1 places source row 1 on target row 0, and the parity follows the source row, not the
    // target row.
    box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, -1, 255, 1);
    // Source rows 1 and 2 land on target rows 0 and 1; row 2 is not drawn.
    ExpectEach(*im.dst, [&](int32_t x, int32_t y) {
        // Target row 2 would need source row 3, past the three source rows.
        if (y == 2)
            return kOld;
        // The source row index is y + 1. For example, target row 0 is source row 1 (odd) and
        // blends columns 1 and 3, while target row 1 is source row 2 and blends 0 and 2; column 4
        // stays old on both.
        const bool odd = (y + 1) % 2 == 1;
        const bool blended = odd ? (x == 1 || x == 3) : (x == 0 || x == 2);
        return blended ? kWhite : kOld;
    });
}

TEST(BlendDraw, OnePixelWideAreaInEveryOtherModeDrawsNothing) {
    TDIBBox box;
    for (bool mmx : {false, true}) {
        box.UseMMX = mmx;
        auto im = Plain(1, 4, kWhite, kBlack);
        const auto before = Snapshot(*im.dst);
        // A single column leaves no pixel to blend in mode 1 on any row.
        box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, 255, 1);
        EXPECT_EQ(Snapshot(*im.dst), before);
        // Mode 0 still blends the column.
        box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, 255, 0);
        // The change under mode 0 shows that the unchanged snapshot above came from drawing
        // nothing, not from equal colours.
        EXPECT_NE(Snapshot(*im.dst), before);
    }
}

TEST(BlendDraw, ClipsThePlacementAndReadsBgAtTheDestination) {
    TDIBBox box;
    // With a back buffer created, a null target in the calls below draws onto box.Screen.
    box.CreateScreen(20, 10);
    FillUnit(*box.Screen, kOld);
    auto src = MakePattern(8, 6, 24, 0xA0);
    auto bg = MakePattern(20, 10, 24, 0xB0);
    // The 8x6 source at (-3, 7) loses three columns on the left and three rows at the bottom of
    // the 10-row screen.
    box.BlendDraw(nullptr, src.get(), bg.get(), -3, 7, 255, 0);
    // Visible: source columns 3..7, rows 0..2 at (0, 7).
    ExpectEach(*box.Screen, [&](int32_t x, int32_t y) {
        return x < 5 && y >= 7 ? PatternColour(x + 3, y - 7, 0xA0) : kOld;
    });
    // The dirty rectangle is exclusive on the right and bottom: columns 0..4 and rows 7..9.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 7, 5, 10}));
    // Opacity 0 shows the background. It is read at screen coordinates 4..11 by 1..6, not from its
    // own top-left.
    box.BlendDraw(nullptr, src.get(), bg.get(), 4, 1, 0, 0);
    ExpectEach(*box.Screen, [&](int32_t x, int32_t y) {
        if (x >= 4 && x < 12 && y >= 1 && y < 7)
            return PatternColour(x, y, 0xB0); // bg at the destination's coordinates
        return x < 5 && y >= 7 ? PatternColour(x + 3, y - 7, 0xA0) : kOld;
    });
}

TEST(BlendDraw, KeepsTheFourthByteOfA32BitTarget) {
    TDIBBox box;
    auto im = Plain(40, 3, kWhite, kBlack, 32);
    box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, 255, 0);
    ExpectEach(*im.dst, [](int32_t, int32_t) { return kWhite; });
    // Row 1 of the 32-bit target still holds the 0x77 that Plain wrote into each fourth byte.
    for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(FourthAt(*im.dst, x, 1), 0x77);
}

TEST(BlendDraw, ImagesThatDoNotCoverTheAreaDrawNothing) {
    TDIBBox box;
    auto im = Plain(30, 6, kWhite, kBlack);
    const auto before = Snapshot(*im.dst);
    auto smallBg = MakeUnit(30, 5, 24);
    // The background has 5 rows for a 6-row area.
    box.BlendDraw(im.dst.get(), im.src.get(), smallBg.get(), 0, 0, 255, 0);
    auto grey = MakeUnit(30, 6, 8);
    // The source is 8-bit.
    box.BlendDraw(im.dst.get(), grey.get(), im.bg.get(), 0, 0, 255, 0);
    box.BlendDraw(im.dst.get(), im.src.get(), nullptr, 0, 0, 255, 0);
    // x = 30 puts the whole source right of the 30-pixel target.
    box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 30, 0, 255, 0);
    EXPECT_EQ(Snapshot(*im.dst), before);
    // Without a back buffer a null target is nothing either.
    box.BlendDraw(nullptr, im.src.get(), im.bg.get(), 0, 0, 255, 0);
}

TEST(BlendDraw, SourceWithAlphaBytesShowsOnlyWhereItsAlphaCounts) {
    // Alpha 0, or an opacity that makes M[opacity][alpha] 0, shows bg; any
    // other pixel is the opacity blend, whatever its alpha.
    TDIBBox box;
    auto dst = MakeUnit(4, 1, 24);
    auto bg = MakeUnit(4, 1, 24);
    FillUnit(*bg, Grey(100));
    // A 32-bit source whose fourth byte is alpha, set per column below.
    auto src = MakeUnit(4, 1, 32, true);
    src->AlphaBytes = 1;
    FillUnit(*src, kWhite);
    const uint8_t alphas[4] = {0, 1, 128, 255};
    for (int32_t x = 0; x < 4; ++x)
        At(*src, x, 0)[3] = alphas[x];
    for (int opacity : {1, 200}) {
        SCOPED_TRACE(opacity);
        for (bool mmx : {false, true}) {
            box.UseMMX = mmx;
            box.BlendDraw(dst.get(), src.get(), bg.get(), 0, 0, opacity, 0);
            for (int32_t x = 0; x < 4; ++x) {
                // Whether a pixel shows is decided from the table itself. When it shows, its
                // colour is the plain opacity blend, so the alpha value does not scale it.
                const bool shows = alphas[x] != 0 && box.MulTable[opacity][alphas[x]] != 0;
                EXPECT_EQ(ColourAt(*dst, x, 0),
                          shows ? Mix(box, kWhite, Grey(100), opacity) : Grey(100))
                    << x;
            }
        }
    }
}

TEST(BlendDraw, OpacityOutsideTheRangeIsHeldToIt) {
    TDIBBox box;
    auto im = Plain(20, 2, kWhite, Grey(9));
    // 1000 is treated as 255 (source exactly), and -5 below as 0 (background exactly).
    box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, 1000, 0);
    ExpectEach(*im.dst, [](int32_t, int32_t) { return kWhite; });
    box.BlendDraw(im.dst.get(), im.src.get(), im.bg.get(), 0, 0, -5, 0);
    ExpectEach(*im.dst, [](int32_t, int32_t) { return Grey(9); });
}

// ---- Rule wipes and rule blends

TEST(RuleWipe, StrictTestsAndUnsignedThresholds) {
    struct Case {
        bool above;
        uint32_t threshold;
        uint8_t mask;
        bool showsSrc;
    };
    // Below shows src only where mask < threshold, and Above only where mask > threshold, both
    // strict. The threshold compares as unsigned: 256 below shows even mask 255, 0xFFFFFFFF below
    // shows mask 0, and 0xFFFFFFFF above shows nothing.
    const Case cases[] = {
        {false, 128, 127, true}, {false, 128, 128, false},     {false, 0, 0, false},
        {false, 0, 255, false},  {false, 255, 254, true},      {false, 255, 255, false},
        {false, 256, 255, true}, {false, 0xFFFFFFFF, 0, true}, {true, 128, 129, true},
        {true, 128, 128, false}, {true, 0, 0, false},          {true, 0, 1, true},
        {true, 255, 255, false}, {true, 256, 255, false},      {true, 0xFFFFFFFF, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "above " << c.above << " threshold " << c.threshold
                                        << " mask " << int(c.mask));
        TDIBBox box;
        auto im = Plain(40, 3, kWhite, Grey(7));
        auto mask = MakeMask(40, 3, [&](int32_t, int32_t) { return c.mask; });
        if (c.above)
            box.RuleWipeAbove(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), c.threshold);
        else
            box.RuleWipeBelow(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), c.threshold);
        ExpectEach(*im.dst, [&](int32_t, int32_t) { return c.showsSrc ? kWhite : Grey(7); });
    }
}

TEST(RuleWipe, MaskIsReadFromItsTopLeftWithItsOwnStride) {
    // A mask wider and taller than the area (its stride is not the area's):
    // pixel (x, y) follows the mask byte at (x, y) counted from its top-left.
    TDIBBox box;
    box.CreateScreen(37, 11);
    FillUnit(*box.Screen, kOld);
    auto src = MakePattern(37, 11, 24, 0xAA);
    auto bg = MakePattern(37, 11, 24, 0xBB);
    // The largest byte inside the 37x11 area is 36 + 10 * 10 = 136, so no value wraps.
    auto mask = MakeMask(45, 20, [](int32_t x, int32_t y) { return x + 10 * y; });
    // A stride different from the area's width makes a read with the wrong stride land on wrong
    // bytes.
    ASSERT_NE(mask->Stride, 37);
    // With threshold 50, (5, 4) has byte 45 and shows src, while (0, 5) has byte 50 and shows bg.
    box.RuleWipeBelow(nullptr, src.get(), bg.get(), mask.get(), 50);
    ExpectEach(*box.Screen, [](int32_t x, int32_t y) {
        return PatternColour(x, y, x + 10 * y < 50 ? 0xAA : 0xBB);
    });
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 0, 37, 11}));
    box.RuleWipeAbove(nullptr, src.get(), bg.get(), mask.get(), 50);
    ExpectEach(*box.Screen, [](int32_t x, int32_t y) {
        return PatternColour(x, y, x + 10 * y > 50 ? 0xAA : 0xBB);
    });
}

TEST(RuleWipe, SourceSmallerThanTheTargetDrivesOnlyItsArea) {
    TDIBBox box;
    auto dst = MakeUnit(50, 8, 24);
    FillUnit(*dst, kOld);
    auto src = MakeUnit(34, 5, 24);
    FillUnit(*src, kWhite);
    auto bg = MakeUnit(50, 8, 24);
    FillUnit(*bg, kBlack);
    auto mask = MakeMask(34, 5, [](int32_t x, int32_t) { return x < 20 ? 0 : 255; });
    // The area is the 34x5 source. Threshold 1 shows src where the mask byte is 0 and bg where it
    // is 255; the target outside the area keeps kOld.
    box.RuleWipeBelow(dst.get(), src.get(), bg.get(), mask.get(), 1);
    ExpectEach(*dst, [](int32_t x, int32_t y) {
        if (x >= 34 || y >= 5)
            return kOld;
        return x < 20 ? kWhite : kBlack;
    });
}

TEST(RuleBlend, OffsetsClampTheOpacity) {
    TDIBBox box;
    // Mask bytes run from 0 up to 63 * 4 + 2 = 254 across the image.
    auto mask = MakeMask(64, 3, [](int32_t x, int32_t y) { return (x * 4 + y) & 255; });
    for (int32_t offset : {-300, -255, -40, 0, 77, 255, 300}) {
        SCOPED_TRACE(offset);
        for (int variant = 0; variant < 2; ++variant) {
            auto im = Plain(64, 3, Grey(240), Grey(16));
            if (variant == 0)
                box.RuleBlend(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), offset, 0);
            else
                box.RuleBlend2(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), offset, 9);
            ExpectEach(*im.dst, [&](int32_t x, int32_t y) {
                // Opacity per pixel is mask + offset held to 0..255. For example, at (10, 1) the
                // mask is 41, so offset -40 gives 1, 300 gives 255, and -300 gives 0.
                const int c = std::clamp(((x * 4 + y) & 255) + offset, 0, 255);
                return Mix(box, Grey(240), Grey(16), c);
            });
        }
    }
}

TEST(RuleBlend, EndsOfTheRange) {
    // Offset -300 shows bg everywhere, 300 src everywhere; at offset 0 a mask
    // byte 255 shows src and 0 shows bg.
    TDIBBox box;
    // Alternate columns carry mask 0 and 255.
    auto mask = MakeMask(33, 2, [](int32_t x, int32_t) { return x % 2 ? 255 : 0; });
    auto src = MakePattern(33, 2, 24, 0x10);
    auto bg = MakePattern(33, 2, 24, 0x20);
    auto dst = MakeUnit(33, 2, 24);
    box.RuleBlend(dst.get(), src.get(), bg.get(), mask.get(), -300, 0);
    ExpectEach(*dst, [](int32_t x, int32_t y) { return PatternColour(x, y, 0x20); });
    box.RuleBlend(dst.get(), src.get(), bg.get(), mask.get(), 300, 0);
    ExpectEach(*dst, [](int32_t x, int32_t y) { return PatternColour(x, y, 0x10); });
    box.RuleBlend(dst.get(), src.get(), bg.get(), mask.get(), 0, 0);
    ExpectEach(*dst, [](int32_t x, int32_t y) { return PatternColour(x, y, x % 2 ? 0x10 : 0x20); });
}

TEST(RuleOperations, MissingOrSmallMaskOrBackgroundDrawsNothing) {
    TDIBBox box;
    auto im = Plain(40, 6, kWhite, kBlack);
    auto full = MakeMask(40, 6, [](int32_t, int32_t) { return 0; });
    auto narrow = MakeMask(39, 6, [](int32_t, int32_t) { return 0; });
    auto short_ = MakeMask(40, 5, [](int32_t, int32_t) { return 0; });
    auto smallBg = MakeUnit(40, 5, 24);
    const auto before = Snapshot(*im.dst);
    // Each operation is chosen so that a full mask would change every pixel: threshold 300 below
    // shows src everywhere, 0xFFFFFFFF above shows the black bg everywhere, and offset 255 blends
    // fully to src.
    for (int op = 0; op < 3; ++op) {
        auto run = [&](TDIBUnit* bg, TDIBUnit* mask) {
            if (op == 0)
                box.RuleWipeBelow(im.dst.get(), im.src.get(), bg, mask, 300);
            else if (op == 1)
                box.RuleWipeAbove(im.dst.get(), im.src.get(), bg, mask, 0xFFFFFFFF);
            else
                box.RuleBlend(im.dst.get(), im.src.get(), bg, mask, 255, 0);
        };
        // In order: no mask, a mask one column narrow, a mask one row short, and a background one
        // row short.
        run(im.bg.get(), nullptr);
        run(im.bg.get(), narrow.get());
        run(im.bg.get(), short_.get());
        run(smallBg.get(), full.get());
        EXPECT_EQ(Snapshot(*im.dst), before) << op;
    }
    // The full-size mask does draw.
    box.RuleBlend(im.dst.get(), im.src.get(), im.bg.get(), full.get(), 255, 0);
    EXPECT_NE(Snapshot(*im.dst), before);
}

TEST(RuleOperations, DeeperImagesWalkPixelByPixel) {
    // A 32-bit target keeps its fourth byte; the blend is the table's.
    TDIBBox box;
    // The target is 32-bit, so these calls take the per-pixel path and must keep each 0x77 fourth
    // byte.
    auto im = Plain(20, 2, Grey(200), Grey(50), 32);
    // Mask bytes go up to 19 * 12 = 228, so none wraps.
    auto mask = MakeMask(20, 2, [](int32_t x, int32_t) { return x * 12; });
    box.RuleBlend(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), 0, 0);
    ExpectEach(*im.dst, [&](int32_t x, int32_t) { return Mix(box, Grey(200), Grey(50), x * 12); });
    box.RuleWipeBelow(im.dst.get(), im.src.get(), im.bg.get(), mask.get(), 100);
    // Threshold 100 shows src through x = 8 (byte 96) and bg from x = 9 (byte 108).
    ExpectEach(*im.dst, [&](int32_t x, int32_t) { return x * 12 < 100 ? Grey(200) : Grey(50); });
    for (int32_t x = 0; x < 20; ++x)
        ASSERT_EQ(FourthAt(*im.dst, x, 0), 0x77);
}

// ---- DrawAlpha

namespace {

// A 32-bit overlay with alpha bytes: colour from the pattern, alpha from f.
template <class F> std::unique_ptr<TDIBUnit> MakeOverlay(int32_t w, int32_t h, F alpha) {
    // The colour comes from pattern 0xE0 and the alpha from f cut to its low byte. HasAlpha and
    // AlphaBytes are set by hand on top of the 32-bit pattern.
    auto o = MakePattern(w, h, 32, 0xE0);
    o->HasAlpha = true;
    o->AlphaBytes = 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            At(*o, x, y)[3] = static_cast<uint8_t>(alpha(x, y));
    return o;
}

} // namespace

TEST(DrawAlpha, BlendsByTheOverlaysOwnAlpha) {
    TDIBBox box;
    auto dst = MakeUnit(70, 4, 24);
    FillUnit(*dst, kOld);
    auto bg = MakePattern(70, 4, 24, 0x30);
    // The cast keeps the low byte, which the & 255 in the expectation matches. For example, (5, 1)
    // gives 185 + 101 = 286, which becomes alpha 30.
    auto overlay = MakeOverlay(70, 4, [](int32_t x, int32_t y) { return x * 37 + y * 101; });
    box.DrawAlpha(dst.get(), bg.get(), overlay.get(), 0, 0);
    ExpectEach(*dst, [&](int32_t x, int32_t y) {
        return Mix(box, PatternColour(x, y, 0xE0), PatternColour(x, y, 0x30),
                   (x * 37 + y * 101) & 255);
    });
}

TEST(DrawAlpha, ZeroAlphaCopiesTheBackgroundOverTheOverlaysArea) {
    TDIBBox box;
    auto dst = MakeUnit(50, 10, 24);
    FillUnit(*dst, kOld);
    auto bg = MakePattern(50, 10, 24, 0x44);
    auto overlay = MakeOverlay(40, 4, [](int32_t, int32_t) { return 0; });
    // The 40x4 overlay at (6, 3) covers columns 6..45 and rows 3..6. Alpha 0 puts the background
    // there, read at those target coordinates.
    box.DrawAlpha(dst.get(), bg.get(), overlay.get(), 6, 3);
    ExpectEach(*dst, [](int32_t x, int32_t y) {
        const bool in = x >= 6 && x < 46 && y >= 3 && y < 7;
        return in ? PatternColour(x, y, 0x44) : kOld;
    });
}

TEST(DrawAlpha, ClipsAgainstTheBackgroundAndGrowsTheScreensDirtyRect) {
    TDIBBox box;
    box.CreateScreen(30, 12);
    FillUnit(*box.Screen, kOld);
    auto store = MakePattern(30, 12, 24, 0x55);
    auto overlay = MakeOverlay(10, 5, [](int32_t, int32_t) { return 255; });
    // Placed at (-4, 9): overlay columns 4..9, rows 0..2 over (0, 9)..(5, 11).
    box.DrawAlpha(nullptr, store.get(), overlay.get(), -4, 9);
    ExpectEach(*box.Screen, [](int32_t x, int32_t y) {
        return x < 6 && y >= 9 ? PatternColour(x + 4, y - 9, 0xE0) : kOld;
    });
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 9, 6, 12}));
    // The placement is not stored in the background, and its dirty rectangle stays empty.
    EXPECT_EQ(store->DstRect, TRect{}); // the placement is a value: no unit keeps it
    EXPECT_EQ(store->DirtyRect, kEmptyDirty);
}

TEST(DrawAlpha, InPlaceWhenTargetAndBackgroundAreOne) {
    TDIBBox box;
    box.CreateScreen(40, 3);
    FillUnit(*box.Screen, Grey(60));
    auto overlay = MakeOverlay(40, 3, [](int32_t x, int32_t) { return x * 6; });
    // With both target and background null, the screen is read and written in place.
    box.DrawAlpha(nullptr, nullptr, overlay.get(), 0, 0);
    ExpectEach(*box.Screen, [&](int32_t x, int32_t y) {
        return Mix(box, PatternColour(x, y, 0xE0), Grey(60), x * 6);
    });
}

TEST(DrawAlpha, RefusesWhatDoesNotFit) {
    TDIBBox box;
    box.CreateScreen(20, 6);
    auto dst = MakeUnit(20, 6, 24);
    FillUnit(*dst, kOld);
    const auto before = Snapshot(*dst);
    auto bg = MakePattern(20, 6, 24, 0x66);
    auto overlay = MakeOverlay(20, 6, [](int32_t, int32_t) { return 255; });
    auto flat = MakePattern(20, 6, 24, 0x77); // 24-bit overlay
    auto wide = MakePattern(21, 6, 24, 0x66);
    auto tall = MakePattern(20, 7, 24, 0x66);
    // Each call below is refused in turn: a 24-bit overlay, a background one column wider, one row
    // taller, the overlay as its own background, and a placement at x = 20 past the right edge.
    box.DrawAlpha(dst.get(), bg.get(), flat.get(), 0, 0);
    box.DrawAlpha(dst.get(), wide.get(), overlay.get(), 0, 0);
    box.DrawAlpha(dst.get(), tall.get(), overlay.get(), 0, 0);
    box.DrawAlpha(dst.get(), overlay.get(), overlay.get(), 0, 0);
    box.DrawAlpha(dst.get(), bg.get(), overlay.get(), 20, 0);
    EXPECT_EQ(Snapshot(*dst), before);
    box.DrawAlpha(dst.get(), bg.get(), overlay.get(), 0, 0);
    // The same overlay with a fitting background does draw, so the unchanged snapshot above means
    // refusal.
    EXPECT_NE(Snapshot(*dst), before);
}
