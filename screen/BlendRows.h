// The two row routines of the blend by one opacity. Each step is the number
// of bytes from one pixel to the next in that row; only the three colour
// bytes (blue, green, red) of a destination pixel are written.
#pragma once

#include <cstdint>

// dst = tableA[srcA] + tableB[srcB] for each colour byte (an 8-bit sum). The
// callers pass rows of the multiply table: M[opacity] and M[255 - opacity].
// A count below 1 does nothing.
void BlendRowByTables(const uint8_t* tableA, const uint8_t* tableB, const uint8_t* srcA,
                      uint8_t* dst, const uint8_t* srcB, int32_t stepA, int32_t stepDst,
                      int32_t stepB, int32_t count);

// dst = floor(srcA * alpha / 256) + floor(srcB * (255 - alpha) / 256) for each
// colour byte: the two products are kept as 16-bit words and only their high
// bytes are added, so the low bytes' carries are lost. The result is never
// above the table row's and up to 3 below it (opacity 255 turns 255 into 254).
// alpha is taken as 0..255; a count below 1 does nothing.
void BlendRowMMX(const uint8_t* srcA, uint8_t* dst, const uint8_t* srcB, int32_t stepA,
                 int32_t stepDst, int32_t stepB, int32_t alpha, int32_t count);
