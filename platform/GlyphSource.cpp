/*
 * Fixed-point helpers for glyph transforms, and a plain-text renderer that works through any
 * TGlyphSource using only GetTextMetrics and GetGlyphOutline. DrawMonoText walks the Shift-JIS
 * bytes and asks the source for each glyph twice, first for the bitmap's size and then for its
 * bits. It then stamps the set bits into a bottom-up BGR surface.
 */
#include "platform/GlyphSource.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Truncation goes toward zero, so 1.5 gives 98304 and -0.5 gives -32768.
int32_t DoubleToFixed(double x) {
    return static_cast<int32_t>(std::trunc(x * 65536.0));
}

TFixed FixedFromInt32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    // The 32-bit pattern is split, low half to Fract and high half to Value: 65536 (1.0) gives
    // Fract 0, Value 1, and -32768 (-0.5) gives Fract 0x8000, Value -1.
    return {static_cast<uint16_t>(u & 0xFFFF), static_cast<int16_t>(u >> 16)};
}

TMat2 IdentityMat2() {
    TFixed one = FixedFromInt32(DoubleToFixed(1.0));
    TFixed zero = FixedFromInt32(DoubleToFixed(0.0));
    return {one, zero, zero, one};
}

namespace {

void PutPixel(const TTextSurface& t, int32_t x, int32_t y, uint32_t colorRef) {
    if (x < 0 || y < 0 || x >= t.Width || y >= t.Height)
        return;
    // Rows are stored bottom-up, so y counted from the top becomes row Height - 1 - y.
    uint8_t* p = t.Bits + static_cast<size_t>(t.Height - 1 - y) * static_cast<size_t>(t.Stride) +
                 static_cast<size_t>(x) * static_cast<size_t>(t.BytesPerPixel);
    // 0x00BBGGRR is written blue, green, red; a fourth byte of a 32-bit pixel is left as it was.
    p[0] = static_cast<uint8_t>(colorRef >> 16);
    p[1] = static_cast<uint8_t>(colorRef >> 8);
    p[2] = static_cast<uint8_t>(colorRef);
}

} // namespace

void DrawMonoText(TGlyphSource& source, const TTextSurface& target, int32_t x, int32_t y,
                  std::string_view sjis, uint32_t colorRef, int32_t extra) {
    if (!target.Bits || (target.BytesPerPixel != 3 && target.BytesPerPixel != 4))
        return;
    TTextMetric tm;
    if (!source.GetTextMetrics(tm))
        return;
    const TMat2 identity = IdentityMat2();
    std::vector<uint8_t> bits;
    int32_t pen = x;
    for (size_t i = 0; i < sjis.size();) {
        uint8_t b = static_cast<uint8_t>(sjis[i++]);
        uint16_t code = b;
        // A double-byte character combines lead and trail, so 0x82 then 0xA0 gives code 0x82A0.
        if (IsSjisLeadByte(b)) {
            if (i >= sjis.size())
                break; // a lead byte without its trail byte ends the text
            code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(sjis[i++]));
        }
        TGlyphMetrics gm;
        uint32_t size =
            source.GetGlyphOutline(code, TGlyphFormat::Bitmap, &gm, 0, nullptr, identity);
        // A character the source cannot give is skipped without moving the pen.
        if (size == kGdiError)
            continue;
        // A zero-size glyph, such as a blank, draws nothing but still advances below.
        if (size > 0) {
            bits.assign(size, 0);
            if (source.GetGlyphOutline(code, TGlyphFormat::Bitmap, &gm, size, bits.data(),
                                       identity) == kGdiError)
                continue;
            const uint32_t stride = GlyphRowBytes(TGlyphFormat::Bitmap, gm.gmBlackBoxX);
            // Rows are capped by what the returned buffer holds, so the bit reads stay inside it;
            // a 10-pixel-wide row takes 2 bytes, padded to 4.
            const uint32_t rows = std::min<uint32_t>(gm.gmBlackBoxY, size / std::max(1u, stride));
            const int32_t left = pen + gm.gmptGlyphOriginX;
            // GDI puts the baseline at y + ascent and the box top gmptGlyphOriginY above it: with
            // y 0, ascent 14 and origin 12 the first row lands at 2.
            const int32_t top = y + tm.tmAscent - gm.gmptGlyphOriginY;
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t c = 0; c < gm.gmBlackBoxX; ++c)
                    if (bits[r * stride + c / 8] & (0x80 >> (c % 8)))
                        PutPixel(target, left + static_cast<int32_t>(c),
                                 top + static_cast<int32_t>(r), colorRef);
        }
        // The advance adds the extra spacing after every drawn or blank character.
        pen += gm.gmCellIncX + extra;
    }
}
