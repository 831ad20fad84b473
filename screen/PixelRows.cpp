/*
 * Row loops for copying, converting, halving, blending and gathering blue-green-red pixels.
 * CopyBand handles a whole band: it picks one copy routine by width, and EachRow applies it to
 * every row. The small-width routines copy fixed-size pieces that may overlap, so every load and
 * store has a constant size. ConvertPixelRow copies whole rows when both depths are equal and
 * otherwise hands over to CopyColourRow, which moves only the three colour bytes.
 */
#include "screen/PixelRows.h"

#include <cstring>

namespace {

// Each side's row r lies at base + r * step, and steps may be negative, so r is widened to
// ptrdiff_t before the multiply.
template <class Copy>
void EachRow(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t srcStep, size_t rows,
             Copy copy) {
    for (size_t r = 0; r < rows; ++r)
        copy(dst + static_cast<ptrdiff_t>(r) * dstStep, src + static_cast<ptrdiff_t>(r) * srcStep);
}

// n bytes for K <= n <= 2K: two pieces of K bytes, which meet or overlap in
// the middle (fixed sizes, so each piece is one load and one store).
template <size_t K> void TwoPieces(uint8_t* d, const uint8_t* s, size_t n) {
    // For n = 6 and K = 4 the pieces are bytes 0 to 3 and 2 to 5, so bytes 2 and 3 are written
    // twice with the same values.
    std::memcpy(d, s, K);
    std::memcpy(d + n - K, s + n - K, K);
}

template <size_t K>
void BandInPieces(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t srcStep, size_t n,
                  size_t rows) {
    EachRow(dst, dstStep, src, srcStep, rows,
            [n](uint8_t* d, const uint8_t* s) { TwoPieces<K>(d, s, n); });
}

} // namespace

void CopyBytes(uint8_t* dst, const uint8_t* src, int32_t n) {
    if (n <= 0)
        return;
    // For n = 7, one word (bytes 0 to 3) goes through memcpy and bytes 4 to 6 are copied one by
    // one.
    int32_t words = n / 4;
    std::memcpy(dst, src, static_cast<size_t>(words) * 4);
    for (int32_t i = words * 4; i < n; ++i)
        dst[i] = src[i];
}

void CopyBand(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t srcStep, size_t n,
              size_t rows) {
    if (n == 0)
        return;
    if (n == 1) {
        EachRow(dst, dstStep, src, srcStep, rows, [](uint8_t* d, const uint8_t* s) { *d = *s; });
    } else if (n < 4) {
        // n is 2 or 3 here; for n = 3 the pieces are bytes 0 to 1 and 1 to 2.
        BandInPieces<2>(dst, dstStep, src, srcStep, n, rows);
    } else if (n <= 8) {
        BandInPieces<4>(dst, dstStep, src, srcStep, n, rows);
    } else if (n <= 16) {
        BandInPieces<8>(dst, dstStep, src, srcStep, n, rows);
    } else if (n <= 32) {
        BandInPieces<16>(dst, dstStep, src, srcStep, n, rows);
    } else if (n <= 256) {
        // Blocks of 32, the last one ending at the row's end.
        EachRow(dst, dstStep, src, srcStep, rows, [n](uint8_t* d, const uint8_t* s) {
            // The loop stops before any block that would reach the end. For n = 70, blocks start
            // at 0 and 32, and the final block covers bytes 38 to 69.
            for (size_t i = 0; i + 32 < n; i += 32)
                std::memcpy(d + i, s + i, 32);
            std::memcpy(d + n - 32, s + n - 32, 32);
        });
    } else {
        EachRow(dst, dstStep, src, srcStep, rows,
                [n](uint8_t* d, const uint8_t* s) { std::memcpy(d, s, n); });
    }
}

void ConvertPixelRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp,
                     int32_t srcBpp) {
    // Pixels of three bytes are nothing but their colour bytes.
    if (dstBpp == srcBpp && (dstBpp == 4 || dstBpp == 3))
        CopyBytes(dst, src, count * dstBpp);
    else
        CopyColourRow(dst, src, count, dstBpp, srcBpp);
}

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

void HalveRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp, int32_t srcBpp) {
    for (int32_t i = 0; i < count; ++i) {
        dst[0] = static_cast<uint8_t>(src[0] >> 1);
        dst[1] = static_cast<uint8_t>(src[1] >> 1);
        dst[2] = static_cast<uint8_t>(src[2] >> 1);
        dst += dstBpp;
        src += srcBpp;
    }
}

void AlphaBlendRow32(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstExtra,
                     const uint8_t (*m)[256]) {
    const int32_t step = 3 + dstExtra;
    for (int32_t i = 0; i < count; ++i) {
        // The blend uses the rows m[a] and m[255 - a]. Only bytes 0 to 2 of each destination pixel
        // are written, so its fourth byte, when dstExtra is 1, keeps its value.
        uint8_t a = src[3];
        if (a != 0) {
            const uint8_t* ms = m[a];
            const uint8_t* md = m[255 - a];
            dst[0] = static_cast<uint8_t>(ms[src[0]] + md[dst[0]]);
            dst[1] = static_cast<uint8_t>(ms[src[1]] + md[dst[1]]);
            dst[2] = static_cast<uint8_t>(ms[src[2]] + md[dst[2]]);
        }
        dst += step;
        src += 4;
    }
}

void GatherRow24(uint8_t* dst, const uint8_t* src, const int32_t* from, int32_t count,
                 int32_t rowBytes) {
    if (count <= 0)
        return;
    // Four bytes in and out a pixel, the fourth overwritten by the next
    // pixel, except where that would read past the row or write past the
    // last pixel.
    int32_t wide = count - 1;
    // The last pixel always takes the 3-byte path, because its fourth byte would land past the
    // last pixel. Since the offsets rise, trimming from the end until a 4-byte read fits leaves
    // only safe wide reads. For example, with rowBytes = 30 a pixel at offset 27 would read byte
    // 30, so it drops to the 3-byte loop.
    while (wide > 0 && from[wide - 1] + 4 > rowBytes)
        --wide;
    int32_t i = 0;
    for (; i < wide; ++i, dst += 3) {
        uint32_t v;
        std::memcpy(&v, src + from[i], 4);
        std::memcpy(dst, &v, 4);
    }
    for (; i < count; ++i, dst += 3)
        std::memcpy(dst, src + from[i], 3);
}
