// A 24-bit picture to draw the demo's pictures on: fills, gradients, boxes
// and discs, enough for backgrounds and window frames without a paint
// program. A 32-bit one starts transparent and keeps the coverage of what is
// drawn on it in its alpha bytes: figures, faces and window frames, which
// the game draws with their alpha.
#pragma once

#include "tools/writers/Picture.h"

#include <cstdint>

struct TColor {
    uint8_t r = 0, g = 0, b = 0;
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

    const TPicture& Picture() const { return picture_; }

private:
    TPicture picture_;
};
