// Blends by one opacity, rule wipes driven by an 8-bit mask, and the per-pixel
// alpha drawing of a 32-bit overlay. Only the three colour bytes of a
// destination pixel are written. Packed 24-bit rows (what the game passes)
// go through the span loops of BlendSpans; other depths walk pixel by pixel
// through the multiply table.
#include "screen/BlendRows.h"
#include "screen/BlendSpans.h"
#include "screen/Dibbox.h"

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

// The first byte of pixel (x, y) counted from the top; the caller has checked
// that the pixel lies inside.
uint8_t* At(const TDIBUnit* u, int32_t x, int32_t y) {
    return TDIBBox::PixelAddress(u, x, y);
}

// The clipped area of the last placement of src.
struct TArea {
    int32_t srcX, srcY; // in src
    int32_t x, y;       // in the target and the images read at its coordinates
    int32_t w, h;
};

TArea ClippedArea(const TDIBUnit* src) {
    return {src->SrcRect.Left,
            src->SrcRect.Top,
            src->PlacedX,
            src->PlacedY,
            src->SrcRect.Right - src->SrcRect.Left,
            src->SrcRect.Bottom - src->SrcRect.Top};
}

// Places src at (0, 0) of dst for a rule operation; false when nothing is to
// be drawn. dst null becomes the back buffer.
bool PlaceRuleArea(TDIBBox& box, TDIBUnit*& dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask,
                   int32_t& w, int32_t& h) {
    if (!dst)
        dst = box.Screen.get();
    if (!dst || !src || !bg || !mask)
        return false;
    if (!box.ClipPlace(dst, src, 0, 0))
        return false;
    const TArea a = ClippedArea(src);
    // The background and the mask are read only where they cover the whole
    // area; a smaller one draws nothing.
    if (a.w <= 0 || a.h <= 0 || a.x != 0 || a.y != 0 || a.srcX != 0 || a.srcY != 0 ||
        !HasColourPixels(dst) || !HasColourPixels(src) || !HasColourPixels(bg) || !mask->Bits ||
        !Covers(dst, 0, 0, a.w, a.h) || !Covers(src, 0, 0, a.w, a.h) ||
        !Covers(bg, 0, 0, a.w, a.h) || !Covers(mask, 0, 0, a.w, a.h))
        return false;
    w = a.w;
    h = a.h;
    return true;
}

void RuleWipe(TDIBBox& box, TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask,
              uint32_t threshold, bool above) {
    int32_t w = 0;
    int32_t h = 0;
    if (!PlaceRuleArea(box, dst, src, bg, mask, w, h))
        return;
    const bool packed = dst->BytesPerPixel == kPacked && src->BytesPerPixel == kPacked &&
                        bg->BytesPerPixel == kPacked;
    uint8_t* d = At(dst, 0, 0);
    const uint8_t* s = At(src, 0, 0);
    const uint8_t* b = At(bg, 0, 0);
    const uint8_t* m = mask->Bits + static_cast<ptrdiff_t>(mask->Stride) * (mask->Height - 1);
    for (int32_t r = 0; r < h; ++r) {
        if (packed) {
            RuleWipePixels24(d, s, b, m, static_cast<size_t>(w), threshold, above);
        } else {
            uint8_t* dp = d;
            const uint8_t* sp = s;
            const uint8_t* bp = b;
            for (int32_t i = 0; i < w; ++i) {
                const uint32_t v = m[i];
                const uint8_t* from = (above ? v > threshold : v < threshold) ? sp : bp;
                dp[0] = from[0];
                dp[1] = from[1];
                dp[2] = from[2];
                dp += dst->BytesPerPixel;
                sp += src->BytesPerPixel;
                bp += bg->BytesPerPixel;
            }
        }
        d -= dst->Stride;
        s -= src->Stride;
        b -= bg->Stride;
        m -= mask->Stride;
    }
}

} // namespace

void TDIBBox::BlendDraw(TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, int32_t x, int32_t y,
                        int32_t opacity, int32_t mode) {
    if (!dst)
        dst = Screen.get();
    if (!dst || !src || !bg)
        return;
    if (!ClipPlace(dst, src, x, y))
        return;
    const TArea a = ClippedArea(src);
    if (a.w <= 0 || a.h <= 0 || !HasColourPixels(dst) || !HasColourPixels(src) ||
        !HasColourPixels(bg) || !Covers(dst, a.x, a.y, a.w, a.h) ||
        !Covers(bg, a.x, a.y, a.w, a.h) || !Covers(src, a.srcX, a.srcY, a.w, a.h))
        return;
    // Out-of-range opacities would index outside the multiply table.
    opacity = std::clamp(opacity, 0, 255);

    // Modes 1 and 2 blend every other pixel, odd source rows one pixel further
    // right; a one-pixel-wide area then has nothing to blend.
    const bool everyOther = mode == 1 || mode == 2;
    const int32_t pixelStep = everyOther ? 2 : 1;
    const int32_t count = everyOther ? a.w / 2 : a.w;
    if (count < 1)
        return;
    const int32_t srcStep = src->BytesPerPixel * pixelStep;
    const int32_t dstStep = dst->BytesPerPixel * pixelStep;
    const int32_t bgStep = bg->BytesPerPixel * pixelStep;
    const uint8_t* rowA = MulTable[opacity];
    const uint8_t* rowB = MulTable[255 - opacity];
    const bool srcAlpha = src->AlphaBytes > 0 && src->BytesPerPixel >= 4;

    const uint8_t* s = At(src, a.srcX, a.srcY);
    uint8_t* d = At(dst, a.x, a.y);
    const uint8_t* b = At(bg, a.x, a.y);
    for (int32_t r = 0; r < a.h; ++r) {
        const int32_t shift = everyOther && ((a.srcY + r) & 1) ? 1 : 0;
        const uint8_t* sp = s + shift * src->BytesPerPixel;
        uint8_t* dp = d + shift * dst->BytesPerPixel;
        const uint8_t* bp = b + shift * bg->BytesPerPixel;
        if (srcAlpha) {
            // The alpha byte only decides whether the pixel shows at all.
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t alpha = sp[3];
                if (alpha == 0 || rowA[alpha] == 0) {
                    dp[0] = bp[0];
                    dp[1] = bp[1];
                    dp[2] = bp[2];
                } else {
                    dp[0] = static_cast<uint8_t>(rowA[sp[0]] + rowB[bp[0]]);
                    dp[1] = static_cast<uint8_t>(rowA[sp[1]] + rowB[bp[1]]);
                    dp[2] = static_cast<uint8_t>(rowA[sp[2]] + rowB[bp[2]]);
                }
                sp += srcStep;
                dp += dstStep;
                bp += bgStep;
            }
        } else if (UseMMX) {
            BlendRowMMX(sp, dp, bp, srcStep, dstStep, bgStep, opacity, count);
        } else {
            BlendRowByTables(rowA, rowB, sp, dp, bp, srcStep, dstStep, bgStep, count);
        }
        s -= src->Stride;
        d -= dst->Stride;
        b -= bg->Stride;
    }
}

void TDIBBox::RuleWipeBelow(TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask,
                            uint32_t threshold) {
    RuleWipe(*this, dst, src, bg, mask, threshold, false);
}

void TDIBBox::RuleWipeAbove(TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask,
                            uint32_t threshold) {
    RuleWipe(*this, dst, src, bg, mask, threshold, true);
}

void TDIBBox::RuleBlend(TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask, int32_t offset,
                        int32_t) {
    int32_t w = 0;
    int32_t h = 0;
    if (!PlaceRuleArea(*this, dst, src, bg, mask, w, h))
        return;
    // Beyond +-255 every mask byte clamps the same way.
    offset = std::clamp(offset, -256, 256);
    const bool packed = dst->BytesPerPixel == kPacked && src->BytesPerPixel == kPacked &&
                        bg->BytesPerPixel == kPacked;
    uint8_t* d = At(dst, 0, 0);
    const uint8_t* s = At(src, 0, 0);
    const uint8_t* b = At(bg, 0, 0);
    const uint8_t* m = mask->Bits + static_cast<ptrdiff_t>(mask->Stride) * (mask->Height - 1);
    for (int32_t r = 0; r < h; ++r) {
        if (packed) {
            RuleBlendPixels24(d, s, b, m, static_cast<size_t>(w), offset);
        } else {
            uint8_t* dp = d;
            const uint8_t* sp = s;
            const uint8_t* bp = b;
            for (int32_t i = 0; i < w; ++i) {
                const int32_t c = std::clamp(m[i] + offset, 0, 255);
                const uint8_t* rowA = MulTable[c];
                const uint8_t* rowB = MulTable[255 - c];
                dp[0] = static_cast<uint8_t>(rowA[sp[0]] + rowB[bp[0]]);
                dp[1] = static_cast<uint8_t>(rowA[sp[1]] + rowB[bp[1]]);
                dp[2] = static_cast<uint8_t>(rowA[sp[2]] + rowB[bp[2]]);
                dp += dst->BytesPerPixel;
                sp += src->BytesPerPixel;
                bp += bg->BytesPerPixel;
            }
        }
        d -= dst->Stride;
        s -= src->Stride;
        b -= bg->Stride;
        m -= mask->Stride;
    }
}

void TDIBBox::RuleBlend2(TDIBUnit* dst, TDIBUnit* src, TDIBUnit* bg, TDIBUnit* mask, int32_t offset,
                         int32_t unused) {
    RuleBlend(dst, src, bg, mask, offset, unused);
}

void TDIBBox::DrawAlpha(TDIBUnit* dst, TDIBUnit* bg, TDIBUnit* overlay, int32_t x, int32_t y) {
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
    if (!ClipPlace(bg, overlay, x, y))
        return;
    if (dst == screen)
        dst->AddDirtyRect(bg->DstRect);
    const TArea a = ClippedArea(overlay);
    if (a.w <= 0 || a.h <= 0 || !HasColourPixels(dst) || !HasColourPixels(bg) || !overlay->Bits ||
        !Covers(bg, a.x, a.y, a.w, a.h) || !Covers(overlay, a.srcX, a.srcY, a.w, a.h))
        return;
    const bool packed = dst->BytesPerPixel == kPacked && bg->BytesPerPixel == kPacked;
    uint8_t* d = At(dst, a.x, a.y);
    const uint8_t* b = At(bg, a.x, a.y);
    const uint8_t* o = At(overlay, a.srcX, a.srcY);
    for (int32_t r = 0; r < a.h; ++r) {
        if (packed) {
            AlphaOverPixels24(d, b, o, static_cast<size_t>(a.w));
        } else {
            uint8_t* dp = d;
            const uint8_t* bp = b;
            const uint8_t* op = o;
            for (int32_t i = 0; i < a.w; ++i) {
                const uint8_t alpha = op[3];
                if (alpha == 0) {
                    dp[0] = bp[0];
                    dp[1] = bp[1];
                    dp[2] = bp[2];
                } else {
                    const uint8_t* rowA = MulTable[alpha];
                    const uint8_t* rowB = MulTable[255 - alpha];
                    dp[0] = static_cast<uint8_t>(rowA[op[0]] + rowB[bp[0]]);
                    dp[1] = static_cast<uint8_t>(rowA[op[1]] + rowB[bp[1]]);
                    dp[2] = static_cast<uint8_t>(rowA[op[2]] + rowB[bp[2]]);
                }
                dp += dst->BytesPerPixel;
                bp += bg->BytesPerPixel;
                op += 4;
            }
        }
        d -= dst->Stride;
        b -= bg->Stride;
        o -= overlay->Stride;
    }
}
