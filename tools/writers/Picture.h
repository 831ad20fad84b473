// A picture as the image writers take it: bottom-up rows padded to 4 bytes,
// the layout of a device-independent bitmap, so what a writer stores and
// what a reader gives back compare byte for byte.
#pragma once

#include "platform/RowStride.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    int Bits = 24; // 8, 16, 24 or 32
    // Height rows of Stride() bytes, the bottom row first; fill bytes 0.
    std::vector<uint8_t> Pixels;
    // 8-bit pictures: the colour table, 4 bytes (B, G, R, 0) an entry.
    std::vector<uint8_t> Palette;
    // The drawing position kept in the bitmap file header.
    int16_t X = 0;
    int16_t Y = 0;

    int32_t BytesPerPixel() const { return Bits / 8; }
    int32_t Stride() const { return static_cast<int32_t>(RowStride(Width, Bits)); }
    // Row y counted from the top, as the image surface counts it.
    uint8_t* Row(int32_t y) {
        return Pixels.data() + static_cast<size_t>(Height - 1 - y) * Stride();
    }
    const uint8_t* Row(int32_t y) const {
        return Pixels.data() + static_cast<size_t>(Height - 1 - y) * Stride();
    }
    uint8_t* Pixel(int32_t x, int32_t y) { return Row(y) + x * BytesPerPixel(); }
    const uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + x * BytesPerPixel(); }
};

// The byte at byte b of pixel (x, y) (y from the top) of a pattern picture:
// it tells the coordinates apart, so a misplaced row or column shows.
uint8_t PatternByte(int32_t x, int32_t y, int32_t b, uint8_t seed = 0);

// A picture of the given size and depth filled with PatternByte; an 8-bit
// one gets a 256-entry palette of its own.
TPicture PatternPicture(int32_t width, int32_t height, int bits, uint8_t seed = 0);

// A colour as the pictures store it.
struct TBgr {
    uint8_t B = 0, G = 0, R = 0;
};

// A picture of one colour at its drawing position, with a white border of
// `border` pixels; a 32-bit one carries the alpha (the border opaque), a
// 16-bit one keeps five bits a colour, an 8-bit one gets a colour table of
// the colour (0) and the white (1). Other depths, or a negative size, throw
// std::invalid_argument.
TPicture SolidPicture(int32_t width, int32_t height, TBgr colour, int bits, uint8_t alpha = 255,
                      int16_t x = 0, int16_t y = 0, int32_t border = 0);

// A smooth picture (gentle gradients), which lossy encoders keep close.
TPicture GradientPicture(int32_t width, int32_t height);

// A photograph-like 24-bit picture: soft shapes over fractal texture at many
// scales, with a little sensor noise on every pixel, so that neither a
// packer nor a lossy encoder finds it unusually easy.
TPicture PhotoLikePicture(int32_t width, int32_t height, uint32_t seed = 1);

// Flat artwork as 24-bit cel painting: large areas of one colour, dark
// outlines with one blended pixel at each edge, a few hatched areas.
TPicture FlatArtPicture(int32_t width, int32_t height, uint32_t seed = 1);
