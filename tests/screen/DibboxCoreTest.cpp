/*
 * Checks TDIBBox's setup and bookkeeping: the lookup tables and colour refs built at construction,
 * screen creation and the MMX switch. It also covers handing pixels to a TRecordingTarget, which
 * records each copy request's area, bits, stride, size and depth. Present turns the screen's
 * inclusive DirtyRect into an exclusive area clipped to the screen and then empties it. Paint
 * copies whole images and leaves the dirty rectangle as it was. The remaining tests cover the
 * Units and NamedUnits registries and CopyUnit's shape check.
 */
#include "ScreenFixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(DibboxTables, MultiplyTableIsRoundedProduct) {
    TDIBBox box;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // Each entry is a * b / 255 rounded to nearest. For example 128 * 255 gives (32640 +
            // 127) / 255 = 128, and 2 * 128 gives 383 / 255 = 1.
            ASSERT_EQ(box.MulTable[a][b], (a * b + 127) / 255) << a << "," << b;
            ASSERT_EQ(box.MulTable[a][b], box.MulTable[b][a]);
        }
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(box.MulTable[255][b], b);
        EXPECT_EQ(box.MulTable[0][b], 0);
    }
    EXPECT_EQ(box.MulTable[128][255], 128);
    EXPECT_EQ(box.MulTable[1][1], 0);
    EXPECT_EQ(box.MulTable[2][128], 1);
    // Two complementary rows never overflow a byte.
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(box.MulTable[a][255] + box.MulTable[255 - a][255], 255);
}

TEST(DibboxTables, GrayAlphaFollowsThePowerCurve) {
    TDIBBox box;
    EXPECT_EQ(box.GrayAlpha[0], 0);
    // Only sampled points and the non-decreasing order over indices 0..64 are pinned down, ending
    // at 255.
    EXPECT_EQ(box.GrayAlpha[1], 73);
    EXPECT_EQ(box.GrayAlpha[16], 168);
    EXPECT_EQ(box.GrayAlpha[32], 207);
    EXPECT_EQ(box.GrayAlpha[63], 254);
    EXPECT_EQ(box.GrayAlpha[64], 255);
    for (int v = 1; v <= 64; ++v)
        EXPECT_GE(box.GrayAlpha[v], box.GrayAlpha[v - 1]);
}

TEST(DibboxTables, PaletteAndItsFixedColourRefs) {
    TDIBBox box;
    EXPECT_EQ(0, std::memcmp(box.Palette, TextPalette, sizeof box.Palette));
    EXPECT_EQ(TextPalette[4].Blue, 91);
    EXPECT_EQ(TextPalette[4].Green, 193);
    EXPECT_EQ(TextPalette[4].Red, 242);
    EXPECT_EQ(TextPalette[15].Blue, 139);
    EXPECT_EQ(TextPalette[15].Green, 121);
    EXPECT_EQ(TextPalette[15].Red, 0);
    EXPECT_EQ(0, std::memcmp(&TextPalette[6], &TextPalette[9], sizeof(TPaletteEntry)));
    // COLORREF: red low, blue high.
    EXPECT_EQ(box.TextColorRef[4], 242u + 193u * 256 + 91u * 65536);
    EXPECT_EQ(box.TextColorRef[15], 121u * 256 + 139u * 65536);
    // The default text colour index is 15.
    EXPECT_EQ(box.TextColor, 15);
    // A palette restored later (from a save) does not reach the fixed refs.
    box.Palette[15] = {1, 2, 3, 0};
    EXPECT_EQ(box.TextColorRef[15], 121u * 256 + 139u * 65536);
}

TEST(DibboxScreen, CreateScreenMakesBlackBufferWithContext) {
    TDIBBox box;
    EXPECT_EQ(box.ScreenWidth, 0);
    EXPECT_EQ(box.Screen, nullptr);
    box.CreateScreen(800, 600);
    ASSERT_NE(box.Screen, nullptr);
    EXPECT_EQ(box.ScreenWidth, 800);
    EXPECT_EQ(box.ScreenHeight, 600);
    EXPECT_EQ(box.Screen->Width, 800);
    EXPECT_EQ(box.Screen->Height, 600);
    // The screen is 24-bit, has its own device context, starts with an empty dirty rectangle and
    // is zero-filled (checked below).
    EXPECT_EQ(box.Screen->BytesPerPixel, 3);
    EXPECT_TRUE(box.Screen->HasDC());
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    auto bytes = Snapshot(*box.Screen);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DibboxScreen, ProcessorFeatureSwitch) {
    TDIBBox box;
    // UseMMX starts off, and SetUseMMX(true) turns it on only where DetectMMX reports support.
    EXPECT_FALSE(box.UseMMX);
    box.SetUseMMX(false);
    EXPECT_FALSE(box.UseMMX);
    box.SetUseMMX(true);
#if defined(__i386__) || defined(__x86_64__)
    // Every x86 processor that runs this has MMX; only bit 23 is reported.
    EXPECT_EQ(DetectMMX(), 0x00800000u);
    EXPECT_TRUE(box.UseMMX);
#else
    EXPECT_EQ(DetectMMX(), 0u);
    EXPECT_FALSE(box.UseMMX);
#endif
    box.SetUseMMX(false);
    EXPECT_FALSE(box.UseMMX);
}

// ---- Present and Paint

struct PresentCase {
    const char* name;
    TRect dirty;
    bool copies;
    // Unlike dirty, this area's right and bottom are exclusive.
    TRect area; // what the target is asked to copy (right and bottom exclusive)
};

class DibboxPresent : public ::testing::TestWithParam<PresentCase> {};

TEST_P(DibboxPresent, CopiesInclusiveDirtyRectClippedToBuffer) {
    const PresentCase& c = GetParam();
    TDIBBox box;
    box.CreateScreen(800, 600);
    box.Screen->DirtyRect = c.dirty;
    TRecordingTarget target;
    box.Present(target);
    if (!c.copies) {
        EXPECT_TRUE(target.calls.empty());
    } else {
        ASSERT_EQ(target.calls.size(), 1u);
        const auto& call = target.calls[0];
        EXPECT_EQ(call.area, c.area);
        EXPECT_EQ(call.bits, box.Screen->Bits);
        EXPECT_EQ(call.stride, box.Screen->Stride);
        EXPECT_EQ(call.width, 800);
        EXPECT_EQ(call.height, 600);
        EXPECT_EQ(call.bytesPerPixel, 3);
    }
    // Every present empties the rectangle, except when nothing was dirty.
    const TRect want = c.dirty.Right < c.dirty.Left ? c.dirty : kEmptyDirty;
    EXPECT_EQ(box.Screen->DirtyRect, want);
}

// Inside: inclusive {10, 20, 30, 40} becomes exclusive {10, 20, 31, 41}. AboveScreen: 2 - (-7) + 1
// = 10 rows from y = 0. PastRightAndBottom and WholeScreenExclusive are cut at 800x600.
// BeyondTheScreen starts past the screen and copies nothing. Huge clips to the whole screen
// without overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, DibboxPresent,
    ::testing::Values(PresentCase{"Empty", kEmptyDirty, false, {}},
                      PresentCase{"RightLeftOfLeft", {5, 5, 3, 9}, false, {}},
                      PresentCase{"Inside", {10, 20, 30, 40}, true, {10, 20, 31, 41}},
                      PresentCase{"OnePixel", {799, 599, 799, 599}, true, {799, 599, 800, 600}},
                      // Width from the unclamped left: -5..10 is 16 wide from x = 0.
                      PresentCase{"LeftOfScreen", {-5, 0, 10, 3}, true, {0, 0, 16, 4}},
                      PresentCase{"AboveScreen", {0, -7, 3, 2}, true, {0, 0, 4, 10}},
                      PresentCase{"WholeScreenExclusive", {0, 0, 800, 600}, true, {0, 0, 800, 600}},
                      PresentCase{
                          "PastRightAndBottom", {790, 590, 2000, 2000}, true, {790, 590, 800, 600}},
                      PresentCase{"BeyondTheScreen", {900, 700, 950, 750}, false, {}},
                      PresentCase{"Huge",
                                  {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
                                  true,
                                  {0, 0, 800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DibboxPresent, TwoDrawsThenOnePresentCoversBothWithOneExtra) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    auto tile = MakePattern(10, 10, 24, 1);
    // Each Draw grows the dirty rectangle to x + width, one past the tile's last pixel: 100 + 10 =
    // 110. Present then adds one more, giving 111.
    box.Draw(nullptr, tile.get(), 10, 10);
    box.Draw(nullptr, tile.get(), 100, 100);
    TRecordingTarget target;
    box.Present(target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].area, (TRect{10, 10, 111, 111}));
    // The first Present emptied the dirty rectangle, so the second makes no call.
    box.Present(target);
    EXPECT_EQ(target.calls.size(), 1u) << "a second present copies nothing";
}

TEST(DibboxPresent, NothingBeforeTheScreenExists) {
    TDIBBox box;
    TRecordingTarget target;
    box.Present(target);
    box.Paint(target);
    EXPECT_TRUE(target.calls.empty());
}

TEST(DibboxPaint, CopiesWholeImagesAndLeavesDirtyAlone) {
    TDIBBox box;
    box.CreateScreen(800, 600);
    // A nonempty dirty rectangle, to show that Paint neither uses nor clears it.
    box.Screen->AddDirtyArea(1, 2, 3, 4);
    const TRect dirty = box.Screen->DirtyRect;
    TRecordingTarget target;
    box.Paint(target);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].bits, box.Screen->Bits);
    EXPECT_EQ(target.calls[0].area, (TRect{0, 0, 800, 600}));
    EXPECT_EQ(box.Screen->DirtyRect, dirty);

    // A unit without its own context goes at its own size...
    TDIBUnit* movie = box.NewUnit(320, 240, "frame");
    box.Paint(target, movie);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[1].bits, movie->Bits);
    EXPECT_EQ(target.calls[1].area, (TRect{0, 0, 320, 240}));
    // ...one with a context at the screen's size, never past its pixels.
    TDIBUnit* small = box.NewDIBSectionUnit(100, 50, "small");
    box.Paint(target, small);
    ASSERT_EQ(target.calls.size(), 3u);
    EXPECT_EQ(target.calls[2].area, (TRect{0, 0, 100, 50}));
}

// ---- Units

TEST(DibboxUnits, NewUnitsAreRegisteredAndDeletedByIdentity) {
    TDIBBox box;
    TDIBUnit* a = box.NewUnit(4, 3, "Store");
    TDIBUnit* b = box.NewDIBSectionUnit(5, 2, "Win");
    // Both constructors register the unit in Units. NewUnit gives a 24-bit unit without a context,
    // and NewDIBSectionUnit gives one with a context.
    ASSERT_EQ(box.Units.size(), 2u);
    EXPECT_EQ(a->Name, "Store");
    EXPECT_EQ(a->BytesPerPixel, 3);
    EXPECT_FALSE(a->HasDC());
    EXPECT_TRUE(b->HasDC());
    EXPECT_EQ(b->Width, 5);

    TDIBUnit stranger;
    // DeleteUnit matches by pointer, so a unit the box does not own and a null pointer are
    // ignored.
    box.DeleteUnit(&stranger);
    box.DeleteUnit(nullptr);
    EXPECT_EQ(box.Units.size(), 2u);
    box.DeleteUnit(a);
    ASSERT_EQ(box.Units.size(), 1u);
    EXPECT_EQ(box.Units[0].get(), b);
}

TEST(DibboxUnits, NamedUnitsAreFoundWithoutRegardToCase) {
    TTempDir dir;
    // The file holds only a few bytes starting with BM, yet a unit is returned below.
    WriteFile(dir.file("MainWin.bmp"), "BM not much of a picture");
    TDIBBox box;
    // A missing file returns null and registers nothing.
    EXPECT_EQ(box.LoadNamedUnitFromFile(dir.file("Missing.bmp")), nullptr);
    EXPECT_TRUE(box.NamedUnits.empty());

    TDIBUnit* u = box.LoadNamedUnitFromFile(dir.file("MainWin.bmp"));
    ASSERT_NE(u, nullptr);
    // The stored name is the file name without its directory, upper-cased. The unit is placed at
    // (0, 0).
    EXPECT_EQ(u->Name, "MAINWIN.BMP");
    EXPECT_EQ(u->X, 0);
    EXPECT_EQ(u->Y, 0);
    EXPECT_EQ(box.FindNamedUnit("mainwin.bmp"), u);
    EXPECT_EQ(box.FindNamedUnit("MAINWIN.BMP"), u);
    // Lookup ignores case but needs the whole name, extension included.
    EXPECT_EQ(box.FindNamedUnit("mainwin"), nullptr);
    box.ClearNamedUnits();
    EXPECT_EQ(box.FindNamedUnit("mainwin.bmp"), nullptr);
}

TEST(DibboxUnits, NamedUnitFromHandleClosesTheHandle) {
    TTempDir dir;
    WriteFile(dir.file("frame.bmp"), "BM");
    THandle h = FileOpen(dir.file("frame.bmp"), fmOpenRead);
    ASSERT_NE(h, kInvalidHandle);
    TDIBBox box;
    TDIBUnit* u = box.LoadNamedUnitFromHandle(h, "Frame.bmp");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Name, "FRAME.BMP");
    EXPECT_EQ(box.NamedUnits.size(), 1u);
    // FileSize returning -1 on the handle shows that LoadNamedUnitFromHandle closed it.
    EXPECT_EQ(FileSize(h), -1) << "the handle is closed";
}

struct CopyUnitCase {
    const char* name;
    int32_t w, h, bits;
    bool copies;
};

class DibboxCopyUnit : public ::testing::TestWithParam<CopyUnitCase> {};

TEST_P(DibboxCopyUnit, CopiesOnlyBetweenEqualShapes) {
    const CopyUnitCase& c = GetParam();
    TDIBBox box;
    auto src = MakePattern(6, 5, 24, 7);
    auto dst = MakeUnit(c.w, c.h, c.bits);
    const auto before = Snapshot(*dst);
    box.CopyUnit(dst.get(), src.get());
    // A copy happens only when width, height and depth all match, byte for byte.
    if (c.copies)
        EXPECT_EQ(Snapshot(*dst), Snapshot(*src));
    else
        EXPECT_EQ(Snapshot(*dst), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DibboxCopyUnit,
                         ::testing::Values(CopyUnitCase{"Same", 6, 5, 24, true},
                                           CopyUnitCase{"Deeper", 6, 5, 32, false},
                                           CopyUnitCase{"Wider", 7, 5, 24, false},
                                           CopyUnitCase{"Taller", 6, 6, 24, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DibboxCopyUnit, NullSourceIsTheScreenAndDirtyStaysAlone) {
    TDIBBox box;
    box.CreateScreen(8, 4);
    PaintPattern(*box.Screen, 3);
    TDIBUnit* copy = box.NewUnit(8, 4, "Store");
    // The source defaults to null, which is the screen. Copying from it leaves its dirty rectangle
    // empty.
    box.CopyUnit(copy);
    EXPECT_EQ(Snapshot(*copy), Snapshot(*box.Screen));
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);

    // Onto itself: nothing (and no harm).
    const auto before = Snapshot(*box.Screen);
    // The screen as target with a null source is the screen onto itself, which is refused.
    box.CopyUnit(box.Screen.get(), nullptr);
    EXPECT_EQ(Snapshot(*box.Screen), before);
}

} // namespace
