// Undoing the horizontal differences of the packed bitmaps: a running sum
// along each row, one sum for each byte of a pixel, in 16-byte blocks where
// the processor has SSE2.
#include "resource/Tx04.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Restores one row the plain way, from byte `from` on: each byte gets the
// restored byte one pixel to its left added.
void UndoRowPlain(uint8_t* row, size_t from, size_t bytes, size_t bytesPerPixel) {
    for (size_t i = std::max(from, bytesPerPixel); i < bytes; ++i)
        row[i] = static_cast<uint8_t>(row[i] + row[i - bytesPerPixel]);
}

#if defined(__SSE2__)

// The running sums of one row, a block of whole pixels at a time: within a
// block, shifted adds give every byte the sum of the same byte of the pixels
// before it in the block; the restored last pixel of the blocks before,
// spread over every pixel's place, is the rest.
template <int B> constexpr size_t kBlockStep = 16 - 16 % B; // whole pixels in 16 bytes

template <int B> inline __m128i SumsWithinBlock(__m128i x) {
    x = _mm_add_epi8(x, _mm_slli_si128(x, B));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2 * B));
    if constexpr (4 * B < 16)
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4 * B));
    return x;
}

// A block's last pixel in every pixel's place.
template <int B> inline __m128i LastPixelSpread(__m128i x) {
    if constexpr (B == 4) {
        return _mm_shuffle_epi32(x, 0xFF);
    } else if constexpr (B == 2) {
        const __m128i high = _mm_shufflehi_epi16(x, 0xFF);
        return _mm_unpackhi_epi64(high, high);
    } else {
        // Byte 15 belongs to no pixel of the block.
        return SumsWithinBlock<3>(
            _mm_and_si128(_mm_srli_si128(x, 12), _mm_cvtsi32_si128(0xFFFFFF)));
    }
}

// `spread` is LastPixelSpread or a faster equal; inlined into each caller,
// so that the byte shuffle of one is compiled for the processors that have it.
template <int B, typename TSpread>
[[gnu::always_inline]] inline void UndoRowBlocks(uint8_t* row, size_t bytes, TSpread spread) {
    constexpr size_t kStep = kBlockStep<B>;
    size_t i = 0;
    __m128i carry = _mm_setzero_si128();
    if (bytes >= kStep + 16) {
        // Each block is loaded before the store of the one ahead of it (16
        // bytes, more than its kStep) writes over its first byte.
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        for (; i + kStep + 16 <= bytes; i += kStep) {
            const __m128i sums = SumsWithinBlock<B>(next);
            next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + kStep));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(sums, carry));
            carry = _mm_add_epi8(carry, spread(sums));
        }
        // The byte stored past the last block (with 3-byte pixels) is already
        // restored: every byte of its pixel before it was in the block.
        i += 16 - kStep;
    }
    UndoRowPlain(row, i, bytes, B);
}

template <int B> void UndoRowSse2(uint8_t* row, size_t bytes) {
    UndoRowBlocks<B>(row, bytes, [](__m128i x) { return LastPixelSpread<B>(x); });
}

#if defined(__GNUC__)
#define POMU_SSSE3 __attribute__((target("ssse3")))

// 3-byte pixels: the spreading in one byte shuffle.
POMU_SSSE3 void UndoRowSsse3(uint8_t* row, size_t bytes) {
    UndoRowBlocks<3>(row, bytes, [](__m128i x) POMU_SSSE3 {
        return _mm_shuffle_epi8(
            x, _mm_setr_epi8(12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12));
    });
}

void (*UndoRow3())(uint8_t*, size_t) {
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? UndoRowSsse3 : UndoRowSse2<3>;
}
#else
void (*UndoRow3())(uint8_t*, size_t) {
    return UndoRowSse2<3>;
}
#endif

#endif

} // namespace

void UndoRowDifferences(uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                        int32_t bytesPerPixel) {
    if (width < 2 || bytesPerPixel < 1)
        return;
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
#if defined(__SSE2__)
    void (*undo)(uint8_t*, size_t) = nullptr;
    switch (bytesPerPixel) {
    case 2:
        undo = UndoRowSse2<2>;
        break;
    case 3:
        undo = UndoRow3();
        break;
    case 4:
        undo = UndoRowSse2<4>;
        break;
    }
    if (undo) {
        for (int32_t y = 0; y < height; ++y)
            undo(rows + static_cast<size_t>(y) * static_cast<size_t>(stride), pixelBytes);
        return;
    }
#endif
    for (int32_t y = 0; y < height; ++y)
        UndoRowPlain(rows + static_cast<size_t>(y) * static_cast<size_t>(stride), 0, pixelBytes,
                     static_cast<size_t>(bytesPerPixel));
}
