/*
 * Tests TDIBUnit, an in-memory picture whose rows are stored bottom row first, each padded to a
 * multiple of four bytes, with one zeroed spare row behind the last. The tests create blank units,
 * read rows through GetScanLine, clone and scale units, and track a dirty rectangle. That
 * rectangle starts inverted, so the first area added sets both of its corners. Expected pixels
 * come from the shared PatternPicture and PatternUnit helpers. Storage as a DIB section must be
 * chosen before any pixels exist.
 */
#include "resource/Dibunit.h"
#include "platform/RowStride.h"
#include "tools/writers/TestUnits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(DibunitTest, NewUnitIsEmpty) {
    TDIBUnit u;
    EXPECT_EQ(u.Width, 0);
    EXPECT_EQ(u.Bits, nullptr);
    EXPECT_FALSE(u.HasDC());
    // {2000, 2000, 0, 0} has its left above its right, so it encloses nothing and the first area
    // added replaces both corners; see DirtyRectangle.
    EXPECT_EQ(u.DirtyRect, (TRect{2000, 2000, 0, 0}));
    EXPECT_EQ(u.GetScanLine(0), nullptr);
}

TEST(DibunitTest, BlankUnitStridesAndHeader) {
    // Stride is width times bytes per pixel, rounded up to four: 5 pixels of 24 bits are 15 bytes,
    // stored in 16. The bit counts 3 and 0 are laid out like 24 bits, and of these cases only 32
    // bits sets HasAlpha.
    struct Case {
        int32_t width, bits;
        int32_t bytesPerPixel, stride;
        bool alpha;
    } cases[] = {
        {1, 24, 3, 4, false}, {5, 24, 3, 16, false}, {4, 24, 3, 12, false}, {5, 3, 3, 16, false},
        {3, 8, 1, 4, false},  {3, 16, 2, 8, false},  {3, 32, 4, 12, true},  {2, 0, 3, 8, false},
    };
    for (const Case& c : cases) {
        TDIBUnit u;
        u.CreateBlank(c.width, 3, c.bits);
        EXPECT_EQ(u.Width, c.width);
        EXPECT_EQ(u.Height, 3);
        EXPECT_EQ(u.BytesPerPixel, c.bytesPerPixel) << c.width << "x" << c.bits;
        EXPECT_EQ(u.Stride, c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(u.HasAlpha, c.alpha);
        EXPECT_EQ(u.AlphaBytes, 0);
        EXPECT_EQ(u.Info.Header.biSize, 40u);
        EXPECT_EQ(u.Info.Header.biWidth, c.width);
        EXPECT_EQ(u.Info.Header.biHeight, 3);
        EXPECT_EQ(u.Info.Header.biPlanes, 1);
        // biSizeImage counts only the visible rows, 16 x 3 = 48 for the 5-pixel 24-bit case;
        // BlockSize adds the spare row on top.
        EXPECT_EQ(u.Info.Header.biSizeImage, static_cast<uint32_t>(c.stride * 3));
        // One spare row of slack, all zero.
        EXPECT_EQ(u.BlockSize(), static_cast<size_t>(4 * c.stride));
        EXPECT_EQ(Bytes(u.Bits, u.Bits + 4 * c.stride), Bytes(4 * c.stride, 0));
    }
    TDIBUnit u;
    u.CreateBlank(10, 2, 24);
    EXPECT_EQ(u.GetBitCount(), 24);
}

TEST(DibunitTest, SecondCreateBlankChangesNothing) {
    TDIBUnit u;
    u.CreateBlank(4, 4, 24);
    u.Bits[0] = 9;
    uint8_t* bits = u.Bits;
    // Once Bits exists, a second CreateBlank is ignored: size, format, block and contents all stay
    // as they were.
    u.CreateBlank(8, 8, 32);
    EXPECT_EQ(u.Width, 4);
    EXPECT_EQ(u.BytesPerPixel, 3);
    EXPECT_EQ(u.Bits, bits);
    EXPECT_EQ(u.Bits[0], 9);
}

TEST(DibunitTest, StorageChoiceOnlyBeforeThePixels) {
    TDIBUnit dc;
    dc.SetUseDIBSection(true);
    dc.CreateBlank(8, 8, 24);
    EXPECT_TRUE(dc.HasDC());
    // Turning the choice off after CreateBlank leaves it set, since the storage has already been
    // made.
    dc.SetUseDIBSection(false);
    EXPECT_TRUE(dc.UseDIBSection);

    TDIBUnit plain;
    plain.CreateBlank(8, 8, 24);
    // Asking for a DIB section after plain pixels exist is ignored as well.
    plain.SetUseDIBSection(true);
    EXPECT_FALSE(plain.UseDIBSection);
    EXPECT_FALSE(plain.HasDC());
}

TEST(DibunitTest, AbsurdBlankSizesMakeNothing) {
    // Zero or negative sides and oversized ones all leave the unit wholly empty, not partly made.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {100000, 10}, {16384, 16384}}) {
        TDIBUnit u;
        u.CreateBlank(w, h, 24);
        EXPECT_EQ(u.Width, 0) << w << "x" << h;
        EXPECT_EQ(u.Bits, nullptr);
    }
}

TEST(DibunitTest, ScanLinesCountFromTheTopAndClamp) {
    // With 5 rows, GetScanLine(y) is Bits + (4 - y) * Stride, so row 0 is last in memory; a y out
    // of range is clamped to 0 or Height - 1 rather than refused.
    auto u = PatternUnit(3, 5, 24);
    EXPECT_EQ(u->GetScanLine(4), u->Bits);                 // bottom row first in memory
    EXPECT_EQ(u->GetScanLine(0), u->Bits + 4 * u->Stride); // top row last
    EXPECT_EQ(u->GetScanLine(-5), u->GetScanLine(0));      // clamped to the top
    EXPECT_EQ(u->GetScanLine(5 + 3), u->GetScanLine(4));   // clamped to the bottom
    EXPECT_EQ(u->GetScanLine(2)[0], PatternByte(0, 2, 0));

    TDIBUnit flat;
    flat.CreateBlank(4, 1, 24);
    // With a single row, every y clamps to that one row.
    EXPECT_EQ(flat.GetScanLine(-1), flat.GetScanLine(7));
}

TEST(DibunitTest, CloneCopiesPixelsFormatAndPosition) {
    TPicture p = PatternPicture(5, 3, 8, 4);
    p.X = 0;
    auto src = UnitFromPicture(p);
    src->X = 11;
    src->Y = -2;
    src->Name = "base";
    src->SecondName = "file.bmp";
    src->AddDirtyArea(1, 1, 2, 2);
    // Clone takes pixels, stride, format, colour table and position, but starts with no names and
    // an empty dirty rectangle; its pixels are a new copy, not shared with the source.
    auto c = src->Clone();
    EXPECT_EQ(c->Width, 5);
    EXPECT_EQ(c->Height, 3);
    EXPECT_EQ(c->Stride, src->Stride);
    EXPECT_EQ(c->BytesPerPixel, 1);
    EXPECT_EQ(c->X, 11);
    EXPECT_EQ(c->Y, -2);
    EXPECT_TRUE(c->Name.empty());
    EXPECT_TRUE(c->SecondName.empty());
    EXPECT_EQ(c->DirtyRect, (TRect{2000, 2000, 0, 0}));
    EXPECT_EQ(std::memcmp(c->GetColorTable(), src->GetColorTable(), 1024), 0);
    EXPECT_NE(c->Bits, src->Bits);
    EXPECT_EQ(Bytes(c->Bits, c->Bits + 12), Bytes(src->Bits, src->Bits + 12));
    EXPECT_EQ(c->BlockSize(), static_cast<size_t>(4 * c->Stride));

    TDIBUnit dc;
    dc.SetUseDIBSection(true);
    dc.CreateBlank(4, 4, 24);
    // A clone of a DIB section unit has a DC as well.
    EXPECT_TRUE(dc.Clone()->HasDC());

    auto alpha = PatternUnit(2, 2, 32);
    auto ca = alpha->Clone();
    EXPECT_TRUE(ca->HasAlpha);
    // A 32-bit source gives a clone with HasAlpha set and AlphaBytes of 1.
    EXPECT_EQ(ca->AlphaBytes, 1);
}

// Pixel (x, y) of a unit, y from the top.
Bytes PixelOf(const TDIBUnit& u, int32_t x, int32_t y) {
    // The row goes through GetScanLine, so an out-of-range y is clamped and never reads outside
    // the block.
    const uint8_t* p = u.GetScanLine(y) + x * u.BytesPerPixel;
    return Bytes(p, p + u.BytesPerPixel);
}

// Each table row lists which source column and row, counted from the top, each destination pixel
// copies; every destination pixel equals one source pixel, with no blending. Even a same-size 3x3
// scale does not map rows one to one: destination rows take source rows 1, 2 and 2.
TEST(DibunitTest, ScaledSamplesAsTheErrorTermsStep) {
    struct Case {
        int32_t sw, sh, w, h;
        std::vector<int32_t> cols,
            rows; // source column of each destination column, row of each row
    } cases[] = {
        {4, 4, 2, 2, {0, 2}, {2, 3}},       {1, 1, 3, 3, {0, 0, 0}, {0, 0, 0}},
        {3, 3, 3, 3, {0, 1, 2}, {1, 2, 2}}, {2, 2, 5, 4, {0, 0, 0, 1, 1}, {0, 1, 1, 1}},
        {10, 7, 3, 2, {0, 3, 6}, {3, 6}},
    };
    for (const Case& c : cases) {
        auto src = PatternUnit(c.sw, c.sh, 24);
        src->X = 4;
        src->Y = 5;
        // X and Y carry over to the scaled unit, while its stride, header and block are rebuilt
        // for the new width and height.
        auto d = src->CreateScaled(c.w, c.h);
        ASSERT_EQ(d->Width, c.w);
        ASSERT_EQ(d->Height, c.h);
        EXPECT_EQ(d->Stride, RowStride(c.w, 24));
        EXPECT_EQ(d->Info.Header.biWidth, c.w);
        EXPECT_EQ(d->Info.Header.biHeight, c.h);
        EXPECT_EQ(d->Info.Header.biSizeImage, static_cast<uint32_t>(c.h * d->Stride));
        EXPECT_EQ(d->BlockSize(), static_cast<size_t>((c.h + 1) * d->Stride));
        EXPECT_EQ(d->X, 4);
        EXPECT_EQ(d->Y, 5);
        for (int32_t j = 0; j < c.h; ++j)
            for (int32_t k = 0; k < c.w; ++k)
                EXPECT_EQ(PixelOf(*d, k, j), PixelOf(*src, c.cols[k], c.rows[j]))
                    << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h << " at " << k << ","
                    << j;
    }
}

TEST(DibunitTest, ScaledKeepsFormat) {
    for (int bits : {8, 16, 32}) {
        auto src = PatternUnit(6, 4, bits);
        // Scaling keeps bytes per pixel, alpha and colour table; halving 6x4 to 3x2 takes
        // destination pixel (1, 0) from source pixel (2, 2).
        auto d = src->CreateScaled(3, 2);
        EXPECT_EQ(d->BytesPerPixel, bits / 8);
        EXPECT_EQ(d->HasAlpha, bits == 32);
        EXPECT_EQ(d->GetBitCount(), bits);
        EXPECT_EQ(std::memcmp(d->GetColorTable(), src->GetColorTable(), 1024), 0);
        EXPECT_EQ(PixelOf(*d, 1, 0), PixelOf(*src, 2, 2));
    }
    TDIBUnit empty;
    // Scaling an empty unit still returns a unit, just one without pixels.
    EXPECT_EQ(empty.CreateScaled(4, 4)->Bits, nullptr);
}

TEST(DibunitTest, DirtyRectangle) {
    TDIBUnit u;
    // AddDirtyArea takes x, y, width and height and stores inclusive corners: 10 + 5 - 1 = 14 and
    // 20 + 6 - 1 = 25.
    u.AddDirtyArea(10, 20, 5, 6);
    EXPECT_EQ(u.DirtyRect, (TRect{10, 20, 14, 25}));
    // AddDirtyRect widens to the union: left and top fall to 0, while right and bottom stay at 14
    // and 25.
    u.AddDirtyRect({0, 0, 3, 3});
    EXPECT_EQ(u.DirtyRect, (TRect{0, 0, 14, 25}));
    u.AddDirtyRect({5, 5, 799, 599});
    EXPECT_EQ(u.DirtyRect, (TRect{0, 0, 799, 599}));
    // ResetDirtyRect restores the inverted empty rectangle.
    u.ResetDirtyRect();
    EXPECT_EQ(u.DirtyRect, (TRect{2000, 2000, 0, 0}));
}

TEST(DibunitTest, ClearZeroesThePixels) {
    auto u = PatternUnit(5, 5, 24);
    u->Clear();
    EXPECT_EQ(Bytes(u->Bits, u->Bits + 5 * u->Stride), Bytes(5 * u->Stride, 0));
}

TEST(DibunitTest, PatternUnitMatchesItsPicture) {
    TPicture p = PatternPicture(7, 3, 16, 2);
    auto u = PatternUnit(7, 3, 16, 2);
    // The unit's block holds the picture's Pixels byte for byte, and the unit's PixelOf(6, 2)
    // matches the picture's Pixel(6, 2), so both count rows from the top.
    EXPECT_EQ(Bytes(u->Bits, u->Bits + p.Pixels.size()), p.Pixels);
    EXPECT_EQ(PixelOf(*u, 6, 2), Bytes(p.Pixel(6, 2), p.Pixel(6, 2) + 2));
}

} // namespace
