/*
 * Checks how TDIBBox clips an image or a part of one onto a target. Place and PlaceRect return the
 * placement as a value and leave the image and target fields alone. ClipPlace and ClipPlaceRect
 * store the source rectangle and placed corner in the image and the destination rectangle in the
 * target. When the target is the back buffer, both forms grow its exclusive dirty rectangle. It
 * also covers the clip override, CornerPlacement, and PixelAddress over bottom-up rows.
 */
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

namespace {

// No placement yields this rectangle, so any field still equal to it was not written.
const TRect kUntouched{-9, -9, -9, -9};

struct ClipCase {
    const char* name;
    int32_t x, y;
    bool visible;
    // src and dst are exclusive on the right and bottom.
    TRect src;     // stored in the placed image
    TPoint placed; // stored in the placed image
    TRect dst;     // stored in the target
};

class ClipPlaceCases : public ::testing::TestWithParam<ClipCase> {};

// A 6x4 image placed on a 20x10 back buffer.
TEST_P(ClipPlaceCases, StoresVisiblePartAndGrowsDirtyExclusive) {
    const ClipCase& c = GetParam();
    TDIBBox box;
    box.CreateScreen(20, 10);
    auto img = MakeUnit(6, 4, 24);
    img->SrcRect = kUntouched;
    box.Screen->DstRect = kUntouched;
    // The value form gives the same placement and stores nothing.
    const auto p = box.Place(box.Screen.get(), img.get(), c.x, c.y);
    ASSERT_EQ(p.has_value(), c.visible);
    EXPECT_EQ(img->SrcRect, kUntouched);
    EXPECT_EQ(box.Screen->DstRect, kUntouched);
    if (p) {
        EXPECT_EQ(p->Source, c.src);
        EXPECT_EQ((TPoint{p->X, p->Y}), c.placed);
        EXPECT_EQ(p->Target(), c.dst);
        EXPECT_EQ(box.Screen->DirtyRect, c.dst);
    }
    box.Screen->ResetDirtyRect();
    EXPECT_EQ(box.ClipPlace(box.Screen.get(), img.get(), c.x, c.y), c.visible);
    if (!c.visible) {
        EXPECT_EQ(img->SrcRect, kUntouched);
        EXPECT_EQ(box.Screen->DstRect, kUntouched);
        EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
        return;
    }
    EXPECT_EQ(img->SrcRect, c.src);
    EXPECT_EQ((TPoint{img->PlacedX, img->PlacedY}), c.placed);
    EXPECT_EQ(box.Screen->DstRect, c.dst);
    EXPECT_EQ(box.Screen->DirtyRect, c.dst);
}

// Each visible case cuts the image to the 20x10 buffer. For example, LeftEdge at x = -2 keeps
// source columns 2..5 on target columns 0..3. The Just cases touch an edge without overlapping it.
// FarAway and FarLeft use the int32 extremes, where adding the size must not wrap into a visible
// result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipPlaceCases,
    ::testing::Values(ClipCase{"Inside", 3, 2, true, {0, 0, 6, 4}, {3, 2}, {3, 2, 9, 6}},
                      ClipCase{"TopLeftCorner", 0, 0, true, {0, 0, 6, 4}, {0, 0}, {0, 0, 6, 4}},
                      ClipCase{"LeftEdge", -2, 2, true, {2, 0, 6, 4}, {0, 2}, {0, 2, 4, 6}},
                      ClipCase{"TopEdge", 3, -1, true, {0, 1, 6, 4}, {3, 0}, {3, 0, 9, 3}},
                      ClipCase{"RightEdge", 17, 2, true, {0, 0, 3, 4}, {17, 2}, {17, 2, 20, 6}},
                      ClipCase{"BottomEdge", 3, 8, true, {0, 0, 6, 2}, {3, 8}, {3, 8, 9, 10}},
                      ClipCase{
                          "BottomRightPixel", 19, 9, true, {0, 0, 1, 1}, {19, 9}, {19, 9, 20, 10}},
                      ClipCase{"TopLeftPixel", -5, -3, true, {5, 3, 6, 4}, {0, 0}, {0, 0, 1, 1}},
                      ClipCase{"JustRight", 20, 0, false, {}, {}, {}},
                      ClipCase{"JustBelow", 0, 10, false, {}, {}, {}},
                      ClipCase{"JustLeft", -6, 0, false, {}, {}, {}},
                      ClipCase{"JustAbove", 0, -4, false, {}, {}, {}},
                      ClipCase{"FarAway", 2147483647, -2147483647 - 1, false, {}, {}, {}},
                      ClipCase{"FarLeft", -2147483647 - 1, 0, false, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipPlace, ScreenSizedExamples) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto img = MakeUnit(100, 100, 24);
    // At y = 750 the image starts below the 600-row screen. At x = -100, the 100-wide image ends
    // exactly at column 0.
    EXPECT_FALSE(box.ClipPlace(box.Screen.get(), img.get(), -20, 750));
    EXPECT_FALSE(box.ClipPlace(box.Screen.get(), img.get(), -100, 0));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    // From x = -20, 20 columns are cut on the left; from y = 550, 50 rows remain above row 600.
    ASSERT_TRUE(box.ClipPlace(box.Screen.get(), img.get(), -20, 550));
    EXPECT_EQ(img->SrcRect, (TRect{20, 0, 100, 50}));
    EXPECT_EQ(box.Screen->DstRect, (TRect{0, 550, 80, 600}));
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 550, 80, 600}));
}

TEST(ClipPlace, OtherTargetsKeepTheirDirtyRect) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    auto target = MakeUnit(20, 10, 24);
    auto img = MakeUnit(6, 4, 24);
    // A target other than the screen gets its DstRect, but no dirty rectangle grows anywhere.
    ASSERT_TRUE(box.ClipPlace(target.get(), img.get(), 1, 1));
    EXPECT_EQ(target->DstRect, (TRect{1, 1, 7, 5}));
    EXPECT_EQ(target->DirtyRect, kEmptyDirty);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

TEST(ClipPlace, EmptyImageOrNoImageCoversNothing) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    TDIBUnit empty;
    // A default TDIBUnit covers no pixels, and neither a null target nor a null image is placed.
    EXPECT_FALSE(box.ClipPlace(box.Screen.get(), &empty, 3, 3));
    EXPECT_FALSE(box.ClipPlace(nullptr, &empty, 3, 3));
    EXPECT_FALSE(box.ClipPlace(box.Screen.get(), nullptr, 3, 3));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
}

TEST(ClipPlace, OverrideShrinksTheScreenButNeverGrowsIt) {
    TDIBBox box;
    box.CreateScreen(20, 10);
    auto img = MakeUnit(6, 4, 24);
    box.ClipOverride.On = true;
    // Left and top 7 are ignored: the placement below starts at (8, 3), left of and above them.
    box.ClipOverride.Rect = {7, 7, 10, 5}; // only right and bottom count
    ASSERT_TRUE(box.ClipPlace(box.Screen.get(), img.get(), 8, 3));
    EXPECT_EQ(box.Screen->DstRect, (TRect{8, 3, 10, 5}));
    // x = 10 is the override's right edge, so nothing remains.
    EXPECT_FALSE(box.ClipPlace(box.Screen.get(), img.get(), 10, 0));
    // Other targets are clipped to their own size.
    auto target = MakeUnit(20, 10, 24);
    ASSERT_TRUE(box.ClipPlace(target.get(), img.get(), 8, 3));
    EXPECT_EQ(target->DstRect, (TRect{8, 3, 14, 7}));
    // An override beyond the buffer stops at the buffer.
    box.ClipOverride.Rect = {0, 0, 5000, 5000};
    ASSERT_TRUE(box.ClipPlace(box.Screen.get(), img.get(), 17, 8));
    EXPECT_EQ(box.Screen->DstRect, (TRect{17, 8, 20, 10}));
}

struct ClipRectCase {
    const char* name;
    // The inclusive part becomes an exclusive src: {2, 3, 5, 6} is stored as {2, 3, 6, 7}.
    TRect part; // right and bottom inclusive
    int32_t x, y;
    bool visible;
    TRect src;
    TPoint placed;
    TRect dst;
};

class ClipPlaceRectCases : public ::testing::TestWithParam<ClipRectCase> {};

// Parts of a 20x10 image placed on a 20x10 back buffer.
TEST_P(ClipPlaceRectCases, StoresPartAndGrowsDirtyExclusive) {
    const ClipRectCase& c = GetParam();
    TDIBBox box;
    box.CreateScreen(20, 10);
    auto img = MakeUnit(20, 10, 24);
    img->SrcRect = kUntouched;
    // PlaceRect stores nothing in the image; only ClipPlaceRect below writes SrcRect.
    const auto p = box.PlaceRect(box.Screen.get(), img.get(), c.part, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.visible);
    EXPECT_EQ(img->SrcRect, kUntouched);
    if (p) {
        EXPECT_EQ(p->Source, c.src);
        EXPECT_EQ((TPoint{p->X, p->Y}), c.placed);
        EXPECT_EQ(p->Target(), c.dst);
    }
    box.Screen->ResetDirtyRect();
    EXPECT_EQ(box.ClipPlaceRect(box.Screen.get(), img.get(), c.part, c.x, c.y), c.visible);
    if (!c.visible) {
        EXPECT_EQ(img->SrcRect, kUntouched);
        EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
        return;
    }
    EXPECT_EQ(img->SrcRect, c.src);
    EXPECT_EQ((TPoint{img->PlacedX, img->PlacedY}), c.placed);
    EXPECT_EQ(box.Screen->DstRect, c.dst);
    EXPECT_EQ(box.Screen->DirtyRect, c.dst);
}

// PlacedLeftOfTarget is cut on the left and top: from (-1, -2), one column and two rows go, giving
// src {3, 5, 6, 7} at (0, 0). A 4-wide part placed at 17, which would end at 21, is refused rather
// than cut, as are parts past the image's right or bottom edge, backwards parts and parts starting
// at negative x.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipPlaceRectCases,
    ::testing::Values(
        ClipRectCase{"AtItsOwnPlace", {2, 3, 5, 6}, 2, 3, true, {2, 3, 6, 7}, {2, 3}, {2, 3, 6, 7}},
        ClipRectCase{"OnePixel", {4, 4, 4, 4}, 4, 4, true, {4, 4, 5, 5}, {4, 4}, {4, 4, 5, 5}},
        ClipRectCase{"ToLastColumnAndRow",
                     {10, 5, 19, 9},
                     10,
                     5,
                     true,
                     {10, 5, 20, 10},
                     {10, 5},
                     {10, 5, 20, 10}},
        ClipRectCase{
            "PlacedElsewhere", {2, 3, 5, 6}, 8, 0, true, {2, 3, 6, 7}, {8, 0}, {8, 0, 12, 4}},
        ClipRectCase{
            "PlacedLeftOfTarget", {2, 3, 5, 6}, -1, -2, true, {3, 5, 6, 7}, {0, 0}, {0, 0, 3, 2}},
        // A part running past the right or bottom edge is refused.
        ClipRectCase{"RightPastTarget", {10, 5, 20, 9}, 10, 5, false, {}, {}, {}},
        ClipRectCase{"BottomPastTarget", {10, 5, 19, 10}, 10, 5, false, {}, {}, {}},
        ClipRectCase{"PlacedPastRight", {2, 3, 5, 6}, 17, 3, false, {}, {}, {}},
        ClipRectCase{"Backwards", {5, 3, 2, 6}, 5, 3, false, {}, {}, {}},
        ClipRectCase{"StartsLeftOfImage", {-2, 3, 5, 6}, -2, 3, false, {}, {}, {}},
        ClipRectCase{"Outside", {2, 3, 5, 6}, 20, 3, false, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Glyphs and cels: the corner must lie in the target, only the right and
// bottom edges cut.
TEST(CornerPlacement, CutsAtTheRightAndBottomOnly) {
    // placed holds the source rectangle, the corner, then the width and height that remain. A
    // corner outside the target gives nullopt.
    struct Case {
        const char* name;
        int64_t w, h, x, y;
        std::optional<TPlacement> placed; // in a 20 x 10 target
    } cases[] = {
        {"Inside", 4, 3, 2, 1, TPlacement{{0, 0, 4, 3}, 2, 1, 4, 3}},
        {"PastRightAndBottom", 4, 3, 18, 8, TPlacement{{0, 0, 2, 2}, 18, 8, 2, 2}},
        {"LastPixel", 4, 3, 19, 9, TPlacement{{0, 0, 1, 1}, 19, 9, 1, 1}},
        {"NoPixelsKeepTheirPlace", 0, 0, 5, 5, TPlacement{{0, 0, 0, 0}, 5, 5, 0, 0}},
        {"NegativeSizeCoversNothing", -4, -3, 5, 5, TPlacement{{0, 0, 0, 0}, 5, 5, 0, 0}},
        {"LeftOfTarget", 4, 3, -1, 1, std::nullopt},
        {"AboveTarget", 4, 3, 1, -1, std::nullopt},
        {"RightOfTarget", 4, 3, 20, 1, std::nullopt},
        {"BelowTarget", 4, 3, 1, 10, std::nullopt},
        {"FarAway", 4, 3, int64_t{1} << 40, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CornerPlacement(c.w, c.h, c.x, c.y, 20, 10), c.placed) << c.name;
}

TEST(PixelAddress, BottomUpRowsAndBounds) {
    // Five 3-byte pixels make 15 bytes, padded to a 16-byte stride.
    auto u = MakeUnit(5, 3, 24); // stride 16
    ASSERT_EQ(u->Stride, 16);
    // Rows are counted from the top but stored bottom first, so the address is x * bpp + (Height -
    // 1 - y) * Stride. Row 2 of 3 is at Bits, and (4, 0) is at 12 + 2 * 16.
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 0, 2), u->Bits);
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 4, 0), u->Bits + 12 + 32);
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 1, 1), u->Bits + 3 + 16);
    // Each coordinate outside 0..Width-1 or 0..Height-1, and a null unit, gives nullptr.
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), -1, 0), nullptr);
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 0, -1), nullptr);
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 5, 0), nullptr);
    EXPECT_EQ(TDIBBox::PixelAddress(u.get(), 0, 3), nullptr);
    EXPECT_EQ(TDIBBox::PixelAddress(nullptr, 0, 0), nullptr);
    auto w = MakeUnit(3, 2, 32);
    // A 3x2 32-bit unit has stride 12. Pixel (2, 0) is 8 bytes into the second stored row.
    EXPECT_EQ(TDIBBox::PixelAddress(w.get(), 2, 0), w->Bits + 8 + 12);
}

} // namespace
