// A 24-bit picture to draw the demo's pictures on: fills, gradients, boxes,
// discs and lines of text, enough for backgrounds, window frames and
// labelled buttons without a paint program. A 32-bit one starts transparent
// and keeps the coverage of what is drawn on it in its alpha bytes: figures,
// faces and window frames, which the game draws with their alpha.
#pragma once

#include "tools/demodata/DemoLettering.h"
#include "tools/writers/Picture.h"

#include <cstdint>
#include <string_view>

struct TColor {
    uint8_t r = 0, g = 0, b = 0;
};

struct TBox {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// What sets a line apart from what lies under it: a shadow a pixel down and
// right, or an outline a pixel wide all round.
enum class TEdge { None, Shadow, Outline };
enum class TAlign { Left, Centre, Right };

struct TTextStyle {
    int32_t Size = 16; // pixels to the em, the most the line may take
    TColor Ink;
    TEdge Edge = TEdge::None;
    TColor EdgeColour = {};
    TTypeface Face = TTypeface::Gothic;
    TAlign Align = TAlign::Centre;
};

class TCanvas {
public:
    TCanvas(int32_t width, int32_t height, int bits = 24);

    // Rows from `top` colour at y = 0 to `bottom` at the last row.
    void VerticalGradient(TColor top, TColor bottom);
    // The rectangle, cut to the picture.
    void Box(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
             uint8_t alpha = 255);
    // A border of `thickness` pixels just inside the rectangle.
    void Frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
               TColor color);
    // A filled circle; `alpha` 0-255 mixes it with what lies under it.
    void Disc(int32_t cx, int32_t cy, int32_t radius, TColor color, uint8_t alpha = 255);
    void Dot(int32_t x, int32_t y, TColor color, uint8_t alpha = 255);
    // `from` a `factor` times smaller with its top left at (0, 0), each
    // pixel the mean of its square (24- or 32-bit pictures).
    void Shrunk(const TPicture& from, int32_t factor);
    // One line of text in the box: its characters centred from top to
    // bottom, aligned across, made narrower or smaller until it fits the
    // width.
    void Text(TLettering& letters, std::string_view utf8, TBox box, const TTextStyle& style);
    // A set line with its pen's start at x and its ascent's top at y.
    void Paint(const TCoverage& line, int32_t x, int32_t y, const TTextStyle& style);

    const TPicture& Picture() const { return picture_; }
    // The picture with its drawing position on the screen.
    TPicture PictureAt(int32_t x, int32_t y) const;

private:
    TPicture picture_;
};
