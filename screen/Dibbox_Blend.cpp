// Blends by one opacity, rule wipes driven by an 8-bit mask, and the per-pixel
// alpha drawing of a 32-bit overlay. Only the three colour bytes of a
// destination pixel are written. Packed 24-bit rows (what the game passes)
// go through the span loops of BlendSpans; other depths walk pixel by pixel
// through the multiply table.
#include "screen/BlendRows.h"
#include "screen/BlendSpans.h"
#include "screen/Dibbox.h"
#include "screen/RowWalk.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int32_t kPacked = 3;

// Images the blends can read and write: colour bytes first, at least three
// bytes a pixel.
bool HasColourPixels(const TDIBUnit* u) {
    return u->Bits && u->BytesPerPixel >= 3;
}

// Whether the area (x, y, w, h) lies inside the image.
bool Covers(const TDIBUnit* u, int32_t x, int32_t y, int32_t w, int32_t h) {
    return x >= 0 && y >= 0 && x + w <= u->Width && y + h <= u->Height;
}

bool Packed(const TDIBUnit* u) {
    return u->BytesPerPixel == kPacked;
}

// Places src at (0, 0) of dst for a rule operation; nothing when nothing is
// to be drawn. dst null becomes the back buffer.
std::optional<TPlacement> PlaceRuleArea(TDIBBox& box, TDIBUnit*& dst, const TDIBUnit* src,
                                        const TDIBUnit* bg, const TDIBUnit* mask) {
    if (!dst)
        dst = box.Screen.get();
    if (!dst || !src || !bg || !mask)
        return std::nullopt;
    const auto p = box.Place(dst, src, 0, 0);
    if (!p)
        return std::nullopt;
    // The background and the mask are read only where they cover the whole
    // area; a smaller one draws nothing.
    const int32_t w = p->Width;
    const int32_t h = p->Height;
    if (w <= 0 || h <= 0 || p->X != 0 || p->Y != 0 || p->Source.Left != 0 || p->Source.Top != 0 ||
        !HasColourPixels(dst) || !HasColourPixels(src) || !HasColourPixels(bg) || !mask->Bits ||
        !Covers(dst, 0, 0, w, h) || !Covers(src, 0, 0, w, h) || !Covers(bg, 0, 0, w, h) ||
        !Covers(mask, 0, 0, w, h))
        return std::nullopt;
    return p;
}

// The rows of a rule operation: when every image is packed 24-bit, whole
// rows through packedRow(d, s, b, m, count); otherwise pixel by pixel through
// pixel(d, s, b, mask byte).
template <class PackedRow, class Pixel>
void RuleRows(TDIBBox& box, TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
              const TDIBUnit* mask, PackedRow packedRow, Pixel pixel) {
    const auto p = PlaceRuleArea(box, dst, src, bg, mask);
    if (!p)
        return;
    const bool packed = Packed(dst) && Packed(src) && Packed(bg);
    const auto count = static_cast<size_t>(p->Width);
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* s, const uint8_t* b, const uint8_t* m) {
            if (packed) {
                packedRow(d, s, b, m, count);
                return;
            }
            for (size_t i = 0; i < count; ++i) {
                pixel(d, s, b, m[i]);
                d += dst->BytesPerPixel;
                s += src->BytesPerPixel;
                b += bg->BytesPerPixel;
            }
        },
        RowsOf(dst, 0, 0), RowsOf(src, 0, 0), RowsOf(bg, 0, 0), RowsOf(mask, 0, 0));
}

void RuleWipe(TDIBBox& box, TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
              const TDIBUnit* mask, uint32_t threshold, bool above) {
    RuleRows(
        box, dst, src, bg, mask,
        [=](uint8_t* d, const uint8_t* s, const uint8_t* b, const uint8_t* m, size_t count) {
            RuleWipePixels24(d, s, b, m, count, threshold, above);
        },
        [=](uint8_t* d, const uint8_t* s, const uint8_t* b, uint32_t v) {
            const uint8_t* from = (above ? v > threshold : v < threshold) ? s : b;
            d[0] = from[0];
            d[1] = from[1];
            d[2] = from[2];
        });
}

} // namespace

void TDIBBox::BlendDraw(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, int32_t x,
                        int32_t y, int32_t opacity, int32_t mode) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !src || !bg)
        return;
    const auto p = Place(dst, src, x, y);
    if (!p)
        return;
    const TRect& from = p->Source;
    if (p->Width <= 0 || p->Height <= 0 || !HasColourPixels(dst) || !HasColourPixels(src) ||
        !HasColourPixels(bg) || !Covers(dst, p->X, p->Y, p->Width, p->Height) ||
        !Covers(bg, p->X, p->Y, p->Width, p->Height) ||
        !Covers(src, from.Left, from.Top, p->Width, p->Height))
        return;
    // Out-of-range opacities would index outside the multiply table.
    opacity = std::clamp(opacity, 0, 255);

    // Modes 1 and 2 blend every other pixel, odd source rows one pixel further
    // right; a one-pixel-wide area then has nothing to blend.
    const bool everyOther = mode == 1 || mode == 2;
    const int32_t pixelStep = everyOther ? 2 : 1;
    const int32_t count = everyOther ? p->Width / 2 : p->Width;
    if (count < 1)
        return;
    const int32_t srcStep = src->BytesPerPixel * pixelStep;
    const int32_t dstStep = dst->BytesPerPixel * pixelStep;
    const int32_t bgStep = bg->BytesPerPixel * pixelStep;
    const uint8_t* rowA = MulTable[opacity];
    const uint8_t* rowB = MulTable[255 - opacity];
    const bool srcAlpha = src->AlphaBytes > 0 && src->BytesPerPixel >= 4;

    int32_t srcRow = from.Top;
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* s, const uint8_t* b) {
            const int32_t shift = everyOther && (srcRow++ & 1) ? 1 : 0;
            const uint8_t* sp = s + shift * src->BytesPerPixel;
            uint8_t* dp = d + shift * dst->BytesPerPixel;
            const uint8_t* bp = b + shift * bg->BytesPerPixel;
            if (srcAlpha) {
                // The alpha byte only decides whether the pixel shows at all.
                for (int32_t i = 0; i < count; ++i, sp += srcStep, dp += dstStep, bp += bgStep) {
                    const bool hidden = sp[3] == 0 || rowA[sp[3]] == 0;
                    for (int k = 0; k < 3; ++k)
                        dp[k] = hidden ? bp[k] : static_cast<uint8_t>(rowA[sp[k]] + rowB[bp[k]]);
                }
            } else if (UseMMX) {
                BlendRowMMX(sp, dp, bp, srcStep, dstStep, bgStep, opacity, count);
            } else {
                BlendRowByTables(rowA, rowB, sp, dp, bp, srcStep, dstStep, bgStep, count);
            }
        },
        RowsOf(dst, p->X, p->Y), RowsOf(src, from.Left, from.Top), RowsOf(bg, p->X, p->Y));
}

void TDIBBox::RuleWipeBelow(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
                            const TDIBUnit* mask, uint32_t threshold) {
    RuleWipe(*this, dst, src, bg, mask, threshold, false);
}

void TDIBBox::RuleWipeAbove(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
                            const TDIBUnit* mask, uint32_t threshold) {
    RuleWipe(*this, dst, src, bg, mask, threshold, true);
}

void TDIBBox::RuleBlend(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
                        const TDIBUnit* mask, int32_t offset, int32_t) {
    // Beyond +-255 every mask byte clamps the same way.
    offset = std::clamp(offset, -256, 256);
    RuleRows(
        *this, dst, src, bg, mask,
        [=](uint8_t* d, const uint8_t* s, const uint8_t* b, const uint8_t* m, size_t count) {
            RuleBlendPixels24(d, s, b, m, count, offset);
        },
        [=, this](uint8_t* d, const uint8_t* s, const uint8_t* b, uint32_t v) {
            const int32_t c = std::clamp(static_cast<int32_t>(v) + offset, 0, 255);
            const uint8_t* rowA = MulTable[c];
            const uint8_t* rowB = MulTable[255 - c];
            d[0] = static_cast<uint8_t>(rowA[s[0]] + rowB[b[0]]);
            d[1] = static_cast<uint8_t>(rowA[s[1]] + rowB[b[1]]);
            d[2] = static_cast<uint8_t>(rowA[s[2]] + rowB[b[2]]);
        });
}

void TDIBBox::RuleBlend2(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg,
                         const TDIBUnit* mask, int32_t offset, int32_t unused) {
    RuleBlend(dst, src, bg, mask, offset, unused);
}

void TDIBBox::DrawAlpha(TDIBUnit* dst, const TDIBUnit* bg, const TDIBUnit* overlay, int32_t x,
                        int32_t y) {
    TDIBUnit* screen = Screen.get();
    if (!dst)
        dst = screen;
    if (!bg)
        bg = screen;
    if (!overlay)
        overlay = screen;
    if (!dst || !bg || !overlay)
        return;
    // dst and bg are read and written at the same coordinates, so they must
    // have the same size.
    if (bg == overlay || dst->Width != bg->Width || dst->Height != bg->Height ||
        overlay->BytesPerPixel != 4)
        return;
    const auto p = Place(bg, overlay, x, y);
    if (!p)
        return;
    if (dst == screen)
        dst->AddDirtyRect(p->Target());
    const TRect& from = p->Source;
    if (p->Width <= 0 || p->Height <= 0 || !HasColourPixels(dst) || !HasColourPixels(bg) ||
        !overlay->Bits || !Covers(bg, p->X, p->Y, p->Width, p->Height) ||
        !Covers(overlay, from.Left, from.Top, p->Width, p->Height))
        return;
    const bool packed = Packed(dst) && Packed(bg);
    const auto count = static_cast<size_t>(p->Width);
    ForEachRow(
        p->Height,
        [&](uint8_t* d, const uint8_t* b, const uint8_t* o) {
            if (packed) {
                AlphaOverPixels24(d, b, o, count);
                return;
            }
            for (size_t i = 0; i < count;
                 ++i, d += dst->BytesPerPixel, b += bg->BytesPerPixel, o += 4) {
                const uint8_t alpha = o[3];
                if (alpha == 0) {
                    d[0] = b[0];
                    d[1] = b[1];
                    d[2] = b[2];
                } else {
                    const uint8_t* rowA = MulTable[alpha];
                    const uint8_t* rowB = MulTable[255 - alpha];
                    d[0] = static_cast<uint8_t>(rowA[o[0]] + rowB[b[0]]);
                    d[1] = static_cast<uint8_t>(rowA[o[1]] + rowB[b[1]]);
                    d[2] = static_cast<uint8_t>(rowA[o[2]] + rowB[b[2]]);
                }
            }
        },
        RowsOf(dst, p->X, p->Y), RowsOf(bg, p->X, p->Y), RowsOf(overlay, from.Left, from.Top));
}
