// Clipping, addressing and the copy, conversion, halving, fill, invert, shift
// and pixelate operations of the screen manager.
#include "screen/Dibbox.h"
#include "screen/PixelRows.h"
#include "screen/RoundRect.h"

#include <algorithm>
#include <limits>

namespace {

// The operations here work on pixels of three colour bytes and, at four
// bytes, a spare or alpha byte.
bool HasColourPixels(const TDIBUnit* u) {
    return u && u->Bits && u->Width > 0 && u->Height > 0 &&
           (u->BytesPerPixel == 3 || u->BytesPerPixel == 4);
}

bool SameShape(const TDIBUnit* a, const TDIBUnit* b) {
    return a->Width == b->Width && a->Height == b->Height && a->GetBitCount() == b->GetBitCount() &&
           a->BytesPerPixel == b->BytesPerPixel;
}

int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// AddDirtyArea without overflow for extreme arguments.
void GrowDirtyArea(TDIBUnit& u, int64_t x, int64_t y, int64_t w, int64_t h) {
    u.AddDirtyRect({ToInt32(x), ToInt32(y), ToInt32(x + w - 1), ToInt32(y + h - 1)});
}

// Blue, green and red only, whatever the depths.
void CopyColourRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp,
                   int32_t srcBpp) {
    for (int32_t i = 0; i < count; ++i) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst += dstBpp;
        src += srcBpp;
    }
}

// Walks the rows of the last clip of `placed` in `target`: the placed image
// from its source rectangle's top-left, the target from the placed position.
template <class Row> void WalkClip(TDIBUnit* target, TDIBUnit* placed, Row row) {
    const TRect& r = placed->SrcRect;
    const int32_t w = r.Right - r.Left;
    const int32_t h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0)
        return;
    uint8_t* p = TDIBBox::PixelAddress(placed, r.Left, r.Top);
    uint8_t* t = TDIBBox::PixelAddress(target, placed->PlacedX, placed->PlacedY);
    if (!p || !t)
        return;
    for (int32_t j = 0;;) {
        row(t, p, w);
        if (++j == h)
            break;
        p -= placed->Stride;
        t -= target->Stride;
    }
}

} // namespace

bool TDIBBox::ClipPlace(TDIBUnit* dst, TDIBUnit* src, int32_t x, int32_t y) {
    if (!dst || !src)
        return false;
    int64_t W = dst->Width;
    int64_t H = dst->Height;
    if (ClipOverride.On && dst == Screen.get()) {
        // The override may only shrink the target: the pixels end where the
        // buffer ends.
        W = std::min<int64_t>(W, ClipOverride.Rect.Right);
        H = std::min<int64_t>(H, ClipOverride.Rect.Bottom);
    }
    if (x >= W || y >= H)
        return false;
    int64_t w = src->Width;
    int64_t h = src->Height;
    const int64_t ex = int64_t{x} + w;
    const int64_t ey = int64_t{y} + h;
    if (ex <= 0 || ey <= 0)
        return false;
    int64_t sx = 0, sy = 0, px = x, py = y;
    if (px < 0) {
        sx = -px;
        w += px;
        px = 0;
    }
    if (py < 0) {
        sy = -py;
        h += py;
        py = 0;
    }
    if (ex > W)
        w -= ex - W;
    if (ey > H)
        h -= ey - H;
    if (w <= 0 || h <= 0)
        return false; // an empty image covers nothing
    src->SrcRect = {ToInt32(sx), ToInt32(sy), ToInt32(sx + w), ToInt32(sy + h)};
    src->PlacedX = ToInt32(px);
    src->PlacedY = ToInt32(py);
    dst->DstRect = {ToInt32(px), ToInt32(py), ToInt32(px + w), ToInt32(py + h)};
    if (dst == Screen.get())
        dst->AddDirtyRect(dst->DstRect);
    return true;
}

bool TDIBBox::ClipPlaceRect(TDIBUnit* dst, TDIBUnit* src, const TRect& rect, int32_t x, int32_t y) {
    if (!dst || !src)
        return false;
    int64_t W = dst->Width;
    int64_t H = dst->Height;
    if (ClipOverride.On && dst == Screen.get()) {
        W = std::min<int64_t>(W, ClipOverride.Rect.Right);
        H = std::min<int64_t>(H, ClipOverride.Rect.Bottom);
    }
    int64_t w = int64_t{rect.Right} - rect.Left + 1;
    int64_t h = int64_t{rect.Bottom} - rect.Top + 1;
    // The part must be a real part of src.
    if (w <= 0 || h <= 0 || rect.Left < 0 || rect.Top < 0 || rect.Right >= src->Width ||
        rect.Bottom >= src->Height)
        return false;
    if (x >= W || y >= H)
        return false;
    const int64_t ex = int64_t{x} + w;
    const int64_t ey = int64_t{y} + h;
    // A part running past the right or bottom edge is refused, not clipped.
    if (ex <= 0 || ey <= 0 || ex > W || ey > H)
        return false;
    int64_t sx = rect.Left, sy = rect.Top, px = x, py = y;
    if (px < 0) {
        sx -= px;
        w += px;
        px = 0;
    }
    if (py < 0) {
        sy -= py;
        h += py;
        py = 0;
    }
    src->SrcRect = {ToInt32(sx), ToInt32(sy), ToInt32(sx + w), ToInt32(sy + h)};
    src->PlacedX = ToInt32(px);
    src->PlacedY = ToInt32(py);
    dst->DstRect = {ToInt32(px), ToInt32(py), ToInt32(px + w), ToInt32(py + h)};
    if (dst == Screen.get())
        dst->AddDirtyRect(dst->DstRect);
    return true;
}

uint8_t* TDIBBox::PixelAddress(const TDIBUnit* unit, int32_t x, int32_t y) {
    if (!unit || !unit->Bits || x < 0 || y < 0 || x >= unit->Width || y >= unit->Height)
        return nullptr;
    return unit->Bits + static_cast<size_t>(x) * static_cast<size_t>(unit->BytesPerPixel) +
           static_cast<size_t>(unit->Stride) * static_cast<size_t>(unit->Height - 1 - y);
}

void TDIBBox::Draw(TDIBUnit* dst, TDIBUnit* src, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !dst->Bits || !src->Bits)
        return;
    if (src->HasAlpha && src->BytesPerPixel == 4) {
        if (!HasColourPixels(dst) || !ClipPlace(dst, src, x, y))
            return;
        DrawAlphaRows(dst, src);
        return;
    }
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    if (sbpp == dbpp) {
        if (sbpp <= 0 || !ClipPlace(dst, src, x, y))
            return;
        WalkClip(dst, src,
                 [sbpp](uint8_t* d, uint8_t* s, int32_t n) { CopyBytes(d, s, n * sbpp); });
        return;
    }
    if (!HasColourPixels(dst) || !HasColourPixels(src) || !ClipPlace(dst, src, x, y))
        return;
    WalkClip(dst, src, [sbpp, dbpp](uint8_t* d, uint8_t* s, int32_t n) {
        ConvertPixelRow(d, s, n, dbpp, sbpp);
    });
}

void TDIBBox::DrawAlphaRows(TDIBUnit* dst, TDIBUnit* src) {
    const int32_t extra = dst->BytesPerPixel - 3;
    WalkClip(dst, src, [this, extra](uint8_t* d, uint8_t* s, int32_t n) {
        AlphaBlendRow32(d, s, n, extra, MulTable);
    });
}

void TDIBBox::CopyRect(TDIBUnit* dst, int32_t dx, int32_t dy, TDIBUnit* src, const TRect& area) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    if (dx >= dst->Width || dy >= dst->Height)
        return;
    int64_t w = area.Right;
    int64_t h = area.Bottom;
    if (dx + w > dst->Width)
        w = int64_t{dst->Width} - dx;
    if (dy + h > dst->Height)
        h = int64_t{dst->Height} - dy;
    if (area.Left >= src->Width || area.Top >= src->Height)
        return;
    if (area.Left + w > src->Width)
        w = int64_t{src->Width} - area.Left;
    if (area.Top + h > src->Height)
        h = int64_t{src->Height} - area.Top;
    uint8_t* s = PixelAddress(src, area.Left, area.Top);
    uint8_t* d = PixelAddress(dst, dx, dy);
    // Negative coordinates are refused, not clipped; so is an empty area.
    if (!s || !d || w <= 0 || h <= 0)
        return;
    if (dst == Screen.get())
        GrowDirtyArea(*dst, dx, dy, w, h);
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    for (int64_t j = 0;;) {
        ConvertPixelRow(d, s, static_cast<int32_t>(w), dbpp, sbpp);
        if (++j == h)
            break;
        s -= src->Stride;
        d -= dst->Stride;
    }
}

void TDIBBox::GrabRect(TDIBUnit* dst, TDIBUnit* src, const TRect& rect) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    // src is the clipping target; dst is the image placed on it.
    if (!ClipPlace(src, dst, rect.Left, rect.Top))
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    WalkClip(src, dst, [sbpp, dbpp](uint8_t* under, uint8_t* grabbed, int32_t n) {
        CopyColourRow(grabbed, under, n, dbpp, sbpp);
    });
}

void TDIBBox::RestoreUnitArea(TDIBUnit* dst, TDIBUnit* bg, TDIBUnit* unit, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!bg)
        bg = Screen.get();
    if (!unit)
        unit = Screen.get();
    if (!dst || !bg || !unit || bg == unit || dst->Width != bg->Width ||
        dst->Height != bg->Height || !HasColourPixels(dst) || !HasColourPixels(bg))
        return;
    if (!ClipPlace(dst, unit, x, y) || dst == bg)
        return;
    const TRect& r = dst->DstRect;
    const int32_t w = r.Right - r.Left;
    for (int32_t row = r.Top; row < r.Bottom; ++row)
        CopyColourRow(PixelAddress(dst, r.Left, row), PixelAddress(bg, r.Left, row), w,
                      dst->BytesPerPixel, bg->BytesPerPixel);
}

void TDIBBox::DrawHalfBright(TDIBUnit* dst, TDIBUnit* src, int32_t x, int32_t y) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    if (!ClipPlace(dst, src, x, y))
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    WalkClip(dst, src,
             [sbpp, dbpp](uint8_t* d, uint8_t* s, int32_t n) { HalveRow(d, s, n, dbpp, sbpp); });
}

void TDIBBox::DrawHalfBrightRect(TDIBUnit* dst, TDIBUnit* src, const TRect& rect) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    if (!ClipPlaceRect(dst, src, rect, rect.Left, rect.Top))
        return;
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    WalkClip(dst, src,
             [sbpp, dbpp](uint8_t* d, uint8_t* s, int32_t n) { HalveRow(d, s, n, dbpp, sbpp); });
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
    const int32_t bpp = std::clamp(unit->BytesPerPixel, 1, 4);
    for (int32_t y = 0; y < unit->Height; ++y) {
        uint8_t* p = unit->Bits + static_cast<size_t>(y) * static_cast<size_t>(unit->Stride);
        for (int32_t x = 0; x < unit->Width; ++x, p += bpp)
            for (int32_t b = 0; b < bpp; ++b)
                p[b] = pattern[b];
    }
}

void TDIBBox::Negative(TDIBUnit* unit) {
    if (!unit)
        unit = Screen.get();
    if (!HasColourPixels(unit))
        return;
    const int32_t bpp = unit->BytesPerPixel;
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
        p[0] = static_cast<uint8_t>(colour);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour >> 16);
    }
}

void TDIBBox::ShiftRow(TDIBUnit* dst, TDIBUnit* src, int32_t row, int32_t offset) {
    if (!dst)
        dst = Screen.get();
    if (!src)
        src = Screen.get();
    if (!dst || !src || dst == src || !HasColourPixels(dst) || !HasColourPixels(src) ||
        !SameShape(dst, src) || row < 0 || row >= src->Height)
        return;
    const int32_t width = src->Width;
    const int32_t bpp = src->BytesPerPixel;
    offset %= width;
    const uint8_t* s = PixelAddress(src, 0, row);
    uint8_t* d = PixelAddress(dst, 0, row);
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

void TDIBBox::Mosaic(TDIBUnit* dst, TDIBUnit* src, int32_t n) {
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
    Brush = TBrush{1, 0, 0};
}

void TDIBBox::FrameRoundRect(const TRect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    if (!Screen || !Brush || !Pen || !rect)
        return;
    // The only brush there is is hollow: the frame's inside stays as it is.
    DrawRoundRectOutline(*Screen, *rect, cornerWidth, cornerHeight, Pen->Style, Pen->Width,
                         Pen->Color);
    GrowDirtyArea(*Screen, int64_t{rect->Left} - 2, int64_t{rect->Top} - 2,
                  int64_t{rect->Right} - rect->Left + 4, int64_t{rect->Bottom} - rect->Top + 4);
}
