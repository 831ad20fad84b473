// The inner loops of the image operations: one row of raw pixels at a time.
// Pixels are blue, green, red and, at 4 bytes per pixel, a fourth byte.
#pragma once

#include <cstddef>
#include <cstdint>

// n bytes, whole 4-byte words first; n may be 0.
void CopyBytes(uint8_t* dst, const uint8_t* src, int32_t n);

// rows rows of n bytes, row r from src + r * srcStep to dst + r * dstStep
// (steps negative for bottom-up images); source and destination do not
// overlap. Made for the thin bands of the transitions, a few pixels wide and
// the screen high: every row in one loop chosen once by the width.
void CopyBand(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t srcStep, size_t n,
              size_t rows);

// count pixels between rows of 3 or 4 bytes per pixel: blue, green and red
// always; the fourth byte only from 4 to 4. A destination's own fourth byte
// is left alone when the source has none.
void ConvertPixelRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp,
                     int32_t srcBpp);

// count pixels of 3 bytes gathered from one row: pixel i from src + from[i],
// the byte offsets rising and none above rowBytes - 3 (the row's length in
// bytes; nothing past it is read).
void GatherRow24(uint8_t* dst, const uint8_t* src, const int32_t* from, int32_t count,
                 int32_t rowBytes);

// Blue, green and red only, whatever the depths; a fourth byte on either
// side is left alone.
void CopyColourRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp, int32_t srcBpp);

// Blue, green and red of each source pixel halved into the destination.
void HalveRow(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstBpp, int32_t srcBpp);

// A 4-byte source blended by its own fourth byte: 0 leaves the destination
// pixel alone, otherwise dst = M[a][src] + M[255 - a][dst] per colour byte.
// dstExtra is the destination's bytes per pixel beyond three (0 or 1).
void AlphaBlendRow32(uint8_t* dst, const uint8_t* src, int32_t count, int32_t dstExtra,
                     const uint8_t (*mulTable)[256]);
