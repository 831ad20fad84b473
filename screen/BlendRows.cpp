#include "screen/BlendRows.h"

#include "screen/BlendSpans.h"

namespace {

// Rows of 24-bit pixels, every pixel or every other one, go through the span
// loops; 1 or 2 is the pixel step, 0 any other layout.
int32_t PackedPixelStep(int32_t stepA, int32_t stepDst, int32_t stepB) {
    if (stepA != stepDst || stepB != stepDst)
        return 0;
    return stepDst == 3 ? 1 : (stepDst == 6 ? 2 : 0);
}

} // namespace

void BlendRowByTables(const uint8_t* tableA, const uint8_t* tableB, const uint8_t* srcA,
                      uint8_t* dst, const uint8_t* srcB, int32_t stepA, int32_t stepDst,
                      int32_t stepB, int32_t count) {
    if (count < 1)
        return;
    // Rows of the multiply table (what every caller passes) are computed in
    // registers; checking the two rows costs far less than one screen row.
    uint32_t alphaA = 0;
    uint32_t alphaB = 0;
    const int32_t packed = PackedPixelStep(stepA, stepDst, stepB);
    if (packed != 0 && IsMultiplyRow(tableA, alphaA) && IsMultiplyRow(tableB, alphaB)) {
        BlendSpanRounded(dst, srcA, srcB, static_cast<size_t>(count), alphaA, alphaB, packed == 2);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        dst[0] = static_cast<uint8_t>(tableA[srcA[0]] + tableB[srcB[0]]);
        dst[1] = static_cast<uint8_t>(tableA[srcA[1]] + tableB[srcB[1]]);
        dst[2] = static_cast<uint8_t>(tableA[srcA[2]] + tableB[srcB[2]]);
        srcA += stepA;
        dst += stepDst;
        srcB += stepB;
    }
}

void BlendRowMMX(const uint8_t* srcA, uint8_t* dst, const uint8_t* srcB, int32_t stepA,
                 int32_t stepDst, int32_t stepB, int32_t alpha, int32_t count) {
    if (count < 1)
        return;
    const uint32_t a = static_cast<uint32_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    const int32_t packed = PackedPixelStep(stepA, stepDst, stepB);
    if (packed != 0) {
        BlendSpanTruncated(dst, srcA, srcB, static_cast<size_t>(count), a, packed == 2);
        return;
    }
    const uint32_t b = 255 - a;
    for (int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k)
            dst[k] = static_cast<uint8_t>((srcA[k] * a >> 8) + (srcB[k] * b >> 8));
        srcA += stepA;
        dst += stepDst;
        srcB += stepB;
    }
}
