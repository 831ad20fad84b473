// The words on the demo's pictures: one line of Japanese text set at build
// time in the IPA fonts through the game's own glyph layer, as antialiased
// coverage that a canvas paints in its colours (TCanvas::Text). The builder
// insists on the IPA faces, so that the pictures come out the same on every
// machine the install script has set up.
#pragma once

#include "platform/FreeTypeGlyphs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TTypeface { Gothic, Mincho };

// A line's coverage, 0-255 a pixel, rows from the top: its em box (the
// ascent above the baseline, the descent below) with kMargin pixels all
// round for glyphs that reach past it and for an edge drawn around them.
struct TCoverage {
    static constexpr int32_t kMargin = 3;
    int32_t Width = 0, Height = 0;
    int32_t Size = 0;    // pixels to the em
    int32_t Advance = 0; // of the whole line, the margins left out
    int32_t Ascent = 0, Descent = 0;
    std::vector<uint8_t> Values;

    uint8_t At(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= Width || y >= Height
                   ? 0
                   : Values[static_cast<size_t>(y) * Width + x];
    }
};

class TLettering {
public:
    TLettering();

    // Empty when both faces are the IPA ones, else what is missing.
    const std::string& Problem() const { return problem_; }

    // `utf8` in the face at `size` pixels to the em, its characters
    // narrowed to `narrow` of their width.
    TCoverage Set(std::string_view utf8, TTypeface face, int32_t size, double narrow = 1.0);
    // The same at the largest size up to `size` that fits `width`: narrowed
    // first, down to kNarrowest, then smaller.
    TCoverage Fit(std::string_view utf8, TTypeface face, int32_t size, int32_t width);

    static constexpr double kNarrowest = 0.8;

private:
    TFont& FontOf(TTypeface face) { return face == TTypeface::Mincho ? mincho_ : gothic_; }

    TFreeTypeGlyphSource glyphs_;
    TFont gothic_, mincho_;
    std::string problem_;
};
