#include "screen/GlyphRows.h"

#include "screen/SimdBytes.h"

namespace {

// The alpha a pass gives coverage v: 0 leaves the pixel as it is, since
// M[0][c] + M[255][p] = p, and 255 paints c, since M[255][c] + M[0][p] = c.
// So every pixel of a row is one blend, whatever it holds.
uint32_t AlphaOf(uint32_t v, const TGlyphInk& ink) {
    const uint32_t blended = v >= 64 ? 255 : 4 * v;
    const uint32_t inked = ink.SolidInk ? 255 : blended;
    const uint32_t ring = ink.DrawRing ? 255 : 0;
    return v >= 2 ? inked : (v == 1 ? ring : 0);
}

void PlainRow(uint8_t* dst, const uint8_t* coverage, size_t count, int32_t bpp,
              const TGlyphInk& ink) {
    for (size_t i = 0; i < count; ++i, dst += bpp) {
        const uint32_t v = coverage[i];
        const uint32_t a = AlphaOf(v, ink);
        const uint8_t* c = v == 1 ? ink.Ring : ink.Ink;
        for (int k = 0; k < 3; ++k)
            dst[k] = static_cast<uint8_t>(MulRound(a, c[k]) + MulRound(255 - a, dst[k]));
        if (bpp == 4)
            dst[3] = a != 0 ? 255 : dst[3];
    }
}

#if POMU_SIMD_X86

using namespace SimdBytes;

// Lanes from 16 - n on: load(kLastLanes + n) for n in 0..16.
alignas(16) constexpr uint8_t kLastLanes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A pass's constants over a block of 16 pixels: the colours laid out as
// the 48 colour bytes of the block, and the masks of its choices.
struct TGlyphVectors {
    __m128i Ink[3], Ring[3], Spread[3];
    __m128i Solid, RingOn;
};

// Byte j of block k of a pixel run is colour byte (16 k + j) % 3.
constexpr TShuffles ColourShuffle() {
    TShuffles r{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 16; ++j)
            r[k].b[j] = static_cast<uint8_t>((16 * k + j) % 3);
    return r;
}

constexpr TShuffles kColourBytes = ColourShuffle();

POMU_TARGET("ssse3")
__m128i ColourOf(const uint8_t* c) {
    return _mm_cvtsi32_si128(c[0] | c[1] << 8 | c[2] << 16);
}

POMU_TARGET("ssse3")
TGlyphVectors VectorsOf(const TGlyphInk& ink) {
    TGlyphVectors g;
    const __m128i in = ColourOf(ink.Ink), ring = ColourOf(ink.Ring);
    for (int k = 0; k < 3; ++k) {
        const __m128i bytes = Load(kColourBytes[k]);
        g.Ink[k] = _mm_shuffle_epi8(in, bytes);
        g.Ring[k] = _mm_shuffle_epi8(ring, bytes);
        g.Spread[k] = Load(kSpread[k]);
    }
    g.Solid = _mm_set1_epi8(static_cast<char>(ink.SolidInk ? 0xFF : 0));
    g.RingOn = _mm_set1_epi8(static_cast<char>(ink.DrawRing ? 0xFF : 0));
    return g;
}

// 16 pixels at dst under coverage v; lanes outside live are left alone.
POMU_TARGET("ssse3")
void GlyphBlock(uint8_t* dst, __m128i v, __m128i live, const TGlyphVectors& g) {
    const __m128i ring = _mm_cmpeq_epi8(v, _mm_set1_epi8(1));
    const __m128i inked = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(2)), v);
    const __m128i twice = _mm_adds_epu8(v, v);
    const __m128i blended = _mm_adds_epu8(twice, twice); // min(4 v, 255)
    const __m128i a =
        _mm_and_si128(live, _mm_or_si128(_mm_and_si128(inked, _mm_or_si128(blended, g.Solid)),
                                         _mm_and_si128(ring, g.RingOn)));
    // Most blocks of a glyph's margins hold nothing to draw.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF)
        return;
    for (int k = 0; k < 3; ++k) {
        const __m128i r = _mm_shuffle_epi8(ring, g.Spread[k]);
        const __m128i c = _mm_or_si128(_mm_and_si128(r, g.Ring[k]), _mm_andnot_si128(r, g.Ink[k]));
        uint8_t* d = dst + 16 * k;
        Store(d, BlendByBytes(c, Load(d), _mm_shuffle_epi8(a, g.Spread[k])));
    }
}

// A 24-bit row of 16 pixels or more: whole blocks, then one block ending at
// the row's end whose lanes already drawn are left out (their alpha 0 keeps
// them).
POMU_TARGET("ssse3")
void VectorRow24(uint8_t* dst, const uint8_t* coverage, size_t count, const TGlyphVectors& g) {
    const __m128i all = _mm_set1_epi8(-1);
    size_t p = 0;
    for (; p + 16 <= count; p += 16)
        GlyphBlock(dst + 3 * p, Load(coverage + p), all, g);
    if (p < count) {
        const size_t q = count - 16;
        GlyphBlock(dst + 3 * q, Load(coverage + q), Load(kLastLanes + (count - p)), g);
    }
}

// ---- AVX2: two rows at once, one in each 128-bit lane

// Byte shuffles stay within their lane, so the spread of one row's block
// works on both rows alike. Blocks are of 16 pixels (48 colour bytes) or 8
// (24 bytes: one whole vector and the low half of a second).
struct TGlyphVectors2 {
    __m256i Ink[3], Ring[3], Spread[3];
    __m256i InkLow[3], InkHigh[3]; // Ink as words, for the blend
    __m256i Solid, RingOn;
    bool Blends; // ink blended by its coverage
    bool Rings;  // ring pixels painted
};

POMU_TARGET("avx2")
__m256i BothLanes(__m128i v) {
    return _mm256_broadcastsi128_si256(v);
}

POMU_TARGET("avx2")
TGlyphVectors2 VectorsOf2(const TGlyphInk& ink) {
    const TGlyphVectors g = VectorsOf(ink);
    TGlyphVectors2 g2;
    for (int k = 0; k < 3; ++k) {
        g2.Ink[k] = BothLanes(g.Ink[k]);
        g2.Ring[k] = BothLanes(g.Ring[k]);
        g2.Spread[k] = BothLanes(g.Spread[k]);
    }
    g2.Solid = BothLanes(g.Solid);
    g2.RingOn = BothLanes(g.RingOn);
    for (int k = 0; k < 3; ++k) {
        g2.InkLow[k] = _mm256_unpacklo_epi8(g2.Ink[k], _mm256_setzero_si256());
        g2.InkHigh[k] = _mm256_unpackhi_epi8(g2.Ink[k], _mm256_setzero_si256());
    }
    g2.Blends = !ink.SolidInk;
    g2.Rings = ink.DrawRing;
    return g2;
}

// The coverage bytes of a block.
template <int Pixels> POMU_TARGET("avx2") __m128i LoadCoverage(const uint8_t* p) {
    return Pixels == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : Load(p);
}

template <int Pixels> POMU_TARGET("avx2") __m128i LoadPart(const uint8_t* p, int k) {
    // The second part of an 8-pixel block is its last 8 bytes.
    if (Pixels == 8 && k == 1)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return Load(p);
}

template <int Pixels> POMU_TARGET("avx2") void StorePart(uint8_t* p, int k, __m128i v) {
    if (Pixels == 8 && k == 1)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else
        Store(p, v);
}

// M[a][ink] + M[255 - a][d] for part k, as d + M[a][ink] - M[a][d]: the two
// rows of the table at a and 255 - a add up to the identity.
POMU_TARGET("avx2")
inline __m256i BlendInk(__m256i d, __m256i a, const TGlyphVectors2& g, int k) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
    const __m256i dLow = _mm256_unpacklo_epi8(d, zero), dHigh = _mm256_unpackhi_epi8(d, zero);
    const __m256i low = _mm256_sub_epi16(_mm256_add_epi16(dLow, MulRound32(aLow, g.InkLow[k])),
                                         MulRound32(aLow, dLow));
    const __m256i high = _mm256_sub_epi16(_mm256_add_epi16(dHigh, MulRound32(aHigh, g.InkHigh[k])),
                                          MulRound32(aHigh, dHigh));
    return _mm256_packus_epi16(low, high);
}

// One block of Pixels pixels from pixel p of rows a and b (which may be the
// same row: both lanes then compute the same bytes), from its 16-byte part
// firstPart on; lanes outside live are left alone.
template <int Pixels>
POMU_TARGET("avx2")
inline __attribute__((always_inline)) void GlyphBlock2(uint8_t* a, uint8_t* b,
                                                       const uint8_t* coverageA,
                                                       const uint8_t* coverageB, __m256i live,
                                                       const TGlyphVectors2& g, int firstPart = 0) {
    const __m256i v = Combine(LoadCoverage<Pixels>(coverageA), LoadCoverage<Pixels>(coverageB));
    const __m256i ring = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(1));
    const __m256i inked = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(2)), v);
    const __m256i twice = _mm256_adds_epu8(v, v);
    const __m256i blended = _mm256_adds_epu8(twice, twice); // min(4 v, 255)
    const __m256i alpha = _mm256_and_si256(
        live, _mm256_or_si256(_mm256_and_si256(inked, _mm256_or_si256(blended, g.Solid)),
                              _mm256_and_si256(ring, g.RingOn)));
    if (_mm256_testz_si256(alpha, alpha))
        return;
    const __m256i ringDrawn = _mm256_and_si256(ring, _mm256_and_si256(live, g.RingOn));
    constexpr int kParts = Pixels == 16 ? 3 : 2;
    for (int k = firstPart; k < kParts; ++k) {
        // The margins of a glyph's rows often fill a part.
        const __m256i ak = _mm256_shuffle_epi8(alpha, g.Spread[k]);
        if (_mm256_testz_si256(ak, ak))
            continue;
        uint8_t* da = a + 16 * k;
        uint8_t* db = b + 16 * k;
        const __m256i d = Combine(LoadPart<Pixels>(da, k), LoadPart<Pixels>(db, k));
        // Ring pixels come out in the ink's colour (alpha 255), then take the
        // ring's; without blended ink every alpha is 0 or 255.
        __m256i out = g.Blends ? BlendInk(d, ak, g, k) : _mm256_blendv_epi8(d, g.Ink[k], ak);
        if (g.Rings)
            out = _mm256_blendv_epi8(out, g.Ring[k], _mm256_shuffle_epi8(ringDrawn, g.Spread[k]));
        StorePart<Pixels>(da, k, _mm256_castsi256_si128(out));
        StorePart<Pixels>(db, k, _mm256_extracti128_si256(out, 1));
    }
}

// The lanes of the last n of a block of 16 (of 8: n + 8).
POMU_TARGET("avx2")
__m256i LastLanes2(size_t n) {
    return BothLanes(Load(kLastLanes + n));
}

// Rows a and b of count pixels, count 8 or more: whole blocks of 16, then
// the block of 16 ending at the rows' end, from the first of its 16-byte
// parts that holds pixels not yet drawn, those drawn left out (their alpha
// 0 keeps them). Rows of 8 to 15 pixels take two blocks of 8 the same way.
POMU_TARGET("avx2")
void VectorRows24(uint8_t* a, uint8_t* b, const uint8_t* ca, const uint8_t* cb, size_t count,
                  const TGlyphVectors2& g) {
    const __m256i all = _mm256_set1_epi8(-1);
    if (count < 16) {
        GlyphBlock2<8>(a, b, ca, cb, all, g);
        const size_t q = count - 8;
        if (q > 0)
            GlyphBlock2<8>(a + 3 * q, b + 3 * q, ca + q, cb + q, LastLanes2(q + 8), g);
        return;
    }
    size_t p = 0;
    for (; p + 16 <= count; p += 16)
        GlyphBlock2<16>(a + 3 * p, b + 3 * p, ca + p, cb + p, all, g);
    const size_t left = count - p;
    if (left == 0)
        return;
    const size_t q = count - 16;
    const int parts = static_cast<int>((3 * left + 15) / 16);
    GlyphBlock2<16>(a + 3 * q, b + 3 * q, ca + q, cb + q, LastLanes2(left), g, 3 - parts);
}

#endif // POMU_SIMD_X86

} // namespace

void DrawGlyphRows(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* coverage, size_t coverageStep,
                   size_t width, size_t rows, int32_t bytesPerPixel, const TGlyphInk& ink,
                   TSimdLevel level) {
    const auto row = [&](size_t r) { return dst + static_cast<ptrdiff_t>(r) * dstStep; };
#if POMU_SIMD_X86
    // Rows of 24-bit pixels in pairs, or one at a time in blocks of 16;
    // narrower rows, and 4-byte pixels, take the plain loop.
    if (bytesPerPixel == 3 && level == TSimdLevel::Avx2 && width >= 8) {
        const TGlyphVectors2 g = VectorsOf2(ink);
        for (size_t r = 0; r < rows; r += 2) {
            // An odd last row goes in both lanes.
            const size_t r2 = r + 1 < rows ? r + 1 : r;
            VectorRows24(row(r), row(r2), coverage + r * coverageStep, coverage + r2 * coverageStep,
                         width, g);
        }
        return;
    }
    if (bytesPerPixel == 3 && level != TSimdLevel::Plain && width >= 16) {
        const TGlyphVectors g = VectorsOf(ink);
        for (size_t r = 0; r < rows; ++r)
            VectorRow24(row(r), coverage + r * coverageStep, width, g);
        return;
    }
#else
    (void)level;
#endif
    for (size_t r = 0; r < rows; ++r)
        PlainRow(row(r), coverage + r * coverageStep, width, bytesPerPixel, ink);
}
