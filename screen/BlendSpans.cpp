#include "screen/BlendSpans.h"

bool IsMultiplyRow(const uint8_t* table, uint32_t& alpha) {
    const uint32_t a = table[255];
    for (uint32_t b = 0; b < 256; ++b)
        if (table[b] != MulRound(a, b))
            return false;
    alpha = a;
    return true;
}

void BlendSpanRounded(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n, uint32_t alphaA,
                      uint32_t alphaB) {
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<uint8_t>(MulRound(alphaA, a[i]) + MulRound(alphaB, b[i]));
}

void BlendSpanTruncated(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n,
                        uint32_t alpha) {
    const uint32_t beta = 255 - alpha;
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<uint8_t>((a[i] * alpha >> 8) + (b[i] * beta >> 8));
}

void RuleBlendPixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                       size_t count, int32_t offset) {
    for (size_t p = 0; p < count; ++p) {
        int32_t c = mask[p] + offset;
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        const uint32_t ca = static_cast<uint32_t>(c);
        for (int k = 0; k < 3; ++k)
            dst[k] = static_cast<uint8_t>(MulRound(ca, src[k]) + MulRound(255 - ca, bg[k]));
        dst += 3;
        src += 3;
        bg += 3;
    }
}

void RuleWipePixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                      size_t count, uint32_t threshold, bool above) {
    for (size_t p = 0; p < count; ++p) {
        const uint32_t m = mask[p];
        const uint8_t* from = (above ? m > threshold : m < threshold) ? src : bg;
        dst[0] = from[0];
        dst[1] = from[1];
        dst[2] = from[2];
        dst += 3;
        src += 3;
        bg += 3;
    }
}

void AlphaOverPixels24(uint8_t* dst, const uint8_t* bg, const uint8_t* overlay, size_t count) {
    for (size_t p = 0; p < count; ++p) {
        const uint32_t a = overlay[3];
        for (int k = 0; k < 3; ++k)
            dst[k] = static_cast<uint8_t>(MulRound(a, overlay[k]) + MulRound(255 - a, bg[k]));
        dst += 3;
        bg += 3;
        overlay += 4;
    }
}
