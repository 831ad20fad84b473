#include "tools/writers/Picture.h"

uint8_t PatternByte(int32_t x, int32_t y, int32_t b, uint8_t seed) {
    return static_cast<uint8_t>(x * 7 + y * 31 + b * 85 + seed + (x >> 3) * 3 + (y >> 2) * 5);
}

TPicture PatternPicture(int32_t width, int32_t height, int bits, uint8_t seed) {
    TPicture p;
    p.Width = width;
    p.Height = height;
    p.Bits = bits;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t b = 0; b < p.BytesPerPixel(); ++b)
                p.Pixel(x, y)[b] = PatternByte(x, y, b, seed);
    if (bits == 8) {
        p.Palette.resize(1024);
        for (int i = 0; i < 256; ++i) {
            p.Palette[i * 4 + 0] = static_cast<uint8_t>(i);
            p.Palette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
            p.Palette[i * 4 + 2] = static_cast<uint8_t>(i * 3 + seed);
        }
    }
    return p;
}

TPicture GradientPicture(int32_t width, int32_t height) {
    TPicture p;
    p.Width = width;
    p.Height = height;
    p.Bits = 24;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = p.Pixel(x, y);
            px[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            px[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            px[2] = static_cast<uint8_t>(128 + (x - y) / 4);
        }
    return p;
}
