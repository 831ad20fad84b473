// Device-independent bitmaps pad every pixel row to a whole number of 4-byte
// words; glyph bitmaps and picture files store their rows the same way.
#pragma once

#include <cstdint>

// Bytes of one row of `width` pixels of `bitsPerPixel` bits; 0 for a width
// below 1.
constexpr int64_t RowStride(int64_t width, int64_t bitsPerPixel) {
    return width > 0 ? (width * bitsPerPixel + 31) / 32 * 4 : 0;
}
