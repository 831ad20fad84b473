// Stretched and scaled drawing: a part of one image stretched over an area of
// another by pixel replication (the zooms and the quake draw so), and a
// picture drawn at another size exactly as its scaled copy would be drawn,
// without making the copy (the layer zooms would otherwise make a copy of
// many times the screen's size every frame, most of it never shown).
#include "screen/Dibbox.h"
#include "screen/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool HasColourPixels(const TDIBUnit* u) {
    return u && u->Bits && u->Width > 0 && u->Height > 0 &&
           (u->BytesPerPixel == 3 || u->BytesPerPixel == 4);
}

// Which of `over` pixels the n-th of `count` pixels spread over them falls on.
int32_t Spread(int64_t n, int64_t over, int64_t count) {
    return static_cast<int32_t>(n * over / count);
}

} // namespace

std::optional<TPlacement> TDIBBox::PlaceStretch(const TDIBUnit* dst, int32_t dx, int32_t dy,
                                                int32_t dw, int32_t dh, const TDIBUnit* src,
                                                int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    if (!dst || !src || sx < 0 || sy < 0 || sw <= 0 || sh <= 0)
        return std::nullopt;
    const int64_t top = int64_t{src->Height} - sy - sh;
    if (top < 0 || int64_t{sx} + sw > src->Width)
        return std::nullopt;
    const auto t = static_cast<int32_t>(top);
    return StretchPlacement({sx, t, sx + sw, t + sh}, dx, dy, dw, dh, dst->Width, dst->Height);
}

void TDIBBox::StretchRect(TDIBUnit* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          const TDIBUnit* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    if (!dst)
        dst = Screen.get();
    if (dst == src || !HasColourPixels(dst) || !HasColourPixels(src))
        return;
    const auto p = PlaceStretch(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    if (!p)
        return;
    if (dst == Screen.get())
        dst->AddDirtyRect(p->Target());
    const int32_t sbpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    const int32_t partWidth = p->Source.Right - p->Source.Left;
    const int32_t partHeight = p->Source.Bottom - p->Source.Top;
    // Where in a source row each column of the area takes its pixel.
    std::vector<int32_t> from(static_cast<size_t>(p->Width));
    for (int32_t i = 0; i < p->Width; ++i)
        from[static_cast<size_t>(i)] = (p->Source.Left + Spread(i, partWidth, p->Width)) * sbpp;

    const uint8_t* lastSource = nullptr;
    const uint8_t* lastRow = nullptr;
    for (int32_t j = 0; j < p->Height; ++j) {
        const uint8_t* s = PixelAddress(src, 0, p->Source.Top + Spread(j, partHeight, p->Height));
        uint8_t* d = PixelAddress(dst, p->X, p->Y + j);
        // A row taken from the same source row as the one above is a copy of
        // it; at four bytes a pixel the target's own fourth bytes must stay.
        if (s == lastSource && dbpp == 3) {
            std::memcpy(d, lastRow, static_cast<size_t>(p->Width) * 3);
            continue;
        }
        lastSource = s;
        lastRow = d;
        if (sbpp == 3 && dbpp == 3) {
            GatherRow24(d, s, from.data(), p->Width, src->Width * 3);
            continue;
        }
        for (int32_t i = 0; i < p->Width; ++i, d += dbpp) {
            const uint8_t* sp = s + from[static_cast<size_t>(i)];
            d[0] = sp[0];
            d[1] = sp[1];
            d[2] = sp[2];
        }
    }
}

namespace {

// Pixels of bpp bytes gathered from one row of width pixels: pixel i from
// src + from[i].
void Gather(uint8_t* dst, const uint8_t* src, const std::vector<int32_t>& from, int32_t bpp,
            int32_t width) {
    const auto count = static_cast<int32_t>(from.size());
    if (bpp == 3) {
        GatherRow24(dst, src, from.data(), count, width * 3);
        return;
    }
    for (int32_t i = 0; i < count; ++i, dst += bpp)
        std::memcpy(dst, src + from[static_cast<size_t>(i)], static_cast<size_t>(bpp));
}

} // namespace

void TDIBBox::DrawScaled(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !src || dst == src || !dst->Bits || !src->Bits || src->Width <= 0 ||
        src->Height <= 0)
        return;
    const int32_t bpp = src->BytesPerPixel;
    const int32_t dbpp = dst->BytesPerPixel;
    // The scaled copy would be empty: Draw would draw nothing.
    if (bpp <= 0 || !TDIBUnit::SizeFits(width, height, bpp))
        return;
    // Draw's three ways, chosen by the copy's depth and alpha (the source's).
    const bool alpha = src->HasAlpha && bpp == 4;
    if (alpha && !HasColourPixels(dst))
        return;
    if (!alpha && bpp != dbpp && (!HasColourPixels(dst) || !HasColourPixels(src)))
        return;
    const auto p = PlaceSized(dst, width, height, x, y);
    if (!p)
        return;

    // The copy's pixel (c, r) is the source's (c * w / width, (r + 1) * h /
    // height), the row cut to the last: the copy's nearest-neighbour steps.
    std::vector<int32_t> from(static_cast<size_t>(p->Width));
    for (int32_t i = 0; i < p->Width; ++i)
        from[static_cast<size_t>(i)] = Spread(p->Source.Left + i, src->Width, width) * bpp;
    // Rows of equal depth are gathered straight into the target, where a
    // row from the same source row as the one above is a copy of that one;
    // the other ways gather into a row of their own first.
    const bool direct = !alpha && bpp == dbpp;
    std::vector<uint8_t> row(direct ? 0 : static_cast<size_t>(p->Width) * static_cast<size_t>(bpp));
    const size_t rowBytes = static_cast<size_t>(p->Width) * static_cast<size_t>(bpp);
    int32_t lastRow = -1;
    const uint8_t* lastTarget = nullptr;
    for (int32_t j = 0; j < p->Height; ++j) {
        const int32_t r = p->Source.Top + j;
        const int32_t sourceRow =
            std::min(Spread(int64_t{r} + 1, src->Height, height), src->Height - 1);
        uint8_t* d = PixelAddress(dst, p->X, p->Y + j);
        const uint8_t* s = PixelAddress(src, 0, sourceRow);
        if (direct) {
            if (sourceRow == lastRow)
                std::memcpy(d, lastTarget, rowBytes);
            else
                Gather(d, s, from, bpp, src->Width);
            lastRow = sourceRow;
            lastTarget = d;
            continue;
        }
        if (sourceRow != lastRow)
            Gather(row.data(), s, from, bpp, src->Width);
        lastRow = sourceRow;
        if (alpha)
            AlphaBlendRow32(d, row.data(), p->Width, dbpp - 3, MulTable);
        else
            ConvertPixelRow(d, row.data(), p->Width, dbpp, bpp);
    }
}
