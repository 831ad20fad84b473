// The glyph row loop against the per-pixel loop the glyph passes were first
// written with (kept here as the reference), at every vector level this
// processor runs: boxes of every width across whole and partial blocks, on
// bottom-up rows of 24 and 32 bits with padding that must stay untouched.
#include "screen/GlyphRows.h"
#include "SimdLevels.h"
#include "screen/Dibbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

const TDIBBox& Box() {
    static const auto box = std::make_unique<TDIBBox>();
    return *box;
}

// The pixel loop of the passes as first written, through the multiply table.
void ReferenceRow(uint8_t* d, const uint8_t* src, size_t width, int32_t bpp, const TGlyphInk& ink) {
    const auto& m = Box().MulTable;
    for (size_t col = 0; col < width; ++col, d += bpp) {
        const uint8_t v = src[col];
        if (v == 0 || (v == 1 && !ink.DrawRing))
            continue;
        if (v == 1) {
            d[0] = ink.Ring[0], d[1] = ink.Ring[1], d[2] = ink.Ring[2];
        } else if (ink.SolidInk) {
            d[0] = ink.Ink[0], d[1] = ink.Ink[1], d[2] = ink.Ink[2];
        } else {
            const int a = std::min(4 * v, 255);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(m[a][ink.Ink[k]] + m[255 - a][d[k]]);
        }
        if (bpp == 4)
            d[3] = 255;
    }
}

// Coverage as the cache makes it (runs of margin, a ring, ink of 4-63 and
// full ink), or any bytes at all.
std::vector<uint8_t> Coverage(size_t n, bool cached, std::mt19937& gen) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n;) {
        const size_t run = std::min<size_t>(n - i, 1 + gen() % 9);
        const uint32_t kind = gen() % 4;
        for (size_t j = 0; j < run; ++j, ++i) {
            if (!cached)
                v[i] = static_cast<uint8_t>(gen());
            else if (kind == 0)
                v[i] = 0;
            else if (kind == 1)
                v[i] = 1;
            else if (kind == 2)
                v[i] = static_cast<uint8_t>(4 + gen() % 60);
            else
                v[i] = 63;
        }
    }
    return v;
}

} // namespace

TEST(GlyphRows, EveryPassMatchesThePixelLoop) {
    std::mt19937 gen(43);
    const TGlyphInk passes[] = {
        {{0, 0, 0}, {0, 0, 0}, false, false}, // ink
        {{0, 0, 0}, {0, 0, 0}, true, false},  // shadow
        {{0, 0, 0}, {0, 0, 0}, false, true},  // outline with ink
        {{0, 0, 0}, {0, 0, 0}, true, true},
    };
    for (TSimdLevel level : SimdLevels())
        for (int32_t bpp : {3, 4})
            for (const TGlyphInk& pass : passes)
                for (size_t width = 0; width <= 70; ++width)
                    for (bool cached : {true, false}) {
                        SCOPED_TRACE(testing::Message()
                                     << "level " << int(level) << " bpp " << bpp << " solid "
                                     << pass.SolidInk << " ring " << pass.DrawRing << " width "
                                     << width << " cached " << cached);
                        TGlyphInk ink = pass;
                        for (int k = 0; k < 3; ++k) {
                            ink.Ink[k] = static_cast<uint8_t>(gen());
                            ink.Ring[k] = static_cast<uint8_t>(gen());
                        }
                        const size_t rows = 1 + gen() % 4;
                        // Coverage rows padded as glyph rows are; image rows
                        // with pixels before and after the box.
                        const size_t coverageStep = (width + 3) / 4 * 4 + 4;
                        const auto coverage = Coverage(coverageStep * rows, cached, gen);
                        const size_t stride = (width + 6) * static_cast<size_t>(bpp);
                        std::vector<uint8_t> image(stride * rows);
                        for (auto& b : image)
                            b = static_cast<uint8_t>(gen());
                        std::vector<uint8_t> expected = image;
                        // The box's first pixel on the last row in memory, 3
                        // pixels in: rows go down by going back.
                        const size_t first = stride * (rows - 1) + 3 * static_cast<size_t>(bpp);
                        for (size_t r = 0; r < rows; ++r)
                            ReferenceRow(expected.data() + first - r * stride,
                                         coverage.data() + r * coverageStep, width, bpp, ink);
                        DrawGlyphRows(image.data() + first, -static_cast<ptrdiff_t>(stride),
                                      coverage.data(), coverageStep, width, rows, bpp, ink, level);
                        ASSERT_EQ(image, expected);
                    }
}
