#include "screen/BlendSpans.h"
#include "screen/SimdBytes.h"

#include <array>
#include <cstring>

// On x86-64 the spans run 16 or 32 bytes at a time: SSE2 (always there) for
// the blends by one opacity, SSSE3 byte shuffles to spread one mask or alpha
// byte over a pixel's three colour bytes, AVX2 where the processor has it.
// Every vector loop leaves its last partial block to the plain loop, which
// computes the same values.

namespace {

// The vector loops of each span, by level. Each covers whole blocks from the
// start and returns where it stopped; the plain loop does the rest.
struct TRoundedLoops;
struct TTruncatedLoops;
struct TRuleBlendLoops;
struct TRuleWipeLoops;
struct TAlphaOverLoops;

// Runs the vector loop of the level, if it has one, and returns where the
// plain loop takes over: 0 without vector instructions.
template <class Loops, class... Args> size_t VectorPart(TSimdLevel level, Args... args) {
#if POMU_SIMD_X86
    if (level == TSimdLevel::Avx2)
        return Loops::Avx2(args...);
    if (level == TSimdLevel::Ssse3)
        return Loops::Ssse3(args...);
#endif
    (void)level;
    ((void)args, ...);
    return 0;
}

#if POMU_SIMD_X86

// ---- Byte shuffles over 16 pixels (48 colour bytes)

using namespace SimdBytes;

// Gathers, for byte j of 48-byte block k of 16 packed pixels, the overlay's
// colour byte (or, with alpha set, its alpha byte) of that pixel from a run of
// 16 four-byte pixels held in four vectors. Output block k draws on vectors k
// (part 0) and k + 1 (part 1); 0x80 makes the shuffle give 0.
constexpr TShuffles OverlayShuffle(bool alpha, int part) {
    TShuffles r{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 16; ++j) {
            const int J = 16 * k + j;
            const int s = 4 * (J / 3) + (alpha ? 3 : J % 3);
            r[k].b[j] = static_cast<uint8_t>(s / 16 == k + part ? s % 16 : 0x80);
        }
    return r;
}

// 0xFF on the colour bytes of pixels 0, 2, 4, ...: 96 bytes, a whole number
// of 16- and 32-byte blocks, and 32 more so any block may start in it.
struct TEveryOther {
    uint8_t b[128];
};

constexpr TEveryOther EveryOtherPattern() {
    TEveryOther r{};
    for (int j = 0; j < 128; ++j)
        r.b[j] = (j / 3) % 2 == 0 ? 0xFF : 0;
    return r;
}

constexpr TEveryOther kEveryOther = EveryOtherPattern();

constexpr TShuffles kColourLow = OverlayShuffle(false, 0);
constexpr TShuffles kColourHigh = OverlayShuffle(false, 1);
constexpr TShuffles kAlphaLow = OverlayShuffle(true, 0);
constexpr TShuffles kAlphaHigh = OverlayShuffle(true, 1);

// M[alpha][a] + M[beta][b], the sum kept to 8 bits as the table row does;
// alpha and beta are words.
__m128i BlendRounded(__m128i a, __m128i b, __m128i alpha, __m128i beta) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i lo = _mm_add_epi16(MulRound(_mm_unpacklo_epi8(a, zero), alpha),
                                     MulRound(_mm_unpacklo_epi8(b, zero), beta));
    const __m128i hi = _mm_add_epi16(MulRound(_mm_unpackhi_epi8(a, zero), alpha),
                                     MulRound(_mm_unpackhi_epi8(b, zero), beta));
    return _mm_packus_epi16(_mm_and_si128(lo, low), _mm_and_si128(hi, low));
}

// (a * alpha >> 8) + (b * beta >> 8): the byte placed in the high half of a
// word makes the high word of the product the wanted quotient.
__m128i BlendTruncated(__m128i a, __m128i b, __m128i alpha, __m128i beta) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, a), alpha),
                                     _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, b), beta));
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, a), alpha),
                                     _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, b), beta));
    return _mm_packus_epi16(lo, hi);
}

// Whether the 256 bytes of table are M[alpha][0..255].
bool MultiplyRowSse2(const uint8_t* table, uint32_t alpha) {
    const __m128i ka = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m128i eight = _mm_set1_epi16(8);
    __m128i lo = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    __m128i hi = _mm_add_epi16(lo, eight);
    __m128i same = _mm_set1_epi8(-1);
    for (int i = 0; i < 256; i += 16) {
        const __m128i row = _mm_packus_epi16(MulRound(lo, ka), MulRound(hi, ka));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(row, Load(table + i)));
        lo = _mm_add_epi16(lo, _mm_add_epi16(eight, eight));
        hi = _mm_add_epi16(hi, _mm_add_epi16(eight, eight));
    }
    return _mm_movemask_epi8(same) == 0xFFFF;
}

// Stores v at dst + i, or with everyOther only its bytes of the even pixels,
// keeping the others (they are read and written back unchanged).
void StoreSpan(uint8_t* dst, size_t i, __m128i v, bool everyOther) {
    if (everyOther) {
        const __m128i keep = Load(kEveryOther.b + i % 96);
        v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, Load(dst + i)));
    }
    Store(dst + i, v);
}

// Each span loop covers the bytes [0, n) in whole blocks and returns where it
// stopped.
size_t SpanRoundedSse2(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n, uint32_t alphaA,
                       uint32_t alphaB, bool everyOther) {
    const __m128i ka = _mm_set1_epi16(static_cast<int16_t>(alphaA));
    const __m128i kb = _mm_set1_epi16(static_cast<int16_t>(alphaB));
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        StoreSpan(dst, i, BlendRounded(Load(a + i), Load(b + i), ka, kb), everyOther);
    return i;
}

size_t SpanTruncatedSse2(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n, uint32_t alpha,
                         bool everyOther) {
    const __m128i ka = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m128i kb = _mm_set1_epi16(static_cast<int16_t>(255 - alpha));
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        StoreSpan(dst, i, BlendTruncated(Load(a + i), Load(b + i), ka, kb), everyOther);
    return i;
}

// ---- SSSE3: one byte a pixel spread over its colour bytes

POMU_TARGET("ssse3")
size_t RuleBlendSsse3(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                      size_t count, int32_t offset) {
    const __m128i up = _mm_set1_epi8(static_cast<char>(offset > 0 ? offset : 0));
    const __m128i down = _mm_set1_epi8(static_cast<char>(offset < 0 ? -offset : 0));
    const __m128i spread[3] = {Load(kSpread[0]), Load(kSpread[1]), Load(kSpread[2])};
    size_t p = 0;
    for (; p + 16 <= count; p += 16) {
        const __m128i c = _mm_subs_epu8(_mm_adds_epu8(Load(mask + p), up), down);
        for (int k = 0; k < 3; ++k) {
            const size_t i = 3 * p + 16 * k;
            Store(dst + i,
                  BlendByBytes(Load(src + i), Load(bg + i), _mm_shuffle_epi8(c, spread[k])));
        }
    }
    return p;
}

// sel has 0xFF for the pixels that take src.
POMU_TARGET("ssse3")
void SelectPixels16(uint8_t* dst, const uint8_t* src, const uint8_t* bg, __m128i sel,
                    const __m128i* spread) {
    for (int k = 0; k < 3; ++k) {
        const __m128i s = _mm_shuffle_epi8(sel, spread[k]);
        const size_t i = 16 * k;
        Store(dst + i,
              _mm_or_si128(_mm_and_si128(s, Load(src + i)), _mm_andnot_si128(s, Load(bg + i))));
    }
}

// Threshold in 1..255 for below, 0..254 for above.
POMU_TARGET("ssse3")
size_t RuleWipeSsse3(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                     size_t count, uint32_t threshold, bool above) {
    const __m128i spread[3] = {Load(kSpread[0]), Load(kSpread[1]), Load(kSpread[2])};
    // m < t is m == min(m, t - 1); m > t is m != min(m, t).
    const __m128i limit = _mm_set1_epi8(static_cast<char>(above ? threshold : threshold - 1));
    const __m128i flip = above ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    size_t p = 0;
    for (; p + 16 <= count; p += 16) {
        const __m128i m = Load(mask + p);
        const __m128i sel = _mm_xor_si128(_mm_cmpeq_epi8(_mm_min_epu8(m, limit), m), flip);
        SelectPixels16(dst + 3 * p, src + 3 * p, bg + 3 * p, sel, spread);
    }
    return p;
}

POMU_TARGET("ssse3")
size_t AlphaOverSsse3(uint8_t* dst, const uint8_t* bg, const uint8_t* overlay, size_t count) {
    const __m128i colourLow[3] = {Load(kColourLow[0]), Load(kColourLow[1]), Load(kColourLow[2])};
    const __m128i colourHigh[3] = {Load(kColourHigh[0]), Load(kColourHigh[1]),
                                   Load(kColourHigh[2])};
    const __m128i alphaLow[3] = {Load(kAlphaLow[0]), Load(kAlphaLow[1]), Load(kAlphaLow[2])};
    const __m128i alphaHigh[3] = {Load(kAlphaHigh[0]), Load(kAlphaHigh[1]), Load(kAlphaHigh[2])};
    size_t p = 0;
    for (; p + 16 <= count; p += 16) {
        const uint8_t* o = overlay + 4 * p;
        const __m128i v[4] = {Load(o), Load(o + 16), Load(o + 32), Load(o + 48)};
        for (int k = 0; k < 3; ++k) {
            const __m128i colour = _mm_or_si128(_mm_shuffle_epi8(v[k], colourLow[k]),
                                                _mm_shuffle_epi8(v[k + 1], colourHigh[k]));
            const __m128i alpha = _mm_or_si128(_mm_shuffle_epi8(v[k], alphaLow[k]),
                                               _mm_shuffle_epi8(v[k + 1], alphaHigh[k]));
            const size_t i = 3 * p + 16 * k;
            Store(dst + i, BlendByBytes(colour, Load(bg + i), alpha));
        }
    }
    return p;
}

// ---- AVX2 blends of 32 bytes

POMU_TARGET("avx2")
__m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

POMU_TARGET("avx2")
void Store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

POMU_TARGET("avx2")
void StoreSpan32(uint8_t* dst, size_t i, __m256i v, bool everyOther) {
    if (everyOther)
        v = _mm256_blendv_epi8(Load32(dst + i), v, Load32(kEveryOther.b + i % 96));
    Store32(dst + i, v);
}

POMU_TARGET("avx2")
size_t SpanRoundedAvx2(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n, uint32_t alphaA,
                       uint32_t alphaB, bool everyOther) {
    const __m256i ka = _mm256_set1_epi16(static_cast<int16_t>(alphaA));
    const __m256i kb = _mm256_set1_epi16(static_cast<int16_t>(alphaB));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi16(0xFF);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i va = Load32(a + i);
        const __m256i vb = Load32(b + i);
        const __m256i lo = _mm256_add_epi16(MulRound32(_mm256_unpacklo_epi8(va, zero), ka),
                                            MulRound32(_mm256_unpacklo_epi8(vb, zero), kb));
        const __m256i hi = _mm256_add_epi16(MulRound32(_mm256_unpackhi_epi8(va, zero), ka),
                                            MulRound32(_mm256_unpackhi_epi8(vb, zero), kb));
        StoreSpan32(dst, i,
                    _mm256_packus_epi16(_mm256_and_si256(lo, low), _mm256_and_si256(hi, low)),
                    everyOther);
    }
    return i;
}

POMU_TARGET("avx2")
size_t SpanTruncatedAvx2(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t n, uint32_t alpha,
                         bool everyOther) {
    const __m256i ka = _mm256_set1_epi16(static_cast<int16_t>(alpha));
    const __m256i kb = _mm256_set1_epi16(static_cast<int16_t>(255 - alpha));
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i va = Load32(a + i);
        const __m256i vb = Load32(b + i);
        const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, va), ka),
                                            _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, vb), kb));
        const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, va), ka),
                                            _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, vb), kb));
        StoreSpan32(dst, i, _mm256_packus_epi16(lo, hi), everyOther);
    }
    return i;
}

POMU_TARGET("avx2")
__m256i Pair(const TShuffle& lo, const TShuffle& hi) {
    return Combine(Load(lo), Load(hi));
}

// Spreads 32 bytes, one a pixel, over the 96 colour bytes of 32 pixels. The
// shuffle works within 16-byte lanes, so each lane gets the half it draws on.
struct TSpread32 {
    __m256i first, middle, last;
};

POMU_TARGET("avx2")
TSpread32 SpreadShuffles32() {
    return {Pair(kSpread[0], kSpread[1]), Pair(kSpread[2], kSpread[0]),
            Pair(kSpread[1], kSpread[2])};
}

POMU_TARGET("avx2")
void Spread32(__m256i v, const TSpread32& sh, __m256i out[3]) {
    out[0] = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm256_castsi256_si128(v)), sh.first);
    out[1] = _mm256_shuffle_epi8(v, sh.middle);
    out[2] =
        _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm256_extracti128_si256(v, 1)), sh.last);
}

POMU_TARGET("avx2")
size_t RuleBlendAvx2(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                     size_t count, int32_t offset) {
    const __m256i up = _mm256_set1_epi8(static_cast<char>(offset > 0 ? offset : 0));
    const __m256i down = _mm256_set1_epi8(static_cast<char>(offset < 0 ? -offset : 0));
    const TSpread32 sh = SpreadShuffles32();
    size_t p = 0;
    for (; p + 32 <= count; p += 32) {
        __m256i c[3];
        Spread32(_mm256_subs_epu8(_mm256_adds_epu8(Load32(mask + p), up), down), sh, c);
        for (int k = 0; k < 3; ++k) {
            const size_t i = 3 * p + 32 * k;
            Store32(dst + i, BlendByBytes32(Load32(src + i), Load32(bg + i), c[k]));
        }
    }
    return p;
}

POMU_TARGET("avx2")
size_t RuleWipeAvx2(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                    size_t count, uint32_t threshold, bool above) {
    const TSpread32 sh = SpreadShuffles32();
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(above ? threshold : threshold - 1));
    const __m256i flip = above ? _mm256_set1_epi8(-1) : _mm256_setzero_si256();
    size_t p = 0;
    for (; p + 32 <= count; p += 32) {
        const __m256i m = Load32(mask + p);
        __m256i sel[3];
        Spread32(_mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(m, limit), m), flip), sh, sel);
        for (int k = 0; k < 3; ++k) {
            const size_t i = 3 * p + 32 * k;
            Store32(dst + i, _mm256_blendv_epi8(Load32(bg + i), Load32(src + i), sel[k]));
        }
    }
    return p;
}

POMU_TARGET("avx2")
size_t AlphaOverAvx2(uint8_t* dst, const uint8_t* bg, const uint8_t* overlay, size_t count) {
    // Output block k (32 bytes) of 32 pixels draws its lanes from the overlay's
    // 16-byte blocks: k = 0 from 0-1 and 1-2, k = 1 from 2-3 and 4-5, k = 2
    // from 5-6 and 6-7.
    const __m256i colourLow[3] = {Pair(kColourLow[0], kColourLow[1]),
                                  Pair(kColourLow[2], kColourLow[0]),
                                  Pair(kColourLow[1], kColourLow[2])};
    const __m256i colourHigh[3] = {Pair(kColourHigh[0], kColourHigh[1]),
                                   Pair(kColourHigh[2], kColourHigh[0]),
                                   Pair(kColourHigh[1], kColourHigh[2])};
    const __m256i alphaLow[3] = {Pair(kAlphaLow[0], kAlphaLow[1]), Pair(kAlphaLow[2], kAlphaLow[0]),
                                 Pair(kAlphaLow[1], kAlphaLow[2])};
    const __m256i alphaHigh[3] = {Pair(kAlphaHigh[0], kAlphaHigh[1]),
                                  Pair(kAlphaHigh[2], kAlphaHigh[0]),
                                  Pair(kAlphaHigh[1], kAlphaHigh[2])};
    size_t p = 0;
    for (; p + 32 <= count; p += 32) {
        const uint8_t* o = overlay + 4 * p;
        const __m256i low[3] = {Load32(o), Combine(Load(o + 32), Load(o + 64)), Load32(o + 80)};
        const __m256i high[3] = {Load32(o + 16), Combine(Load(o + 48), Load(o + 80)),
                                 Load32(o + 96)};
        for (int k = 0; k < 3; ++k) {
            const __m256i colour = _mm256_or_si256(_mm256_shuffle_epi8(low[k], colourLow[k]),
                                                   _mm256_shuffle_epi8(high[k], colourHigh[k]));
            const __m256i alpha = _mm256_or_si256(_mm256_shuffle_epi8(low[k], alphaLow[k]),
                                                  _mm256_shuffle_epi8(high[k], alphaHigh[k]));
            const size_t i = 3 * p + 32 * k;
            Store32(dst + i, BlendByBytes32(colour, Load32(bg + i), alpha));
        }
    }
    return p;
}

template <auto Avx2Loop, auto Ssse3Loop> struct TLoops {
    static constexpr auto Avx2 = Avx2Loop;
    static constexpr auto Ssse3 = Ssse3Loop;
};

struct TRoundedLoops : TLoops<SpanRoundedAvx2, SpanRoundedSse2> {};
struct TTruncatedLoops : TLoops<SpanTruncatedAvx2, SpanTruncatedSse2> {};
struct TRuleBlendLoops : TLoops<RuleBlendAvx2, RuleBlendSsse3> {};
struct TRuleWipeLoops : TLoops<RuleWipeAvx2, RuleWipeSsse3> {};
struct TAlphaOverLoops : TLoops<AlphaOverAvx2, AlphaOverSsse3> {};

#endif // POMU_SIMD_X86

// The bytes a span of count pixels covers: with every other pixel, from the
// first byte of pixel 0 to the last of pixel 2 (count - 1).
size_t SpanBytes(size_t count, bool everyOther) {
    return everyOther ? 6 * count - 3 : 3 * count;
}

bool Blended(size_t byte, bool everyOther) {
    return !everyOther || (byte / 3) % 2 == 0;
}

} // namespace

TSimdLevel BestSimdLevel() {
#if POMU_SIMD_X86
    if (__builtin_cpu_supports("avx2"))
        return TSimdLevel::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return TSimdLevel::Ssse3;
#endif
    return TSimdLevel::Plain;
}

bool IsMultiplyRow(const uint8_t* table, uint32_t& alpha) {
    const uint32_t a = table[255];
#if POMU_SIMD_X86
    if (!MultiplyRowSse2(table, a))
        return false;
#else
    for (uint32_t b = 0; b < 256; ++b)
        if (table[b] != MulRound(a, b))
            return false;
#endif
    alpha = a;
    return true;
}

void BlendSpanRounded(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t count,
                      uint32_t alphaA, uint32_t alphaB, bool everyOther, TSimdLevel level) {
    if (count == 0)
        return;
    const size_t n = SpanBytes(count, everyOther);
    size_t i = VectorPart<TRoundedLoops>(level, dst, a, b, n, alphaA, alphaB, everyOther);
    for (; i < n; ++i)
        if (Blended(i, everyOther))
            dst[i] = static_cast<uint8_t>(MulRound(alphaA, a[i]) + MulRound(alphaB, b[i]));
}

void BlendSpanTruncated(uint8_t* dst, const uint8_t* a, const uint8_t* b, size_t count,
                        uint32_t alpha, bool everyOther, TSimdLevel level) {
    if (count == 0)
        return;
    const size_t n = SpanBytes(count, everyOther);
    size_t i = VectorPart<TTruncatedLoops>(level, dst, a, b, n, alpha, everyOther);
    const uint32_t beta = 255 - alpha;
    for (; i < n; ++i)
        if (Blended(i, everyOther))
            dst[i] = static_cast<uint8_t>((a[i] * alpha >> 8) + (b[i] * beta >> 8));
}

void RuleBlendPixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                       size_t count, int32_t offset, TSimdLevel level) {
    offset = offset < -255 ? -255 : (offset > 255 ? 255 : offset);
    size_t p = VectorPart<TRuleBlendLoops>(level, dst, src, bg, mask, count, offset);
    for (; p < count; ++p) {
        int32_t c = mask[p] + offset;
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        const uint32_t ca = static_cast<uint32_t>(c);
        const size_t i = 3 * p;
        for (size_t k = i; k < i + 3; ++k)
            dst[k] = static_cast<uint8_t>(MulRound(ca, src[k]) + MulRound(255 - ca, bg[k]));
    }
}

void RuleWipePixels24(uint8_t* dst, const uint8_t* src, const uint8_t* bg, const uint8_t* mask,
                      size_t count, uint32_t threshold, bool above, TSimdLevel level) {
    // No mask byte passes these thresholds (or every one does): a plain copy.
    const bool none = above ? threshold >= 255 : threshold == 0;
    const bool all = !above && threshold > 255;
    if (none || all) {
        const uint8_t* from = all ? src : bg;
        if (from != dst)
            std::memmove(dst, from, 3 * count);
        return;
    }
    size_t p = VectorPart<TRuleWipeLoops>(level, dst, src, bg, mask, count, threshold, above);
    for (; p < count; ++p) {
        const uint32_t m = mask[p];
        const uint8_t* from = (above ? m > threshold : m < threshold) ? src : bg;
        const size_t i = 3 * p;
        dst[i] = from[i];
        dst[i + 1] = from[i + 1];
        dst[i + 2] = from[i + 2];
    }
}

void AlphaOverPixels24(uint8_t* dst, const uint8_t* bg, const uint8_t* overlay, size_t count,
                       TSimdLevel level) {
    size_t p = VectorPart<TAlphaOverLoops>(level, dst, bg, overlay, count);
    for (; p < count; ++p) {
        const uint8_t* o = overlay + 4 * p;
        const uint32_t a = o[3];
        const size_t i = 3 * p;
        for (int k = 0; k < 3; ++k)
            dst[i + k] = static_cast<uint8_t>(MulRound(a, o[k]) + MulRound(255 - a, bg[i + k]));
    }
}
