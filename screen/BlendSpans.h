// Inner loops of the blends over packed 24-bit rows (three bytes a pixel, no
// gaps), used by the row routines and the blend operations of the screen
// manager. They compute the multiply table's values, floor((a * b + 127) /
// 255), in registers instead of looking them up: the results are the table's,
// byte for byte (the tests compare every pair). dst may be the same memory as
// one of the inputs, never overlap it at another offset.
#pragma once

#include <cstddef>
#include <cstdint>

// floor((a * b + 127) / 255) for a, b in 0..255, without a division.
constexpr uint8_t MulRound(uint32_t a, uint32_t b) {
    return static_cast<uint8_t>(((a * b + 128) * 257) >> 16);
}

// The vector instructions a loop may use; every level gives the same bytes.
enum class TSimdLevel { Plain, Ssse3, Avx2 };

// The best level this processor runs.
TSimdLevel BestSimdLevel();

// Whether table holds row alpha of the multiply table; alpha is then its
// last entry (M[alpha][255] = alpha).
bool IsMultiplyRow(const uint8_t* table, uint32_t& alpha);

// For count 24-bit pixels (with everyOther, the pixels 0, 2, 4, ... of a row,
// count of them; the others are left as they are), each colour byte:
// Rounded:   dst = M[alphaA][a] + M[alphaB][b] (8-bit sum);
// Truncated: dst = (a * alpha >> 8) + (b * (255 - alpha) >> 8).
void BlendSpanRounded(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t count,
                      uint32_t alphaA, uint32_t alphaB, bool everyOther = false,
                      TSimdLevel level = BestSimdLevel());
void BlendSpanTruncated(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t count,
                        uint32_t alpha, bool everyOther = false,
                        TSimdLevel level = BestSimdLevel());

// For count 24-bit pixels with one mask byte each: c = clamp(mask + offset,
// 0, 255), each colour byte dst = M[c][src] + M[255 - c][bg].
void RuleBlendPixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                       size_t count, int32_t offset, TSimdLevel level = BestSimdLevel());

// For count 24-bit pixels with one mask byte each: dst takes src where the
// mask byte is below the threshold (above it, when above is set), else bg.
void RuleWipePixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                      size_t count, uint32_t threshold, bool above,
                      TSimdLevel level = BestSimdLevel());

// For count pixels of a 32-bit overlay (blue, green, red, alpha) over 24-bit
// bg into 24-bit dst: each colour byte dst = M[a][overlay] + M[255 - a][bg];
// a = 0 gives bg exactly.
void AlphaOverPixels24(uint8_t* dst, const uint8_t* bg, const uint8_t* overlay, size_t count,
                       TSimdLevel level = BestSimdLevel());
