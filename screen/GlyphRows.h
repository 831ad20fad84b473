// The inner loop of the cached glyph passes: one row of a glyph's framed
// coverage bitmap over a row of 24- or 32-bit pixels. A coverage byte v is 0
// (outside the glyph), 1 (the ring the cache frames every glyph with) or the
// ink's coverage (4-63 from the cache; any larger value counts as full). The
// blends compute the multiply table's values in registers, as the blend
// spans do: the bytes are the table's.
#pragma once

#include "screen/BlendSpans.h"

#include <cstddef>
#include <cstdint>

// What one pass does with ink and ring; colours blue, green, red.
struct TGlyphInk {
    uint8_t Ink[3] = {};
    uint8_t Ring[3] = {};
    bool SolidInk = false; // the shadow: ink painted solid, not blended
    bool DrawRing = false; // the outline: ring pixels painted solid in Ring
};

// For the rows of a glyph's drawn box, width pixels of bytesPerPixel (3 or
// 4) bytes each, row r at dst + r * dstStep (negative for bottom-up images)
// under the coverage bytes at coverage + r * coverageStep: pixel i under
// coverage v = 0, and v = 1 without DrawRing, is left alone; v = 1 with
// DrawRing is painted Ring; v >= 2 is painted Ink when SolidInk is set and
// otherwise each colour byte is blended to M[a][ink] + M[255 - a][pixel]
// with a = min(4 v, 255). Every pixel painted on 4-byte rows gets 255 in its
// fourth byte; the others keep all four bytes.
void DrawGlyphRows(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* coverage, size_t coverageStep,
                   size_t width, size_t rows, int32_t bytesPerPixel, const TGlyphInk& ink,
                   TSimdLevel level = BestSimdLevel());
