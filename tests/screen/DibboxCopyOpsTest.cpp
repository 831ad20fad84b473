/*
 * Checks TDIBBox's copy and pixel-effect operations against small images built by the screen
 * fixtures. Most tests build a patterned source with MakePattern, or a target filled with
 * kBackground and a fourth-byte marker. They run one operation and then compare each pixel with
 * PatternColour at the source coordinate it should have come from. A null target or source stands
 * for the box's screen, which exists only after CreateScreen. Some operations grow the screen's
 * DirtyRect when they reach it through null, while explicit targets keep kEmptyDirty. Refused
 * calls are checked by comparing a Snapshot taken before and after.
 */
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

namespace {

// Background for targets, so untouched pixels can be told apart from copied ones. TBgr lists blue
// first, then green, then red.
const TBgr kBackground{0x11, 0x22, 0x33};

// ---- CopyRect

TEST(CopyRect, CopiesAreaWithDepthConversion) {
    TDIBBox box;
    auto src = MakePattern(10, 8, 24, 0x21);
    auto dst = MakeUnit(12, 10, 32);
    FillUnit(*dst, kBackground, 0xC3);
    // The area is x 3, y 1, width 4, height 2, placed at (1, 2). So target pixel (x, y) for x 1..4
    // and y 2..3 comes from source (x - 1 + 3, y - 2 + 1) = (x + 2, y - 1), as the loop below
    // expects.
    box.CopyRect(dst.get(), 1, 2, src.get(), {3, 1, 4, 2}); // x, y, width, height
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            bool in = x >= 1 && x < 5 && y >= 2 && y < 4;
            ASSERT_EQ(ColourAt(*dst, x, y), in ? PatternColour(x + 2, y - 1, 0x21) : kBackground)
                << x << "," << y;
            ASSERT_EQ(FourthAt(*dst, x, y), 0xC3); // a 24-bit source has no fourth byte
        }
    // 4 from 4 carries the fourth byte.
    auto src32 = MakePattern(3, 3, 32, 0x22, 0x99);
    // Both images are 32-bit here, so the source's 0x99 replaces the target's 0xC3 marker.
    box.CopyRect(dst.get(), 0, 0, src32.get(), {0, 0, 3, 3});
    EXPECT_EQ(ColourAt(*dst, 2, 2), PatternColour(2, 2, 0x22));
    EXPECT_EQ(FourthAt(*dst, 2, 2), 0x99);
    // The target was given explicitly, so neither copy touched its dirty rectangle.
    EXPECT_EQ(dst->DirtyRect, kEmptyDirty);
}

// One clipping case: dx and dy are the screen position, area is the source rectangle, and dirty is
// the expected inclusive screen rectangle.
struct CopyRectCase {
    const char* name;
    int32_t dx, dy;
    TRect area; // x, y, width, height
    bool copies;
    TRect dirty; // inclusive, when copied
};

class CopyRectCases : public ::testing::TestWithParam<CopyRectCase> {};

// A 16x6 source onto the 800x600 screen.
TEST_P(CopyRectCases, ClipsRightAndBottomOnlyAndGrowsDirtyInclusive) {
    const CopyRectCase& c = GetParam();
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto src = MakePattern(16, 6, 24, 0x31);
    // A null target means the screen, which is why DirtyRect is expected to grow.
    box.CopyRect(nullptr, c.dx, c.dy, src.get(), c.area);
    // A refused call must leave the dirty rectangle empty and every byte of the freshly created,
    // all-zero screen untouched.
    if (!c.copies) {
        EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
        auto bytes = Snapshot(*box.Screen);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
        return;
    }
    EXPECT_EQ(box.Screen->DirtyRect, c.dirty);
    const TRect& d = c.dirty;
    // Each pixel inside the inclusive dirty rectangle maps back to source (x - dx + area.Left, y -
    // dy + area.Top).
    for (int32_t y = d.Top; y <= d.Bottom; ++y)
        for (int32_t x = d.Left; x <= d.Right; ++x)
            ASSERT_EQ(ColourAt(*box.Screen, x, y),
                      PatternColour(x - c.dx + c.area.Left, y - c.dy + c.area.Top, 0x31));
    // The pixel just past the dirty rectangle's right edge, and below on the next line the one
    // past its bottom edge, must still be black. This shows the copy did not spill beyond the
    // reported area.
    if (d.Right + 1 < 800) {
        EXPECT_EQ(ColourAt(*box.Screen, d.Right + 1, d.Top), TBgr{});
    }
    if (d.Bottom + 1 < 600) {
        EXPECT_EQ(ColourAt(*box.Screen, d.Left, d.Bottom + 1), TBgr{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRectCases,
    ::testing::Values(
        CopyRectCase{"Inside", 5, 7, {2, 1, 4, 3}, true, {5, 7, 8, 9}},
        CopyRectCase{"PastScreenRight", 790, 0, {0, 0, 16, 2}, true, {790, 0, 799, 1}},
        CopyRectCase{"PastScreenBottom", 0, 598, {0, 0, 3, 6}, true, {0, 598, 2, 599}},
        CopyRectCase{"PastSourceRight", 0, 0, {12, 0, 10, 1}, true, {0, 0, 3, 0}},
        CopyRectCase{"PastSourceBottom", 0, 0, {0, 4, 1, 10}, true, {0, 0, 0, 1}},
        CopyRectCase{"LeftOfScreen", -1, 0, {0, 0, 4, 4}, false, {}},
        CopyRectCase{"AboveScreen", 0, -1, {0, 0, 4, 4}, false, {}},
        CopyRectCase{"LeftOfSource", 0, 0, {-1, 0, 4, 4}, false, {}},
        CopyRectCase{"RightOfScreen", 800, 0, {0, 0, 4, 4}, false, {}},
        CopyRectCase{"RightOfSource", 0, 0, {16, 0, 4, 4}, false, {}},
        CopyRectCase{"ZeroWidth", 0, 0, {0, 0, 0, 4}, false, {}},
        CopyRectCase{"NegativeHeight", 0, 0, {0, 0, 4, -3}, false, {}},
        CopyRectCase{"HugeArea", 3, 3, {0, 0, 2147483647, 2147483647}, true, {3, 3, 18, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Several areas at once against one CopyRect after another: columns and
// strips taller than a block of rows, combs of columns that go together,
// areas cut at the edges or refused, overlapping ones, at equal and at
// different depths.
TEST(CopyAreas, CopiesAsCopyRectDoesAreaByArea) {
    // Each area is copied to the same coordinates it is taken from. The source is 66x68 and the
    // targets are 64x66, so some areas pass the target's edge while staying inside the source. The
    // list also holds refused areas, a duplicate ({40, 0, 1, 66} twice) and overlapping strips
    // ({62, 3, 3, 9} over 61 and 63).
    const TRect areas[] = {
        {3, 0, 1, 70},
        {5, 0, 1, 70},
        {7, 2, 4, 33},
        {60, 10, 9, 80},
        {6, 1, 5, 5},
        {-1, 0, 2, 2},
        {0, -1, 2, 2},
        {70, 0, 1, 1},
        {0, 0, 0, 9},
        {20, 31, 16, 1},
        {0, 64, 30, 3},
        {12, 0, 1, 100},
        // Combs of columns as the curtain copies them, one interleaved with
        // another, one cut at the right edge, and a pair of strips.
        {30, 0, 1, 66},
        {50, 0, 1, 66},
        {32, 0, 1, 66},
        {48, 0, 1, 66},
        {34, 0, 1, 66},
        {46, 0, 1, 66},
        {36, 0, 1, 66},
        {44, 0, 1, 66},
        {38, 0, 1, 66},
        {42, 0, 1, 66},
        {40, 0, 1, 66},
        {40, 0, 1, 66},
        {58, 3, 1, 9},
        {61, 3, 1, 9},
        {63, 3, 1, 9},
        {62, 3, 3, 9},
        {20, 40, 4, 7},
        {26, 40, 3, 7},
    };
    // All four pairs of 24- and 32-bit target and source depths.
    for (int32_t bits : {24, 32})
        for (int32_t srcBits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << srcBits << " onto " << bits);
            TDIBBox box;
            auto src = MakePattern(66, 68, srcBits, 0x41, 0x77);
            auto one = MakePattern(64, 66, bits, 0x12, 0x34);
            // One and all start as identical images, so any difference after the copies comes from
            // CopyRect versus CopyAreas.
            auto all = MakePattern(64, 66, bits, 0x12, 0x34);
            for (const TRect& a : areas)
                box.CopyRect(one.get(), a.Left, a.Top, src.get(), a);
            box.CopyAreas(all.get(), src.get(), areas);
            EXPECT_EQ(Snapshot(*all), Snapshot(*one));
        }
    // On the back buffer each area grows the dirty rectangle.
    TDIBBox one, all;
    auto src = MakePattern(66, 68, 24, 0x41);
    for (TDIBBox* box : {&one, &all}) {
        box->CreateScreen(64, 66);
        box->Screen->ResetDirtyRect();
    }
    for (const TRect& a : areas)
        one.CopyRect(nullptr, a.Left, a.Top, src.get(), a);
    // Through a null target, CopyAreas must grow the screen's dirty rectangle exactly as the
    // area-by-area CopyRect calls did (checked below).
    all.CopyAreas(nullptr, src.get(), areas);
    EXPECT_EQ(Snapshot(*all.Screen), Snapshot(*one.Screen));
    EXPECT_EQ(all.Screen->DirtyRect, one.Screen->DirtyRect);
    // The same image twice, or none, copies nothing.
    TDIBBox box;
    box.CreateScreen(8, 8);
    PaintPattern(*box.Screen, 1);
    const auto before = Snapshot(*box.Screen);
    // With a null target the screen is the destination, so passing the screen as source makes
    // source and target the same image.
    box.CopyAreas(nullptr, box.Screen.get(), areas);
    box.CopyAreas(nullptr, nullptr, areas);
    EXPECT_EQ(Snapshot(*box.Screen), before);
}

TEST(CopyRect, NeedsTwoDifferentImages) {
    TDIBBox box;
    box.CreateScreen(8, 8);
    PaintPattern(*box.Screen, 1);
    const auto before = Snapshot(*box.Screen);
    // The null source is refused and so is the screen onto itself. Since the dirty rectangle stays
    // empty, the refusal happens before any dirty update.
    box.CopyRect(nullptr, 1, 1, nullptr, {0, 0, 3, 3});
    box.CopyRect(nullptr, 1, 1, box.Screen.get(), {0, 0, 3, 3});
    EXPECT_EQ(Snapshot(*box.Screen), before);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

// ---- GrabRect

TEST(GrabRect, TakesTheAreaUnderTheImageAndGrowsTheSourcesDirty) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    PaintPattern(*box.Screen, 0x51);
    auto grab = MakeUnit(6, 4, 32);
    FillUnit(*grab, kBackground, 0xC3);
    // The grab image's own 6x4 size decides how much is taken from screen (3, 2), so grab pixel
    // (x, y) comes from screen (x + 3, y + 2).
    box.GrabRect(grab.get(), nullptr, {3, 2, 999, 999}); // only left and top count
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            ASSERT_EQ(ColourAt(*grab, x, y), PatternColour(x + 3, y + 2, 0x51));
            // The screen is 24-bit, so the 32-bit grab keeps its 0xC3 marker.
            ASSERT_EQ(FourthAt(*grab, x, y), 0xC3);
        }
    // The screen is the source here, yet its dirty rectangle grows: 3 + 6 = 9 and 2 + 4 = 6.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{3, 2, 9, 6}));
}

TEST(GrabRect, PartlyOutsideFillsOnlyTheCoveredPart) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    PaintPattern(*box.Screen, 0x52);
    auto grab = MakeUnit(6, 4, 24);
    FillUnit(*grab, kBackground);
    // Grabbing 6x4 at (-2, 8) from a 20x10 screen covers grab columns 2..5 (screen 0..3) and grab
    // rows 0..1 (screen 8..9).
    box.GrabRect(grab.get(), nullptr, {-2, 8, 0, 0});
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            bool in = x >= 2 && y < 2;
            ASSERT_EQ(ColourAt(*grab, x, y), in ? PatternColour(x - 2, y + 8, 0x52) : kBackground)
                << x << "," << y;
        }
    // The dirty rectangle is clipped to the covered part: left 0, right -2 + 6 = 4, bottom 8 + 4 =
    // 12 cut to 10.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 8, 4, 10}));

    // From another image: that image's dirty rectangle stays.
    auto other = MakePattern(20, 10, 24, 0x53);
    box.Screen->ResetDirtyRect();
    // The source is given explicitly, so neither its dirty rectangle nor the screen's changes.
    box.GrabRect(grab.get(), other.get(), {1, 1, 0, 0});
    EXPECT_EQ(ColourAt(*grab, 0, 0), PatternColour(1, 1, 0x53));
    EXPECT_EQ(other->DirtyRect, kEmptyDirty);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);

    // Grabbing the screen into itself does nothing.
    const auto before = Snapshot(*box.Screen);
    // Null grab and null source both mean the screen, so the call is refused.
    box.GrabRect(nullptr, nullptr, {1, 1, 0, 0});
    EXPECT_EQ(Snapshot(*box.Screen), before);
}

// ---- RestoreUnitArea

TEST(RestoreUnitArea, CopiesBackgroundUnderTheUnitsPlace) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    PaintPattern(*box.Screen, 0x61);
    auto bg = MakePattern(20, 10, 32, 0x62, 0x44);
    auto knob = MakePattern(6, 4, 24, 0x63); // its pixels are never read
    // Only the knob's 6x4 size and the place (17, 8) matter. On a 20x10 screen this clips to 3x2,
    // restored from the same coordinates in bg.
    box.RestoreUnitArea(nullptr, bg.get(), knob.get(), 17, 8);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            bool in = x >= 17 && y >= 8;
            ASSERT_EQ(ColourAt(*box.Screen, x, y), PatternColour(x, y, in ? 0x62 : 0x61));
        }
    // Right and bottom are one past the last restored pixel, clipped to the screen: 17 + 3 = 20
    // and 8 + 2 = 10.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{17, 8, 20, 10}));
}

TEST(RestoreUnitArea, KeepsTheFourthByteAndRefusesMismatches) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    auto dst = MakeUnit(20, 10, 32);
    FillUnit(*dst, kBackground, 0xC3);
    auto bg = MakePattern(20, 10, 32, 0x64, 0x44);
    auto knob = MakeUnit(2, 2, 24);
    // A 2x2 knob at (1, 1) restores pixels 1..2 by 1..2, so (2, 2) changes and (3, 3) keeps the
    // background.
    box.RestoreUnitArea(dst.get(), bg.get(), knob.get(), 1, 1);
    EXPECT_EQ(ColourAt(*dst, 2, 2), PatternColour(2, 2, 0x64));
    // Unlike a 32-to-32 CopyRect, the 0x44 fourth byte of bg does not reach the target.
    EXPECT_EQ(FourthAt(*dst, 2, 2), 0xC3);
    EXPECT_EQ(ColourAt(*dst, 3, 3), kBackground);
    EXPECT_EQ(dst->DirtyRect, kEmptyDirty);

    const auto before = Snapshot(*dst);
    auto narrow = MakePattern(19, 10, 24, 0x65);
    auto low = MakePattern(20, 9, 24, 0x65);
    // Each of these is refused: a background narrower or shorter than the target, bg passed as its
    // own knob, and a place at x 20, the target's width.
    box.RestoreUnitArea(dst.get(), narrow.get(), knob.get(), 1, 1);
    box.RestoreUnitArea(dst.get(), low.get(), knob.get(), 1, 1);
    box.RestoreUnitArea(dst.get(), bg.get(), bg.get(), 1, 1);
    box.RestoreUnitArea(dst.get(), bg.get(), knob.get(), 20, 1);
    EXPECT_EQ(Snapshot(*dst), before);
}

// ---- Half brightness

TEST(DrawHalfBright, HalvesEveryColourByte) {
    TDIBBox box;
    box.CreateScreen(10, 8);
    FillUnit(*box.Screen, kBackground);
    auto src = MakeUnit(4, 3, 32);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            uint8_t* p = At(*src, x, y);
            p[0] = static_cast<uint8_t>(255 - x);
            p[1] = static_cast<uint8_t>(1 + 2 * y);
            p[2] = static_cast<uint8_t>(128 + x + y);
            p[3] = 0x80;
        }
    // With HasAlpha cleared, the 0x80 fourth bytes are expected to play no part and only plain
    // halving shows.
    src->HasAlpha = false;
    // A 4x3 image at (7, -1) on a 10x8 screen covers columns 7..9 and rows 0..1, taken from source
    // rows 1..2. Dirty right and bottom are one past that: 10 and 2.
    box.DrawHalfBright(nullptr, src.get(), 7, -1);
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{7, 0, 10, 2}));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            bool in = x >= 7 && y < 2;
            const uint8_t* s = in ? At(*src, x - 7, y + 1) : nullptr;
            TBgr want =
                in ? TBgr{uint8_t(s[0] >> 1), uint8_t(s[1] >> 1), uint8_t(s[2] >> 1)} : kBackground;
            ASSERT_EQ(ColourAt(*box.Screen, x, y), want) << x << "," << y;
        }
}

TEST(DrawHalfBright, KeepsTheFourthByteOfADeepTarget) {
    TDIBBox box;
    auto dst = MakeUnit(3, 3, 32);
    FillUnit(*dst, {}, 0xC3);
    auto src = MakeUnit(3, 3, 24);
    FillUnit(*src, {255, 1, 100});
    box.DrawHalfBright(dst.get(), src.get(), 0, 0);
    // 255, 1 and 100 halve to 127, 0 and 50. The 24-bit source leaves the 32-bit target's fourth
    // byte alone.
    EXPECT_EQ(ColourAt(*dst, 1, 1), (TBgr{127, 0, 50}));
    EXPECT_EQ(FourthAt(*dst, 1, 1), 0xC3);
    const auto before = Snapshot(*dst);
    // Source and target are the same image, so nothing is drawn.
    box.DrawHalfBright(dst.get(), dst.get(), 0, 0);
    EXPECT_EQ(Snapshot(*dst), before);
}

TEST(DrawHalfBrightRect, HalvesExactlyTheInclusiveRectangle) {
    TDIBBox box;
    box.CreateScreen(30, 30);
    FillUnit(*box.Screen, kBackground);
    auto src = MakePattern(30, 30, 24, 0xF1);
    // The rectangle is inclusive: 10..19 by 10..19 is 10 x 10 = 100 pixels, each halved from the
    // same source coordinates.
    box.DrawHalfBrightRect(nullptr, src.get(), {10, 10, 19, 19});
    int halved = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            TBgr c = ColourAt(*box.Screen, x, y);
            if (x >= 10 && x <= 19 && y >= 10 && y <= 19) {
                TBgr p = PatternColour(x, y, 0xF1);
                ASSERT_EQ(c, (TBgr{uint8_t(p.B >> 1), uint8_t(p.G >> 1), uint8_t(p.R >> 1)}));
                ++halved;
            } else {
                ASSERT_EQ(c, kBackground) << x << "," << y;
            }
        }
    EXPECT_EQ(halved, 100);
    // Right and bottom are one past the last halved pixel, 19 + 1 = 20.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{10, 10, 20, 20}));
}

TEST(DrawHalfBrightRect, ARectanglePastTheEdgeDrawsNothing) {
    TDIBBox box;
    box.CreateScreen(30, 30);
    auto src = MakePattern(30, 30, 24, 0xF2);
    // Right and bottom 29 name the screen's last pixel, so this still draws, and the corner pixel
    // is checked below.
    box.DrawHalfBrightRect(nullptr, src.get(), {10, 10, 29, 29});
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{10, 10, 30, 30}));
    EXPECT_EQ(ColourAt(*box.Screen, 29, 29), (TBgr{14, 14, 0x79}));
    box.Screen->ResetDirtyRect();
    box.Screen->Clear();
    // A right or bottom of 30, one past the 30-pixel screen, refuses the whole call instead of
    // clipping it. Null source with null target draws nothing either.
    box.DrawHalfBrightRect(nullptr, src.get(), {10, 10, 30, 20});
    box.DrawHalfBrightRect(nullptr, src.get(), {10, 10, 20, 30});
    box.DrawHalfBrightRect(nullptr, nullptr, {1, 1, 2, 2});
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    auto bytes = Snapshot(*box.Screen);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

// ---- Fill and Negative

// Rows padded and the block's spare row: Fill must stay on the pixels.
void ExpectFilledPixelsOnly(TDIBUnit& u, const std::vector<uint8_t>& pixel) {
    const size_t bpp = pixel.size();
    for (int32_t y = 0; y < u.Height; ++y) {
        const uint8_t* row = u.Bits + static_cast<size_t>(y) * u.Stride;
        for (int32_t i = 0; i < u.Stride; ++i) {
            size_t x = static_cast<size_t>(i) / bpp;
            uint8_t want = x < static_cast<size_t>(u.Width) ? pixel[i % bpp] : 0xEE;
            ASSERT_EQ(row[i], want) << "row " << y << " byte " << i;
        }
    }
    // Bytes after the last row, up to BlockSize, must also keep 0xEE.
    for (size_t i = static_cast<size_t>(u.Stride) * u.Height; i < u.BlockSize(); ++i)
        ASSERT_EQ(u.Bits[i], 0xEE) << "slack byte " << i;
}

struct FillCase {
    const char* name;
    int32_t bits;
    std::vector<uint8_t> pixel; // what each pixel's own bytes become
};

class FillDepths : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillDepths, TouchesOnlyEachPixelsOwnBytes) {
    const FillCase& c = GetParam();
    TDIBBox box;
    auto u = MakeUnit(5, 3, c.bits);
    std::fill(u->Bits, u->Bits + u->BlockSize(), uint8_t{0xEE});
    // Red 0x30, green 0x20, blue 0x10 land in memory blue first. At 32 bits the fourth byte
    // becomes 0, and at 16 and 8 bits only the first two bytes or the first byte of that order are
    // written.
    box.Fill(u.get(), 0x30, 0x20, 0x10); // red, green, blue
    ExpectFilledPixelsOnly(*u, c.pixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillDepths,
                         ::testing::Values(FillCase{"Bits24", 24, {0x10, 0x20, 0x30}},
                                           FillCase{"Bits32", 32, {0x10, 0x20, 0x30, 0x00}},
                                           FillCase{"Bits16", 16, {0x10, 0x20}},
                                           FillCase{"Bits8", 8, {0x10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fill, NullIsTheScreenAndDirtyStays) {
    TDIBBox box;
    box.CreateScreen(4, 4);
    // Red 1, green 2, blue 3 read back as TBgr {3, 2, 1}. Fill leaves the screen's dirty rectangle
    // empty even through null.
    box.Fill(nullptr, 1, 2, 3);
    EXPECT_EQ(ColourAt(*box.Screen, 3, 3), (TBgr{3, 2, 1}));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

TEST(Negative, InvertsColoursKeepsTheFourthByteAndUndoesItself) {
    TDIBBox box;
    box.CreateScreen(6, 5);
    PaintPattern(*box.Screen, 0x0F);
    // Each colour byte becomes 255 minus itself, so a second Negative restores the pattern
    // exactly.
    box.Negative(nullptr);
    EXPECT_EQ(ColourAt(*box.Screen, 2, 3), (TBgr{253, 252, 0xF0}));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    box.Negative(nullptr);
    auto again = MakePattern(6, 5, 24, 0x0F);
    EXPECT_EQ(Snapshot(*box.Screen), Snapshot(*again));

    auto deep = MakePattern(3, 2, 32, 0x40, 0x12);
    box.Negative(deep.get());
    EXPECT_EQ(ColourAt(*deep, 1, 1), (TBgr{254, 254, 0xBF}));
    // At 32 bits the fourth byte is not inverted.
    EXPECT_EQ(FourthAt(*deep, 1, 1), 0x12);
}

// ---- DrawHLine

TEST(DrawHLine, WritesTheColourRightwards) {
    TDIBBox box;
    box.CreateScreen(10, 4);
    FillUnit(*box.Screen, kBackground);
    // The arguments are x 2, row 1, length 5. The colour's low byte is blue, so 0xFFFF00 gives
    // blue 0, green 255, red 255.
    box.DrawHLine(nullptr, 2, 1, 5, 0xFFFF00);
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(ColourAt(*box.Screen, x, 1),
                  ((x >= 2 && x < 7) ? TBgr{0, 255, 255} : kBackground));
    EXPECT_EQ(ColourAt(*box.Screen, 3, 0), kBackground);
    EXPECT_EQ(ColourAt(*box.Screen, 3, 2), kBackground);
    // The dirty rectangle is inclusive: 5 pixels from column 2 end at column 6, one past the last
    // drawn pixel, on row 1.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{2, 1, 6, 1}));

    // Given explicitly, the screen's dirty rectangle stays.
    box.Screen->ResetDirtyRect();
    // 0x123456 gives blue 0x56 and red 0x12. Naming the screen explicitly leaves its dirty
    // rectangle alone.
    box.DrawHLine(box.Screen.get(), 0, 3, 2, 0x123456);
    EXPECT_EQ(ColourAt(*box.Screen, 1, 3), (TBgr{0x56, 0x34, 0x12}));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

TEST(DrawHLine, StopsAtTheRightEdge) {
    TDIBBox box;
    auto u = MakeUnit(10, 3, 32);
    FillUnit(*u, kBackground, 0xC3);
    // A length of 10 from column 7 is cut at the 10-pixel width, so only columns 7..9 change and
    // the 0xC3 fourth bytes stay.
    box.DrawHLine(u.get(), 7, 1, 10, 0x0000FF);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            ASSERT_EQ(ColourAt(*u, x, y), ((y == 1 && x >= 7) ? TBgr{255, 0, 0} : kBackground));
            ASSERT_EQ(FourthAt(*u, x, y), 0xC3);
        }
    const auto before = Snapshot(*u);
    // Refused: negative x, x at the width, the row at the height, zero length, and INT32_MAX start
    // and length, which must not overflow into a draw.
    box.DrawHLine(u.get(), -1, 1, 5, 0);
    box.DrawHLine(u.get(), 10, 1, 5, 0);
    box.DrawHLine(u.get(), 0, 3, 5, 0);
    box.DrawHLine(u.get(), 0, 1, 0, 0);
    box.DrawHLine(u.get(), 2147483647, 1, 2147483647, 0);
    EXPECT_EQ(Snapshot(*u), before);
}

// ---- ShiftRow

struct ShiftCase {
    // The offset may be any int32_t, including negative values.
    const char* name;
    int32_t offset;
    int32_t firstSource; // the source column that lands in column 0
};

class ShiftRowCases : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftRowCases, RotatesOneRow) {
    const ShiftCase& c = GetParam();
    TDIBBox box;
    auto src = MakePattern(8, 3, 24, 0x71);
    auto dst = MakeUnit(8, 3, 24);
    FillUnit(*dst, kBackground);
    // Row 1 of dst gets source column (x + offset) mod 8 for each column x. For example 17 mod 8 =
    // 1, -9 mod 8 = 7, and INT32_MIN is a multiple of 8, so it gives 0. Rows 0 and 2 must stay
    // background.
    box.ShiftRow(dst.get(), src.get(), 1, c.offset);
    for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(ColourAt(*dst, x, 1), PatternColour((c.firstSource + x) % 8, 1, 0x71)) << x;
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(ColourAt(*dst, x, 0), kBackground);
        EXPECT_EQ(ColourAt(*dst, x, 2), kBackground);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftRowCases,
                         ::testing::Values(ShiftCase{"None", 0, 0}, ShiftCase{"LeftByOne", 1, 1},
                                           ShiftCase{"RightByOne", -1, 7},
                                           ShiftCase{"WholeWidth", 8, 0},
                                           ShiftCase{"MoreThanWidth", 17, 1},
                                           ShiftCase{"MoreThanWidthBack", -9, 7},
                                           ShiftCase{"MostNegative", -2147483647 - 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShiftRow, ScreenWideExampleAndRefusals) {
    TDIBBox box;
    box.CreateScreen(800, 2);
    PaintPattern(*box.Screen, 0x72);
    auto dst = MakeUnit(800, 2, 24);
    // A null source is the screen. An offset of -1 puts screen column 799 into column 0, and 800
    // on an 800-wide row shifts nothing.
    box.ShiftRow(dst.get(), nullptr, 0, -1);
    EXPECT_EQ(ColourAt(*dst, 0, 0), PatternColour(799, 0, 0x72));
    EXPECT_EQ(ColourAt(*dst, 1, 0), PatternColour(0, 0, 0x72));
    box.ShiftRow(dst.get(), nullptr, 1, 800);
    EXPECT_EQ(ColourAt(*dst, 5, 1), PatternColour(5, 1, 0x72));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);

    const auto before = Snapshot(*dst);
    auto deep = MakePattern(800, 2, 32, 0x73);
    auto wide = MakePattern(801, 2, 24, 0x73);
    // Refused: a 32-bit source onto a 24-bit target, an 801-wide source, rows -1 and 2 of a 2-row
    // image, and an image shifted onto itself.
    box.ShiftRow(dst.get(), deep.get(), 0, 3);
    box.ShiftRow(dst.get(), wide.get(), 0, 3);
    box.ShiftRow(dst.get(), nullptr, -1, 3);
    box.ShiftRow(dst.get(), nullptr, 2, 3);
    box.ShiftRow(dst.get(), dst.get(), 0, 3);
    EXPECT_EQ(Snapshot(*dst), before);
}

TEST(ShiftRow, KeepsTheFourthByte) {
    TDIBBox box;
    auto src = MakePattern(4, 1, 32, 0x74, 0x01);
    auto dst = MakeUnit(4, 1, 32);
    FillUnit(*dst, {}, 0xC3);
    // The target's 0xC3 fourth byte survives a 32-to-32 shift.
    box.ShiftRow(dst.get(), src.get(), 0, 2);
    EXPECT_EQ(ColourAt(*dst, 0, 0), PatternColour(2, 0, 0x74));
    EXPECT_EQ(FourthAt(*dst, 0, 0), 0xC3);
}

// ---- Mosaic

// The expected block start of column x for block size n.
int32_t BlockStart(int32_t x, int32_t n) {
    // The first column block is n / 2 + 1 wide and starts at 0, and later blocks are n wide. For n
    // = 4 the first block is 3 wide, so columns 0..2 map to 0, 3..6 to 3 and 7..9 to 7. Rows
    // instead use plain blocks y / n * n.
    const int32_t first = n / 2 + 1;
    return x < first ? 0 : first + (x - first) / n * n;
}

struct MosaicCase {
    const char* name;
    int32_t w, h, n;
};

class MosaicCases : public ::testing::TestWithParam<MosaicCase> {};

TEST_P(MosaicCases, BlocksTakeTheirTopLeftCorner) {
    const MosaicCase& c = GetParam();
    TDIBBox box;
    auto src = MakePattern(c.w, c.h, 24, 0x81);
    auto dst = MakeUnit(c.w, c.h, 24);
    // Each pixel takes the source colour at its block's top-left corner. With n at INT32_MAX, n /
    // 2 + 1 still fits, so every pixel takes (0, 0).
    box.Mosaic(dst.get(), src.get(), c.n);
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x)
            ASSERT_EQ(ColourAt(*dst, x, y), PatternColour(BlockStart(x, c.n), y / c.n * c.n, 0x81))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, MosaicCases,
                         ::testing::Values(MosaicCase{"Two", 9, 5, 2},
                                           MosaicCase{"Four", 10, 10, 4},
                                           MosaicCase{"ThirtyThree", 80, 70, 33},
                                           MosaicCase{"LargerThanImage", 7, 5, 50},
                                           MosaicCase{"Huge", 7, 5, 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mosaic, ExampleBlocksOfFour) {
    TDIBBox box;
    auto src = MakePattern(10, 1, 24, 0x82);
    auto dst = MakeUnit(10, 1, 24);
    box.Mosaic(dst.get(), src.get(), 4);
    const int32_t want[10] = {0, 0, 0, 3, 3, 3, 3, 7, 7, 7};
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(ColourAt(*dst, x, 0), PatternColour(want[x], 0, 0x82)) << x;
}

TEST(Mosaic, RefusalsAndTheFourthByte) {
    TDIBBox box;
    box.CreateScreen(6, 6);
    PaintPattern(*box.Screen, 0x83);
    auto dst = MakeUnit(6, 6, 24);
    const auto before = Snapshot(*dst);
    // Refused: block sizes 1, 0 and -4, the screen onto itself through two nulls, and a 6x5 source
    // for a 6x6 target.
    box.Mosaic(dst.get(), nullptr, 1);
    box.Mosaic(dst.get(), nullptr, 0);
    box.Mosaic(dst.get(), nullptr, -4);
    box.Mosaic(nullptr, nullptr, 2);
    auto other = MakeUnit(6, 5, 24);
    box.Mosaic(dst.get(), other.get(), 2);
    EXPECT_EQ(Snapshot(*dst), before);
    // With n = 3 the first column block is 3 / 2 + 1 = 2 wide, so (1, 4) takes column 0 and row 4
    // / 3 * 3 = 3.
    box.Mosaic(dst.get(), nullptr, 3);
    EXPECT_EQ(ColourAt(*dst, 1, 4), PatternColour(0, 3, 0x83));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);

    auto src32 = MakePattern(4, 4, 32, 0x84, 0x01);
    auto dst32 = MakeUnit(4, 4, 32);
    FillUnit(*dst32, {}, 0xC3);
    box.Mosaic(dst32.get(), src32.get(), 2);
    EXPECT_EQ(ColourAt(*dst32, 3, 3), PatternColour(2, 2, 0x84));
    // The 32-bit target keeps its 0xC3 fourth byte.
    EXPECT_EQ(FourthAt(*dst32, 3, 3), 0xC3);
}

// ---- FrameRoundRect

TEST(FrameRoundRect, NeedsPenBrushAndScreen) {
    TDIBBox box;
    TRect r{2, 2, 20, 20};
    // The arguments are style 0, width 2 and a COLORREF colour, whose low byte is red.
    box.SetPen(0, 2, 0xFF0000);
    box.SetHollowBrush();
    box.FrameRoundRect(&r, 8, 8); // no screen: nothing, no crash
    box.CreateScreen(30, 30);
    TDIBBox noBrush;
    noBrush.CreateScreen(30, 30);
    noBrush.SetPen(0, 2, 0xFF0000);
    noBrush.FrameRoundRect(&r, 8, 8);
    // Without a brush, and below without a pen, nothing is drawn and the dirty rectangle stays
    // empty.
    EXPECT_EQ(noBrush.Screen->DirtyRect, kEmptyDirty);
    TDIBBox noPen;
    noPen.CreateScreen(30, 30);
    noPen.SetHollowBrush();
    noPen.FrameRoundRect(&r, 8, 8);
    EXPECT_EQ(noPen.Screen->DirtyRect, kEmptyDirty);
    auto bytes = Snapshot(*noPen.Screen);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(FrameRoundRect, TwoPixelOutlineWithRoundCorners) {
    TDIBBox box;
    box.CreateScreen(80, 70);
    FillUnit(*box.Screen, kBackground);
    box.SetPen(0, 2, 0xFF0000); // COLORREF: blue
    box.SetHollowBrush();
    const TRect r{10, 10, 60, 50};
    box.FrameRoundRect(&r, 32, 32);
    // Two pixels beyond left and top, one beyond right and bottom.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{8, 8, 61, 51}));
    const TBgr pen{255, 0, 0};
    auto at = [&](int32_t x, int32_t y) { return ColourAt(*box.Screen, x, y); };
    // Straight sides: two pixels each, centred on left, top, right - 1, bottom - 1.
    for (int32_t y : {28, 30, 32}) {
        EXPECT_EQ(at(8, y), kBackground);
        EXPECT_EQ(at(9, y), pen);
        EXPECT_EQ(at(10, y), pen);
        EXPECT_EQ(at(11, y), kBackground);
        EXPECT_EQ(at(58, y), kBackground);
        EXPECT_EQ(at(59, y), pen);
        EXPECT_EQ(at(60, y), pen);
        EXPECT_EQ(at(61, y), kBackground);
    }
    for (int32_t x : {30, 35, 40}) {
        EXPECT_EQ(at(x, 8), kBackground);
        EXPECT_EQ(at(x, 9), pen);
        EXPECT_EQ(at(x, 10), pen);
        EXPECT_EQ(at(x, 11), kBackground);
        EXPECT_EQ(at(x, 48), kBackground);
        EXPECT_EQ(at(x, 49), pen);
        EXPECT_EQ(at(x, 50), pen);
        EXPECT_EQ(at(x, 51), kBackground);
    }
    // Corners are cut round, the inside is not filled.
    EXPECT_EQ(at(10, 10), kBackground);
    EXPECT_EQ(at(59, 49), kBackground);
    EXPECT_EQ(at(35, 30), kBackground);
    // The curve passes the corner's diagonal about (1 - 1/sqrt 2) x 16 in.
    EXPECT_EQ(at(14, 14), pen);
    // Every pen pixel lies within the dirty rectangle, and the outline is closed:
    // each row of the frame between top and bottom has pen on both sides.
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 80; ++x)
            if (at(x, y) == pen) {
                ASSERT_GE(x, 8);
                ASSERT_LE(x, 61);
                ASSERT_GE(y, 8);
                ASSERT_LE(y, 51);
            }
    // Column 35 is the frame's middle, (10 + 60) / 2. At least two pen pixels per half matches the
    // two-pixel pen on the straight sides.
    for (int32_t y = 9; y <= 50; ++y) {
        int left = 0, right = 0;
        for (int32_t x = 0; x < 35; ++x)
            left += at(x, y) == pen;
        for (int32_t x = 35; x < 80; ++x)
            right += at(x, y) == pen;
        EXPECT_GE(left, 2) << y;
        EXPECT_GE(right, 2) << y;
    }
}

TEST(FrameRoundRect, FramesReachingPastTheScreenStayInside) {
    TDIBBox box;
    box.CreateScreen(40, 30);
    box.SetPen(0, 2, 0x0000FF);
    box.SetHollowBrush();
    const TRect r{-10, -10, 45, 35};
    box.FrameRoundRect(&r, 32, 32);
    // The dirty rectangle is not clipped to the screen: two beyond left and top, one beyond right
    // and bottom. The extreme rectangle and the null rectangle below are only run, to show the
    // calls return.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{-12, -12, 46, 36}));
    const TRect huge{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647};
    box.FrameRoundRect(&huge, 32, 32);
    box.FrameRoundRect(nullptr, 32, 32);
}

} // namespace
