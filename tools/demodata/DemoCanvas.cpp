#include "tools/demodata/DemoCanvas.h"

#include <algorithm>

TCanvas::TCanvas(int32_t width, int32_t height, int bits) {
    picture_.Width = width;
    picture_.Height = height;
    picture_.Bits = bits == 32 ? 32 : 24;
    picture_.Pixels.assign(static_cast<size_t>(picture_.Stride()) * height, 0);
}

void TCanvas::Dot(int32_t x, int32_t y, TColor c, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= picture_.Width || y >= picture_.Height)
        return;
    uint8_t* px = picture_.Pixel(x, y);
    if (picture_.Bits == 32) {
        // Over what is already there: the colour weighted by coverage.
        const int under = px[3] * (255 - alpha) / 255;
        const int cover = alpha + under;
        if (cover == 0)
            return;
        auto over = [&](uint8_t below, uint8_t above) {
            return static_cast<uint8_t>((below * under + above * alpha + cover / 2) / cover);
        };
        px[0] = over(px[0], c.b);
        px[1] = over(px[1], c.g);
        px[2] = over(px[2], c.r);
        px[3] = static_cast<uint8_t>(cover);
        return;
    }
    auto mix = [alpha](uint8_t under, uint8_t over) {
        return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    };
    px[0] = mix(px[0], c.b);
    px[1] = mix(px[1], c.g);
    px[2] = mix(px[2], c.r);
}

void TCanvas::VerticalGradient(TColor top, TColor bottom) {
    const int32_t last = std::max(picture_.Height - 1, 1);
    for (int32_t y = 0; y < picture_.Height; ++y) {
        auto at = [&](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(a + (b - a) * y / last);
        };
        TColor row{at(top.r, bottom.r), at(top.g, bottom.g), at(top.b, bottom.b)};
        for (int32_t x = 0; x < picture_.Width; ++x)
            Dot(x, y, row);
    }
}

void TCanvas::Box(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                  uint8_t alpha) {
    for (int32_t j = std::max(y, 0); j < std::min(y + height, picture_.Height); ++j)
        for (int32_t i = std::max(x, 0); i < std::min(x + width, picture_.Width); ++i)
            Dot(i, j, color, alpha);
}

void TCanvas::Frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                    TColor color) {
    Box(x, y, width, thickness, color);
    Box(x, y + height - thickness, width, thickness, color);
    Box(x, y, thickness, height, color);
    Box(x + width - thickness, y, thickness, height, color);
}

void TCanvas::Disc(int32_t cx, int32_t cy, int32_t radius, TColor color, uint8_t alpha) {
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                Dot(x, y, color, alpha);
}
