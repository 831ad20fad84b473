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

TGlyphVectors VectorsOf(const TGlyphInk& ink) {
    TGlyphVectors g;
    for (int k = 0; k < 3; ++k) {
        alignas(16) uint8_t in[16], ring[16];
        for (int j = 0; j < 16; ++j) {
            in[j] = ink.Ink[(16 * k + j) % 3];
            ring[j] = ink.Ring[(16 * k + j) % 3];
        }
        g.Ink[k] = Load(in);
        g.Ring[k] = Load(ring);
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

#endif // POMU_SIMD_X86

} // namespace

void DrawGlyphRows(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* coverage, size_t coverageStep,
                   size_t width, size_t rows, int32_t bytesPerPixel, const TGlyphInk& ink,
                   TSimdLevel level) {
    // Rows narrower than a block, and 4-byte pixels, take the plain loop.
    bool vector = bytesPerPixel == 3 && width >= 16 && level != TSimdLevel::Plain;
#if POMU_SIMD_X86
    const TGlyphVectors g = vector ? VectorsOf(ink) : TGlyphVectors{};
#else
    vector = false;
#endif
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(r) * dstStep;
        const uint8_t* c = coverage + r * coverageStep;
#if POMU_SIMD_X86
        if (vector) {
            VectorRow24(d, c, width, g);
            continue;
        }
#endif
        PlainRow(d, c, width, bytesPerPixel, ink);
    }
}
