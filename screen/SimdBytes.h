// The pieces the vector span loops of the screen are built from: on x86-64,
// SSE2 (always there) for the arithmetic on 16 bytes and, in functions
// marked POMU_TARGET("ssse3"), byte shuffles that spread one byte a pixel
// over the pixel's three colour bytes; the same on 32 bytes in functions
// marked POMU_TARGET("avx2"). Elsewhere POMU_SIMD_X86 is 0 and the loops run
// their plain forms only.
#pragma once

#include <array>
#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#define POMU_SIMD_X86 1
#include <immintrin.h>
#define POMU_TARGET(isa) __attribute__((target(isa)))
#else
#define POMU_SIMD_X86 0
#endif

#if POMU_SIMD_X86

namespace SimdBytes {

struct TShuffle {
    uint8_t b[16];
};
using TShuffles = std::array<TShuffle, 3>;

// Spreads byte p of 16 to bytes 3p, 3p + 1, 3p + 2 of a 48-byte run.
constexpr TShuffles SpreadShuffle() {
    TShuffles r{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 16; ++j)
            r[k].b[j] = static_cast<uint8_t>((16 * k + j) / 3);
    return r;
}

inline constexpr TShuffles kSpread = SpreadShuffle();

inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Load(const TShuffle& s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.b));
}

// floor((a * b + 127) / 255) for words a, b in 0..255.
inline __m128i MulRound(__m128i a, __m128i b) {
    const __m128i half = _mm_set1_epi16(128);
    const __m128i k257 = _mm_set1_epi16(257);
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), half), k257);
}

// M[c][a] + M[255 - c][b] with c one byte per byte (the sum never passes 255).
inline __m128i BlendByBytes(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_xor_si128(c, _mm_set1_epi8(-1));
    const __m128i lo =
        _mm_add_epi16(MulRound(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero)),
                      MulRound(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(inv, zero)));
    const __m128i hi =
        _mm_add_epi16(MulRound(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero)),
                      MulRound(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(inv, zero)));
    return _mm_packus_epi16(lo, hi);
}

// ---- The same over 32 bytes, in functions marked POMU_TARGET("avx2")

POMU_TARGET("avx2")
inline __m256i MulRound32(__m256i a, __m256i b) {
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i k257 = _mm256_set1_epi16(257);
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), half), k257);
}

POMU_TARGET("avx2")
inline __m256i Combine(__m128i lo, __m128i hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// M[c][a] + M[255 - c][b] with c one byte per byte.
POMU_TARGET("avx2")
inline __m256i BlendByBytes32(__m256i a, __m256i b, __m256i c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i inv = _mm256_xor_si256(c, _mm256_set1_epi8(-1));
    const __m256i lo = _mm256_add_epi16(
        MulRound32(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(c, zero)),
        MulRound32(_mm256_unpacklo_epi8(b, zero), _mm256_unpacklo_epi8(inv, zero)));
    const __m256i hi = _mm256_add_epi16(
        MulRound32(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(c, zero)),
        MulRound32(_mm256_unpackhi_epi8(b, zero), _mm256_unpackhi_epi8(inv, zero)));
    return _mm256_packus_epi16(lo, hi);
}

} // namespace SimdBytes

#endif // POMU_SIMD_X86
