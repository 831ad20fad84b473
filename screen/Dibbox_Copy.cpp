// Clipping, addressing and the copy, conversion, halving, fill, invert, shift
// and pixelate operations of the screen manager.
#include "screen/Dibbox.h"
#include "screen/PixelRows.h"
#include "screen/RoundRect.h"
#include "screen/RowWalk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The operations here work on pixels of three colour bytes and, at four
// bytes, a spare or alpha byte.
bool HasColourPixels(const TDIBUnit* u) {
    // Null simply fails here, so callers may pass a unit before checking it; 16- and 8-bit images
    // are refused.
    return u && u->Bits && u->Width > 0 && u->Height > 0 &&
           (u->BytesPerPixel == 3 || u->BytesPerPixel == 4);
}

// ShiftRow and Mosaic address both images with src's width and bytes per pixel, which holds only
// when dst matches in all four measures.
bool SameShape(const TDIBUnit* a, const TDIBUnit* b) {
    return a->Width == b->Width && a->Height == b->Height && a->GetBitCount() == b->GetBitCount() &&
           a->BytesPerPixel == b->BytesPerPixel;
}

// Saturates instead of wrapping, e.g. 3,000,000,000 becomes 2,147,483,647.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// AddDirtyArea without overflow for extreme arguments.
void GrowDirtyArea(TDIBUnit& u, int64_t x, int64_t y, int64_t w, int64_t h) {
    // The rect is inclusive: x 10 and w 5 give Left 10 and Right 14. The 64-bit sums keep x + w -
    // 1 from overflowing before the clamp.
    u.AddDirtyRect({ToInt32(x), ToInt32(y), ToInt32(x + w - 1), ToInt32(y + h - 1)});
}

// The size placements into dst are cut to. The clip override may only
// shrink the back buffer: the pixels end where the buffer ends.
struct TBounds {
    // 64-bit so that PlaceRect's x + w comparisons cannot overflow.
    int64_t Width, Height;
};

TBounds ClipBounds(const TDIBBox& box, const TDIBUnit* dst) {
    TBounds b{dst->Width, dst->Height};
    // The override's Right and Bottom act as width and height limits: a Right of 320 on a 640-wide
    // buffer lets placements reach only column 319. Its Left and Top are not used here.
    if (box.ClipOverride.On && dst == box.Screen.get()) {
        b.Width = std::min<int64_t>(b.Width, box.ClipOverride.Rect.Right);
        b.Height = std::min<int64_t>(b.Height, box.ClipOverride.Rect.Bottom);
    }
    return b;
}

// Records a successful clip on the units: src gets the part of itself used and where it lands, and
// dst gets the target rectangle. A refused placement leaves the previous values as they were.
void StoreIn(TDIBUnit* dst, TDIBUnit* src, const TPlacement& p) {
    src->SrcRect = p.Source;
    src->PlacedX = p.X;
    src->PlacedY = p.Y;
    dst->DstRect = p.Target();
}

} // namespace

std::optional<TPlacement> TDIBBox::Place(const TDIBUnit* dst, const TDIBUnit* src, int32_t x,
                                         int32_t y) {
    if (!dst || !src)
        return std::nullopt;
    // Only src's size is used, so the whole of src is placed with its corner at (x, y).
    return PlaceSized(dst, src->Width, src->Height, x, y);
}

std::optional<TPlacement> TDIBBox::PlaceSized(const TDIBUnit* dst, int32_t width, int32_t height,
                                              int32_t x, int32_t y) {
    if (!dst)
        return std::nullopt;
    const TBounds b = ClipBounds(*this, dst);
    auto p = ClipPlacement({0, 0, width, height}, x, y, b.Width, b.Height);
    // Any successful placement on the back buffer is marked dirty here, even if the caller then
    // draws nothing.
    if (p && dst == Screen.get())
        Screen->AddDirtyRect(p->Target());
    return p;
}

std::optional<TPlacement> TDIBBox::PlaceRect(const TDIBUnit* dst, const TDIBUnit* src,
                                             const TRect& rect, int32_t x, int32_t y) {
    if (!dst || !src)
        return std::nullopt;
    const TBounds b = ClipBounds(*this, dst);
    // The rect is inclusive, so Left 0 to Right 9 is 10 wide.
    const int64_t w = int64_t{rect.Right} - rect.Left + 1;
    const int64_t h = int64_t{rect.Bottom} - rect.Top + 1;
    // The part must be a real part of src, and one running past the right or
    // bottom edge is refused, not cut.
    if (w <= 0 || h <= 0 || rect.Left < 0 || rect.Top < 0 || rect.Right >= src->Width ||
        rect.Bottom >= src->Height || x + w > b.Width || y + h > b.Height)
        return std::nullopt;
    // ClipPlacement takes the source part as an exclusive rectangle, hence the +1s. After the
    // checks above, only a negative x or y can still fall outside.
    auto p = ClipPlacement({rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1}, x, y, b.Width,
                           b.Height);
    if (p && dst == Screen.get())
        Screen->AddDirtyRect(p->Target());
    return p;
}

// Reports whether any of src lands inside dst, storing the result on both units when it does.
bool TDIBBox::ClipPlace(TDIBUnit* dst, TDIBUnit* src, int32_t x, int32_t y) {
    const auto p = Place(dst, src, x, y);
    if (p)
        StoreIn(dst, src, *p);
    return p.has_value();
}

bool TDIBBox::ClipPlaceRect(TDIBUnit* dst, TDIBUnit* src, const TRect& rect, int32_t x, int32_t y) {
    const auto p = PlaceRect(dst, src, rect, x, y);
    if (p)
        StoreIn(dst, src, *p);
    return p.has_value();
}

uint8_t* TDIBBox::PixelAddress(const TDIBUnit* unit, int32_t x, int32_t y) {
    if (!unit || !unit->Bits || x < 0 || y < 0 || x >= unit->Width || y >= unit->Height)
        return nullptr;
    // Rows are stored bottom-up: with height 480, y = 0 starts Stride * 479 bytes into Bits.
    return unit->Bits + static_cast<size_t>(x) * static_cast<size_t>(unit->BytesPerPixel) +
           static_cast<size_t>(unit->Stride) * static_cast<size_t>(unit->Height - 1 - y);
}

void TDIBBox::Draw(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    // dst == src is refused, including when both default to the back buffer.
    if (!dst || !src || dst == src || !dst->Bits || !src->Bits)
        return;
    // A 32-bit source with alpha is always blended and never copied, provided dst has three or
    // four bytes a pixel.
    if (src->HasAlpha && src->BytesPerPixel == 4) {
        if (!HasColourPixels(dst))
            return;
        if (const auto p = Place(dst, src, x, y))
            DrawAlphaRows(dst, src, *p);
        return;
    }
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    // Equal depths copy bytes unchanged, so this is the only path that accepts 8- and 16-bit
    // images. Differing depths must both be 24 or 32 bits and are converted.
    if (sbpp == dbpp) {
        if (sbpp <= 0)
            return;
        if (const auto p = Place(dst, src, x, y))
            WalkPlacement(dst, src, *p, [sbpp](uint8_t* d, const uint8_t* s, int32_t n) {
                CopyBytes(d, s, n * sbpp);
            });
        return;
    }
    if (!HasColourPixels(dst) || !HasColourPixels(src))
        return;
    if (const auto p = Place(dst, src, x, y))
        WalkPlacement(dst, src, *p, [sbpp, dbpp](uint8_t* d, const uint8_t* s, int32_t n) {
            ConvertPixelRow(d, s, n, dbpp, sbpp);
        });
}

void TDIBBox::DrawAlphaRows(TDIBUnit* dst, const TDIBUnit* src, const TPlacement& placement) {
    // Bytes of a dst pixel beyond its three colour bytes: 0 at 24 bits, 1 at 32.
    const int32_t extra = dst->BytesPerPixel - 3;
    WalkPlacement(dst, src, placement, [this, extra](uint8_t* d, const uint8_t* s, int32_t n) {
        AlphaBlendRow32(d, s, n, extra, MulTable);
    });
}

namespace {

// One area of CopyRect once clipped: rows of Width pixels from From to To.
struct TAreaCopy {
    TRowCursor<uint8_t> To;
    TRowCursor<const uint8_t> From;
    int32_t Width, Height;
};

// CopyRect's clipping, at the right and bottom only; nothing for an area
// that starts outside either image or is empty.
std::optional<TAreaCopy> ClipAreaCopy(TDIBUnit* dst, int32_t dx, int32_t dy, const TDIBUnit* src,
                                      const TRect& area) {
    if (dx >= dst->Width || dy >= dst->Height)
        return std::nullopt;
    // area.Right and area.Bottom are read as a width and a height, not as edges. For example, {16,
    // 8, 100, 50} copies up to 100 by 50 pixels starting at source (16, 8).
    int64_t w = area.Right;
    int64_t h = area.Bottom;
    // The size is cut to dst first and then to src, so the smaller limit wins. For example, with
    // dst 640 wide, dx 600 and w 100, the width becomes 40.
    if (dx + w > dst->Width)
        w = int64_t{dst->Width} - dx;
    if (dy + h > dst->Height)
        h = int64_t{dst->Height} - dy;
    if (area.Left >= src->Width || area.Top >= src->Height)
        return std::nullopt;
    if (area.Left + w > src->Width)
        w = int64_t{src->Width} - area.Left;
    if (area.Top + h > src->Height)
        h = int64_t{src->Height} - area.Top;
    const auto s = RowsOf(src, area.Left, area.Top);
    const auto d = RowsOf(dst, dx, dy);
    // Negative coordinates are refused, not clipped; so is an empty area.
    if (!s.At || !d.At || w <= 0 || h <= 0)
        return std::nullopt;
    return TAreaCopy{d, s, static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

// rows rows of the copy from its row first on.
void CopyAreaRows(const TAreaCopy& c, int32_t first, int32_t rows, int32_t dbpp, int32_t sbpp) {
    // Because rows run bottom-up, the area's row first lies first strides below its top row in
    // memory, and each later row is one more stride down.
    uint8_t* d = c.To.At - c.To.Stride * first;
    const uint8_t* s = c.From.At - c.From.Stride * first;
    // The wipes, blinds and curtain copy bands down to one pixel wide.
    if (sbpp == dbpp) {
        CopyBand(d, -c.To.Stride, s, -c.From.Stride, static_cast<size_t>(c.Width) * sbpp,
                 static_cast<size_t>(rows));
        return;
    }
    ForEachRow(
        rows, [&](uint8_t* dr, const uint8_t* sr) { ConvertPixelRow(dr, sr, c.Width, dbpp, sbpp); },
        TRowCursor<uint8_t>{d, c.To.Stride}, TRowCursor<const uint8_t>{s, c.From.Stride});
}

} // namespace

void TDIBBox::CopyRect(TDIBUnit* dst, int32_t dx, int32_t dy, const TDIBUnit* src,
                       const TRect& area) {
    if (!dst)
        dst = Screen.get();
    // Unlike Draw, a null src is not replaced by the back buffer.
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    const auto c = ClipAreaCopy(dst, dx, dy, src, area);
    if (!c)
        return;
    // The dirty area uses the clipped size, so it matches what is written.
    if (dst == Screen.get())
        GrowDirtyArea(*dst, dx, dy, c->Width, c->Height);
    CopyAreaRows(*c, 0, c->Height, dst->BytesPerPixel, src->BytesPerPixel);
}

// Each area's Left and Top serve as both source corner and target position, so every area is
// copied to the same place in dst. An area that clips to nothing is skipped and does not affect
// the rest.
void TDIBBox::CopyAreas(TDIBUnit* dst, const TDIBUnit* src, std::span<const TRect> areas) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    std::vector<TAreaCopy> copies;
    copies.reserve(areas.size());
    int32_t tallest = 0;
    for (const TRect& a : areas) {
        const auto c = ClipAreaCopy(dst, a.Left, a.Top, src, a);
        if (!c)
            continue;
        if (dst == Screen.get())
            GrowDirtyArea(*dst, a.Left, a.Top, c->Width, c->Height);
        copies.push_back(*c);
        tallest = std::max(tallest, c->Height);
    }
    // Blocks of rows small enough for the lines the areas share to stay in
    // the first-level cache from one area to the next.
    constexpr int32_t kBlockRows = 32;
    // Copies 32 rows of every area in turn. For example, heights 50 and 20 give rows 0-31 of both,
    // then rows 32-49 of the first. Within each block the areas keep their order, so where two
    // overlap in dst the later one still wins.
    for (int32_t first = 0; first < tallest; first += kBlockRows)
        for (const TAreaCopy& c : copies)
            if (first < c.Height)
                CopyAreaRows(c, first, std::min(kBlockRows, c.Height - first), dst->BytesPerPixel,
                             src->BytesPerPixel);
}

void TDIBBox::GrabRect(TDIBUnit* dst, const TDIBUnit* src, const TRect& rect) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    // src is the clipping target; dst is the image placed on it.
    const auto p = Place(src, dst, rect.Left, rect.Top);
    if (!p)
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    // With src as the clipping target, the first pointer is the pixel under the rect and the
    // second is dst's, so the copy runs from src into dst.
    WalkPlacement(src, dst, *p, [sbpp, dbpp](const uint8_t* under, uint8_t* grabbed, int32_t n) {
        CopyColourRow(grabbed, under, n, dbpp, sbpp);
    });
}

void TDIBBox::RestoreUnitArea(TDIBUnit* dst, const TDIBUnit* bg, const TDIBUnit* unit, int32_t x,
                              int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!bg)
        bg = Screen.get();
    if (!unit)
        unit = Screen.get();
    // Copies bg back over dst wherever unit would sit at (x, y); unit supplies only the size.
    if (!dst || !bg || !unit || bg == unit || dst->Width != bg->Width ||
        dst->Height != bg->Height || !HasColourPixels(dst) || !HasColourPixels(bg))
        return;
    const auto p = Place(dst, unit, x, y);
    // When dst is the back buffer, Place has already marked it dirty, even in the dst == bg case
    // that returns here.
    if (!p || dst == bg)
        return;
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* b) {
            CopyColourRow(d, b, p->Width, dst->BytesPerPixel, bg->BytesPerPixel);
        },
        RowsOf(dst, p->X, p->Y), RowsOf(bg, p->X, p->Y));
}

namespace {

// Both forms of the half-bright draw, over a placement.
void HalveInto(TDIBUnit* dst, const TDIBUnit* src, const std::optional<TPlacement>& p) {
    if (!p)
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    WalkPlacement(dst, src, *p, [sbpp, dbpp](uint8_t* d, const uint8_t* s, int32_t n) {
        HalveRow(d, s, n, dbpp, sbpp);
    });
}

} // namespace

void TDIBBox::DrawHalfBright(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    HalveInto(dst, src, Place(dst, src, x, y));
}

void TDIBBox::DrawHalfBrightRect(TDIBUnit* dst, const TDIBUnit* src, const TRect& rect) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    // The rect's corner is both the source corner and the target position. A rect running past
    // dst's right or bottom edge is refused, not cut.
    HalveInto(dst, src, PlaceRect(dst, src, rect, rect.Left, rect.Top));
}

void TDIBBox::Fill(TDIBUnit* unit, uint8_t red, uint8_t green, uint8_t blue) {
    if (!unit)
        unit = Screen.get();
    if (!unit || !unit->Bits || unit->Width <= 0 || unit->Height <= 0)
        return;
    // Four bytes blue, green, red, 0 per pixel, cut to the pixel's own size:
    // a 32-bit pixel gets all four, a 24-bit one three, 16 and 8 bits the
    // first two or one.
    const uint8_t pattern[4] = {blue, green, red, 0};
    // Clamped so that pattern's four bytes are never overrun.
    const int32_t bpp = std::clamp(unit->BytesPerPixel, 1, 4);
    // The first row is made pixel by pixel and copied into the others (a
    // full-screen flash fills the back buffer every time).
    uint8_t* first = unit->Bits;
    uint8_t* p = first;
    for (int32_t x = 0; x < unit->Width; ++x, p += bpp)
        for (int32_t b = 0; b < bpp; ++b)
            p[b] = pattern[b];
    const size_t rowBytes = static_cast<size_t>(unit->Width) * static_cast<size_t>(bpp);
    // Each row starts y strides from Bits, and since every row is identical the row order in
    // memory does not matter.
    for (int32_t y = 1; y < unit->Height; ++y)
        std::memcpy(first + static_cast<size_t>(y) * static_cast<size_t>(unit->Stride), first,
                    rowBytes);
}

void TDIBBox::Negative(TDIBUnit* unit) {
    if (!unit)
        unit = Screen.get();
    if (!HasColourPixels(unit))
        return;
    const int32_t bpp = unit->BytesPerPixel;
    if (bpp == 3) {
        // Every byte of a 24-bit row's pixels is a colour: the row at once.
        const size_t rowBytes = static_cast<size_t>(unit->Width) * 3;
        for (int32_t y = 0; y < unit->Height; ++y) {
            uint8_t* p = unit->Bits + static_cast<size_t>(y) * static_cast<size_t>(unit->Stride);
            size_t i = 0;
            // Inverting eight bytes at once gives the same result as doing it byte by byte, so
            // pixel boundaries do not matter. For example, 10 pixels make 30 bytes: three words,
            // then 6 single bytes.
            for (; i + 8 <= rowBytes; i += 8) {
                uint64_t word;
                std::memcpy(&word, p + i, 8);
                word = ~word;
                std::memcpy(p + i, &word, 8);
            }
            for (; i < rowBytes; ++i)
                p[i] = static_cast<uint8_t>(~p[i]);
        }
        return;
    }
    // At 32 bits the fourth byte is left as it was.
    for (int32_t y = 0; y < unit->Height; ++y) {
        uint8_t* p = unit->Bits + static_cast<size_t>(y) * static_cast<size_t>(unit->Stride);
        for (int32_t x = 0; x < unit->Width; ++x, p += bpp) {
            p[0] = static_cast<uint8_t>(~p[0]);
            p[1] = static_cast<uint8_t>(~p[1]);
            p[2] = static_cast<uint8_t>(~p[2]);
        }
    }
}

void TDIBBox::DrawHLine(TDIBUnit* unit, int32_t x, int32_t y, int32_t count, uint32_t colour) {
    if (count < 1)
        return;
    // Only a back buffer reached through the null default is marked dirty, using the unclipped x,
    // y and count.
    if (!unit) {
        unit = Screen.get();
        if (!unit)
            return;
        GrowDirtyArea(*unit, x, y, count, 1);
    }
    uint8_t* p = PixelAddress(unit, x, y);
    if (!p || !HasColourPixels(unit))
        return;
    // The line stops at the image's right edge.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, int64_t{unit->Width} - x));
    const int32_t bpp = unit->BytesPerPixel;
    for (int32_t i = 0; i < n; ++i, p += bpp) {
        // The low byte of colour goes to the first pixel byte: 0x00FF8040 writes 0x40, 0x80, 0xFF.
        p[0] = static_cast<uint8_t>(colour);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour >> 16);
    }
}

void TDIBBox::ShiftRow(TDIBUnit* dst, const TDIBUnit* src, int32_t row, int32_t offset) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src) ||
        !SameShape(dst, src) || row < 0 || row >= src->Height)
        return;
    const int32_t width = src->Width;
    const int32_t bpp = src->BytesPerPixel;
    // The % keeps the sign of offset: on width 640, -3 stays -3 and 645 becomes 5. Width is
    // positive, as HasColourPixels requires.
    offset %= width;
    const uint8_t* s = PixelAddress(src, 0, row);
    uint8_t* d = PixelAddress(dst, 0, row);
    if (bpp == 3) {
        // The row rotated: two runs of whole pixels.
        const int32_t from = offset < 0 ? offset + width : offset;
        std::memcpy(d, s + static_cast<size_t>(from) * 3, static_cast<size_t>(width - from) * 3);
        std::memcpy(d + static_cast<size_t>(width - from) * 3, s, static_cast<size_t>(from) * 3);
        return;
    }
    for (int32_t i = 0; i < width; ++i, d += bpp) {
        int32_t f = offset + i;
        if (f < 0)
            f += width;
        else if (f >= width)
            f -= width;
        const uint8_t* sp = s + static_cast<size_t>(f) * bpp;
        d[0] = sp[0];
        d[1] = sp[1];
        d[2] = sp[2];
    }
}

void TDIBBox::Mosaic(TDIBUnit* dst, const TDIBUnit* src, int32_t n) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src) ||
        !SameShape(dst, src) || n < 2)
        return;
    const int64_t width = src->Width;
    const int64_t height = src->Height;
    const int32_t bpp = src->BytesPerPixel;
    // Each block takes the colour of its band's top source row at the block's left column. Bands
    // are n rows tall, the last possibly shorter. The first column of blocks is n / 2 + 1 wide and
    // the rest n, so n = 4 gives columns 0-2, 3-6 and 7-10.
    if (bpp == 3) {
        // Every row of a band is its first: that row is made once and copied.
        for (int64_t top = 0; top < height; top += n) {
            const int64_t bandEnd = std::min<int64_t>(height, top + n);
            const uint8_t* corner = PixelAddress(src, 0, static_cast<int32_t>(top));
            uint8_t* first = PixelAddress(dst, 0, static_cast<int32_t>(top));
            uint8_t* d = first;
            int64_t blockWidth = n / 2 + 1;
            for (int64_t left = 0; left < width; left += blockWidth, blockWidth = n) {
                const uint8_t* c = corner + left * 3;
                for (int64_t x = left, end = std::min<int64_t>(width, left + blockWidth); x < end;
                     ++x, d += 3) {
                    d[0] = c[0];
                    d[1] = c[1];
                    d[2] = c[2];
                }
            }
            for (int64_t y = top + 1; y < bandEnd; ++y)
                std::memcpy(PixelAddress(dst, 0, static_cast<int32_t>(y)), first,
                            static_cast<size_t>(width) * 3);
        }
        return;
    }
    // Other depths write every row of a block pixel by pixel, leaving any fourth byte unchanged.
    for (int64_t top = 0; top < height; top += n) {
        const int64_t bandEnd = std::min<int64_t>(height, top + n);
        const uint8_t* corner = PixelAddress(src, 0, static_cast<int32_t>(top));
        int64_t blockWidth = n / 2 + 1;
        for (int64_t left = 0; left < width; left += blockWidth, blockWidth = n) {
            const int64_t blockEnd = std::min<int64_t>(width, left + blockWidth);
            const uint8_t* c = corner + left * bpp;
            for (int64_t y = top; y < bandEnd; ++y) {
                uint8_t* d = PixelAddress(dst, static_cast<int32_t>(left), static_cast<int32_t>(y));
                for (int64_t x = left; x < blockEnd; ++x, d += bpp) {
                    d[0] = c[0];
                    d[1] = c[1];
                    d[2] = c[2];
                }
            }
        }
    }
}

void TDIBBox::SetPen(int32_t style, int32_t width, uint32_t colour) {
    Pen = TPen{style, width, colour};
}

void TDIBBox::SetHollowBrush() {
    // FrameRoundRect draws nothing until both this and SetPen have been called.
    Brush = TBrush{1, 0, 0};
}

void TDIBBox::FrameRoundRect(const TRect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    if (!Screen || !Brush || !Pen || !rect)
        return;
    // The only brush there is is hollow: the frame's inside stays as it is.
    DrawRoundRectOutline(*Screen, *rect, cornerWidth, cornerHeight, Pen->Style, Pen->Width,
                         Pen->Color);
    // For Left 10 and Right 20, the dirty columns run from 8 to 21; rows grow the same way.
    GrowDirtyArea(*Screen, int64_t{rect->Left} - 2, int64_t{rect->Top} - 2,
                  int64_t{rect->Right} - rect->Left + 4, int64_t{rect->Bottom} - rect->Top + 4);
}
