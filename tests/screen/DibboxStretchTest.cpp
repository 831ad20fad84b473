/*
 * Tests nearest-pixel stretching. GatherRow24 gathers 3-byte pixels from a row at given byte
 * offsets. StretchRect copies a part of the source, whose rows are counted from the source's
 * bottom, onto an area of the target by picking pixel (i * sw / dw, j * sh / dh). PlaceStretch
 * refuses any part or area that does not lie wholly inside its image, and StretchRect then leaves
 * the target unchanged. DrawScaled is compared byte for byte, including the dirty rectangle, with
 * Draw of a CreateScaled copy.
 */
#include "ScreenFixtures.h"

#include "screen/PixelRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const TBgr kBackground{0x11, 0x22, 0x33};

// ---- The gathering row

// Pixels gathered from a row that ends where its block ends: the last pixel
// and those next to it read nothing past the row, and the target gets three
// bytes a pixel, nothing past its last.
TEST(GatherRow24, ReadsAndWritesNothingPastTheRows) {
    constexpr int32_t kPixels = 5;
    auto row = std::make_unique<uint8_t[]>(kPixels * 3);
    for (int32_t i = 0; i < kPixels * 3; ++i)
        row[i] = static_cast<uint8_t>(0x10 + i);
    // The offsets are byte positions 3 apart. Offset 12 is the last pixel of the 15-byte row, and
    // it is repeated so that reads at the row's end are exercised.
    const int32_t from[] = {0, 3, 3, 9, 12, 12, 12};
    constexpr int32_t kCount = 7;
    auto out = std::make_unique<uint8_t[]>(kCount * 3);
    // The last argument is the row length in bytes, which bounds every read.
    GatherRow24(out.get(), row.get(), from, kCount, kPixels * 3);
    for (int32_t i = 0; i < kCount; ++i)
        for (int32_t b = 0; b < 3; ++b)
            ASSERT_EQ(out[i * 3 + b], row[from[i] + b]) << i << "," << b;
}

// ---- StretchRect

// Every pixel of the area takes the part's pixel at (i * sw / dw, j * sh /
// dh); the part's rows are counted from the source's bottom.
TEST(StretchRect, ReplicatesThePartCountedFromTheBottom) {
    TDIBBox box;
    auto src = MakePattern(6, 5, 24, 0x41);
    auto dst = MakeUnit(12, 10, 24);
    FillUnit(*dst, kBackground);
    // Columns 1-3 and, with the bottom edge one row above the bottom row,
    // rows 2-3 counted from the top, over the 7 x 5 area at (2, 3).
    box.StretchRect(dst.get(), 2, 3, 7, 5, src.get(), 1, 1, 3, 2);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool in = x >= 2 && x < 9 && y >= 3 && y < 8;
            const TBgr want =
                in ? PatternColour(1 + (x - 2) * 3 / 7, 2 + (y - 3) * 2 / 5, 0x41) : kBackground;
            ASSERT_EQ(ColourAt(*dst, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(dst->DirtyRect, kEmptyDirty) << "only the back buffer keeps a dirty rectangle";
}

TEST(StretchRect, ShrinksByTakingEveryNthPixel) {
    TDIBBox box;
    auto src = MakePattern(8, 6, 24, 0x42);
    auto dst = MakeUnit(4, 3, 24);
    // Halving each side picks i * 8 / 4 = 2i, so every second pixel and row is taken.
    box.StretchRect(dst.get(), 0, 0, 4, 3, src.get(), 0, 0, 8, 6);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ASSERT_EQ(ColourAt(*dst, x, y), PatternColour(2 * x, 2 * y, 0x42)) << x << "," << y;
}

TEST(StretchRect, OntoTheScreenGrowsItsDirtyRectangleAndKeepsFourthBytes) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto src = MakePattern(10, 10, 32, 0x43, 0x77);
    // A 10x10 source onto 30x20 at (100, 200) dirties {100, 200, 130, 220}. The last pixel (129,
    // 219) maps to 29 * 10 / 30 = 9 and 19 * 10 / 20 = 9.
    box.StretchRect(nullptr, 100, 200, 30, 20, src.get(), 0, 0, 10, 10);
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{100, 200, 130, 220})) << "as Draw grows it";
    EXPECT_EQ(ColourAt(*box.Screen, 129, 219), PatternColour(9, 9, 0x43));

    auto dst = MakeUnit(4, 4, 32);
    FillUnit(*dst, kBackground, 0xC5);
    // The 2x2 part at the bottom covers source rows 8 and 9. Target (3, 3) picks part column 1 and
    // part row 1, which is source pixel (1, 9).
    box.StretchRect(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 2, 2);
    EXPECT_EQ(ColourAt(*dst, 3, 3), PatternColour(1, 9, 0x43));
    EXPECT_EQ(FourthAt(*dst, 3, 3), 0xC5);
    EXPECT_EQ(FourthAt(*dst, 0, 1), 0xC5) << "a repeated row keeps the target's fourth bytes";
}

struct RefusedStretch {
    const char* name;
    int32_t dx, dy, dw, dh, sx, sy, sw, sh;
};

class StretchRefusals : public ::testing::TestWithParam<RefusedStretch> {};

// A 6 x 5 source onto a 12 x 10 target: a part or an area that does not lie
// wholly inside its image draws nothing at all.
TEST_P(StretchRefusals, DrawNothing) {
    const RefusedStretch& c = GetParam();
    TDIBBox box;
    auto src = MakePattern(6, 5, 24, 0x44);
    auto dst = MakeUnit(12, 10, 24);
    FillUnit(*dst, kBackground);
    const auto before = Snapshot(*dst);
    // The static check refuses every case, and StretchRect then leaves every byte as it was.
    EXPECT_FALSE(TDIBBox::PlaceStretch(dst.get(), c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy,
                                       c.sw, c.sh));
    box.StretchRect(dst.get(), c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.sw, c.sh);
    EXPECT_EQ(Snapshot(*dst), before);
}

// Rows count from the bottom, so sy 2 with sh 4 reaches past the 5 rows. In HugeValues, sy + sh
// overflows 32 bits, and that case also expects refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchRefusals,
    ::testing::Values(RefusedStretch{"PartAboveTheTop", 0, 0, 4, 4, 0, 2, 2, 4},
                      RefusedStretch{"PartPastTheRight", 0, 0, 4, 4, 5, 0, 2, 2},
                      RefusedStretch{"PartBelowTheBottom", 0, 0, 4, 4, 0, -1, 2, 2},
                      RefusedStretch{"PartLeftOfTheSource", 0, 0, 4, 4, -1, 0, 2, 2},
                      RefusedStretch{"EmptyPart", 0, 0, 4, 4, 0, 0, 0, 2},
                      RefusedStretch{"FlippedPart", 0, 0, 4, 4, 2, 0, -2, 2},
                      RefusedStretch{"EmptyArea", 0, 0, 4, 0, 0, 0, 2, 2},
                      RefusedStretch{"AreaPastTheRight", 9, 0, 4, 4, 0, 0, 2, 2},
                      RefusedStretch{"AreaPastTheBottom", 0, 7, 4, 4, 0, 0, 2, 2},
                      RefusedStretch{"AreaLeftOfTheTarget", -1, 0, 4, 4, 0, 0, 2, 2},
                      RefusedStretch{"HugeValues", 0, 0, 4, 4, 0, 0x7FFFFFFF, 2, 0x7FFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StretchRect, RefusesTheSameImageAndPaletteImages) {
    TDIBBox box;
    auto unit = MakePattern(6, 6, 24, 0x45);
    const auto before = Snapshot(*unit);
    // The same image as source and target, and a palette source, are both refused.
    box.StretchRect(unit.get(), 0, 0, 6, 6, unit.get(), 0, 0, 3, 3);
    EXPECT_EQ(Snapshot(*unit), before);
    auto palette = MakeUnit(6, 6, 8);
    box.StretchRect(unit.get(), 0, 0, 6, 6, palette.get(), 0, 0, 3, 3);
    EXPECT_EQ(Snapshot(*unit), before);
}

// ---- DrawScaled

struct ScaledCase {
    const char* name;
    int32_t srcW, srcH, srcBits;
    bool hasAlpha;
    int32_t dstBits;
    int32_t x, y, w, h;
};

class DrawScaledCases : public ::testing::TestWithParam<ScaledCase> {};

// What DrawScaled draws is what Draw draws of the scaled copy, byte for byte,
// with the same dirty rectangle, wherever the copy lands.
TEST_P(DrawScaledCases, DrawsWhatTheScaledCopyDraws) {
    const ScaledCase& c = GetParam();
    // The pattern's fourth byte is 0x40. When hasAlpha is set, it is then replaced by a repeating
    // cycle of 0, 0x40 and 0xFF.
    auto src = MakePattern(c.srcW, c.srcH, c.srcBits, 0x51, 0x40);
    src->HasAlpha = c.hasAlpha;
    if (c.hasAlpha) // alphas 0, 0x40, 0xFF in turn, so every blend path shows
        for (int32_t y = 0; y < c.srcH; ++y)
            for (int32_t x = 0; x < c.srcW; ++x)
                At(*src, x, y)[3] = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 0x40 : 0xFF;

    TDIBBox viaCopy;
    TDIBBox direct;
    for (TDIBBox* box : {&viaCopy, &direct}) {
        box->CreateScreen(64, 48);
        FillUnit(*box->Screen, kBackground);
        // Resetting here makes the dirty rectangles compared at the end come only from the two
        // draws.
        box->Screen->ResetDirtyRect();
    }
    // CreateScaled builds the w x h reference copy that Draw then places.
    auto scaled = src->CreateScaled(c.w, c.h);
    viaCopy.Draw(nullptr, scaled.get(), c.x, c.y);
    direct.DrawScaled(nullptr, src.get(), c.x, c.y, c.w, c.h);
    EXPECT_EQ(Snapshot(*direct.Screen), Snapshot(*viaCopy.Screen));
    EXPECT_EQ(direct.Screen->DirtyRect, viaCopy.Screen->DirtyRect);

    // The same onto an image of the target depth.
    auto a = MakeUnit(64, 48, c.dstBits);
    auto b = MakeUnit(64, 48, c.dstBits);
    // Both targets start with fourth byte 0x99, so any difference in how the fourth byte is
    // treated shows.
    FillUnit(*a, kBackground, 0x99);
    FillUnit(*b, kBackground, 0x99);
    viaCopy.Draw(a.get(), scaled.get(), c.x, c.y);
    direct.DrawScaled(b.get(), src.get(), c.x, c.y, c.w, c.h);
    EXPECT_EQ(Snapshot(*b), Snapshot(*a));
}

// The cases clip past each edge and blend with alpha. They convert between 3 and 4 bytes a pixel,
// send palette images to both depths, and include placements that lie outside or have zero or
// over-large sizes. In every case both paths must agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawScaledCases,
    ::testing::Values(ScaledCase{"EnlargedInside", 5, 4, 24, false, 24, 3, 2, 17, 13},
                      ScaledCase{"EnlargedPastEveryEdge", 9, 7, 24, false, 24, -20, -15, 100, 80},
                      ScaledCase{"Shrunk", 30, 20, 24, false, 24, 1, 1, 7, 6},
                      ScaledCase{"OneRowHigh", 12, 1, 24, false, 24, 0, 10, 30, 3},
                      ScaledCase{"CutAtTheRightAndBottom", 8, 8, 24, false, 24, 50, 40, 33, 21},
                      ScaledCase{"WithAlpha", 7, 5, 32, true, 24, -3, 4, 40, 27},
                      ScaledCase{"WithAlphaOntoFourBytes", 7, 5, 32, true, 32, 2, 2, 20, 20},
                      ScaledCase{"FourBytesWithoutAlpha", 6, 6, 32, false, 32, 0, 0, 13, 11},
                      ScaledCase{"ConvertedDepth", 6, 6, 24, false, 32, 4, 4, 19, 9},
                      ScaledCase{"ThreeFromFour", 6, 6, 32, false, 24, 4, 4, 19, 9},
                      ScaledCase{"PaletteOntoItsOwnDepth", 6, 6, 8, false, 8, 1, 1, 20, 20},
                      ScaledCase{"PaletteOntoColour", 6, 6, 8, false, 24, 1, 1, 20, 20},
                      ScaledCase{"Outside", 6, 6, 24, false, 24, 64, 0, 20, 20},
                      ScaledCase{"EmptySize", 6, 6, 24, false, 24, 0, 0, 0, 20},
                      ScaledCase{"BeyondTheSizeLimit", 6, 6, 24, false, 24, 0, 0, 20000, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawScaled, RefusesTheSameImage) {
    TDIBBox box;
    auto unit = MakePattern(6, 6, 24, 0x52);
    const auto before = Snapshot(*unit);
    // Enlarging an image onto itself is refused, and its bytes stay unchanged.
    box.DrawScaled(unit.get(), unit.get(), 0, 0, 12, 12);
    EXPECT_EQ(Snapshot(*unit), before);
}

} // namespace
