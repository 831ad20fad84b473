/*
 * Fills TPicture buffers through Pixel(x, y), which counts y from the top over bottom-up padded
 * rows, so every generator works top-down and the row padding that Blank zeroes stays 0. Pattern,
 * solid and gradient pictures are exact functions of position. The photo-like and flat-art scenes
 * take every random choice from Hash of the seed, so the same seed and size give the same bytes.
 */
#include "tools/writers/Picture.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

uint8_t PatternByte(int32_t x, int32_t y, int32_t b, uint8_t seed) {
    // Each coordinate and byte has its own factor, and the shifted terms add coarser steps; the
    // sum wraps to 8 bits. For x 1, y 0, b 0 and seed 0 the result is 7.
    return static_cast<uint8_t>(x * 7 + y * 31 + b * 85 + seed + (x >> 3) * 3 + (y >> 2) * 5);
}

namespace {

// A picture of the given size and depth, every byte 0.
TPicture Blank(int32_t width, int32_t height, int bits) {
    TPicture p;
    p.Width = width;
    p.Height = height;
    p.Bits = bits;
    // Stride() pads rows to 4 bytes, so a 3-pixel 24-bit row takes 12 bytes, not 9.
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * height, 0);
    return p;
}

} // namespace

TPicture SolidPicture(int32_t width, int32_t height, TBgr colour, int bits, uint8_t alpha,
                      int16_t x, int16_t y, int32_t border) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw std::invalid_argument("a solid picture has 8, 16, 24 or 32 bits");
    if (width < 0 || height < 0)
        throw std::invalid_argument("a solid picture has no negative size");
    const TBgr white{255, 255, 255};
    TPicture p = Blank(width, height, bits);
    if (bits == 8) {
        // Colour 0 is the picture's, colour 1 the border's.
        p.Palette.assign(1024, 0);
        // Only entries 0 and 1 of the 256 four-byte entries are filled; the rest stay zero.
        for (const auto& [index, c] : {std::pair{0, colour}, std::pair{1, white}}) {
            p.Palette[index * 4 + 0] = c.B;
            p.Palette[index * 4 + 1] = c.G;
            p.Palette[index * 4 + 2] = c.R;
        }
    }
    for (int32_t row = 0; row < height; ++row)
        for (int32_t col = 0; col < width; ++col) {
            uint8_t* px = p.Pixel(col, row);
            // With border 0 no pixel is an edge; border 2 in a 10-pixel row marks columns 0, 1, 8
            // and 9.
            const bool edge =
                col < border || row < border || col >= width - border || row >= height - border;
            const TBgr c = edge ? white : colour;
            switch (bits) {
            case 8:
                px[0] = edge ? 1 : 0;
                break;
            case 16: // five bits each of red, green and blue
                // The top five bits of each channel go in, red at bit 10, green at 5 and blue at
                // 0, with the top bit 0: R 255, G 0, B 8 gives 31745.
                StoreLE16(px, static_cast<uint16_t>((c.R >> 3) << 10 | (c.G >> 3) << 5 | c.B >> 3));
                break;
            default:
                px[0] = c.B;
                px[1] = c.G;
                px[2] = c.R;
                if (bits == 32)
                    px[3] = edge ? 255 : alpha;
            }
        }
    p.X = x;
    p.Y = y;
    return p;
}

TPicture PatternPicture(int32_t width, int32_t height, int bits, uint8_t seed) {
    TPicture p = Blank(width, height, bits);
    // PatternByte takes the byte index, so the bytes within one pixel differ as well.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t b = 0; b < p.BytesPerPixel(); ++b)
                p.Pixel(x, y)[b] = PatternByte(x, y, b, seed);
    if (bits == 8) {
        // Entry i is B = i, G = 255 - i, R = i * 3 + seed, each wrapping at 256.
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
    TPicture p = Blank(width, height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = p.Pixel(x, y);
            // The guard avoids dividing by zero for one-pixel sizes and makes the last column 255:
            // width 5 gives 0, 63, 127, 191, 255.
            px[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            px[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            px[2] = static_cast<uint8_t>(128 + (x - y) / 4);
        }
    return p;
}

namespace {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    // Separate multipliers make the order of the inputs matter, and the xor-shift and multiply
    // rounds spread every input bit over the output.
    uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// Smooth noise in [0, 1): values on a lattice of `cell` pixels, blended
// with a smooth step between them.
double LatticeNoise(int32_t x, int32_t y, int32_t cell, uint32_t salt) {
    const int32_t cx = x / cell, cy = y / cell;
    auto at = [&](int32_t i, int32_t j) {
        // The top 24 bits divided by 2^24 give a value in [0, 1).
        return (Hash(static_cast<uint32_t>(i), static_cast<uint32_t>(j), salt) >> 8) /
               double(1 << 24);
    };
    // t*t*(3 - 2t) has zero slope at 0 and 1, so no crease shows along the lattice lines.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(double(x % cell) / cell), fy = smooth(double(y % cell) / cell);
    const double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * fx;
    const double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Texture at scales from 256 pixels down to `finest`, each octave a little
// weaker than the one above.
double Fractal(int32_t x, int32_t y, uint32_t salt, int32_t finest) {
    double sum = 0, amplitude = 0.5;
    // Cells halve from 256 down to finest, each octave with its own salt and centred on 0. With
    // finest 32 the cells are 256, 128, 64 and 32 at weights 0.5, 0.375, 0.28125 and 0.2109375. A
    // finest above 256 yields 0.
    for (int32_t cell = 256; cell >= finest; cell /= 2, amplitude *= 0.75)
        sum += (LatticeNoise(x, y, cell, salt + static_cast<uint32_t>(cell)) - 0.5) * amplitude;
    return sum;
}

uint8_t Clamp(double v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}

struct TRgb {
    double r, g, b;
};

} // namespace

TPicture PhotoLikePicture(int32_t width, int32_t height, uint32_t seed) {
    TPicture p = Blank(width, height, 24);
    // A few discs of their own colour stand in for the objects in focus: fine
    // texture and grain on them, a smooth out-of-focus background around.
    struct TDisc {
        double x, y, radius;
        TRgb colour;
    };
    std::vector<TDisc> discs;
    for (uint32_t i = 0; i < 12; ++i) {
        // Each disc attribute is Hash(seed, disc, attribute k) scaled to [0, 1).
        auto unit = [&](uint32_t k) { return (Hash(seed, i, k) >> 8) / double(1 << 24); };
        discs.push_back({unit(1) * width,
                         unit(2) * height,
                         (0.1 + 0.25 * unit(3)) * height,
                         {60 + 160 * unit(4), 60 + 160 * unit(5), 60 + 160 * unit(6)}});
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double t = double(y) / height;
            const double haze = 1 + 0.4 * Fractal(x, y, seed + 2000, 32);
            TRgb c = {(170 - 90 * t) * haze, (180 - 70 * t) * haze, (200 - 120 * t) * haze};
            double focus = 0;
            for (const TDisc& d : discs) {
                const double dist = std::hypot(x - d.x, y - d.y) - d.radius;
                // Edges fade over three pixels: 1.5 inside the rim covers fully, on the rim 0.5,
                // and 1.5 outside not at all. Later discs blend over earlier ones.
                const double cover = dist < -1.5 ? 1 : dist > 1.5 ? 0 : (1.5 - dist) / 3;
                c.r += (d.colour.r - c.r) * cover;
                c.g += (d.colour.g - c.g) * cover;
                c.b += (d.colour.b - c.b) * cover;
                // Outside every disc focus stays 0, so light is 1 and tint and grain vanish,
                // leaving only the smooth haze.
                focus = std::max(focus, cover);
            }
            const double light = 1 + focus * 1.2 * Fractal(x, y, seed, 2);
            const double tint = focus * 40 * Fractal(x, y, seed + 1000, 4);
            const uint32_t grain = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
            // Three hash bits per channel give grain from -3.5 to 3.5, scaled by focus.
            auto noise = [&](int shift) { return focus * (double((grain >> shift) & 7) - 3.5); };
            uint8_t* px = p.Pixel(x, y);
            px[0] = Clamp(c.b * light - tint + noise(0));
            px[1] = Clamp(c.g * light + noise(3));
            px[2] = Clamp(c.r * light + tint + noise(6));
        }
    return p;
}

TPicture FlatArtPicture(int32_t width, int32_t height, uint32_t seed) {
    TPicture p = Blank(width, height, 24);
    // Painted back to front: a wall, a floor, then shapes; an index picture
    // first, so that outlines and blended edges can look at the neighbours.
    std::vector<uint8_t> index(static_cast<size_t>(width) * height, 0);
    // Index 0 is the wall and 1 the floor; the 12 shapes add indices 2..13.
    std::vector<TRgb> palette = {{200, 190, 170}, {120, 90, 70}};
    for (int32_t y = height * 2 / 3; y < height; ++y)
        std::fill_n(index.begin() + static_cast<ptrdiff_t>(y) * width, width, 1);
    for (uint32_t i = 0; i < 12; ++i) {
        auto unit = [&](uint32_t k) { return (Hash(seed, i, k) >> 8) / double(1 << 24); };
        const uint8_t colour = static_cast<uint8_t>(palette.size());
        palette.push_back({40 + 200 * unit(1), 40 + 200 * unit(2), 40 + 200 * unit(3)});
        const double cx = unit(4) * width, cy = unit(5) * height;
        const double rx = (0.05 + 0.15 * unit(6)) * width, ry = (0.05 + 0.25 * unit(7)) * height;
        // Shapes 0, 3, 6 and 9 are boxes, and 1, 5 and 9 are hatched, so shape 9 is both.
        const bool box = i % 3 == 0, hatched = i % 4 == 1;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                const bool inside =
                    box ? std::abs(dx) <= 1 && std::abs(dy) <= 1 : dx * dx + dy * dy <= 1;
                // Hatching leaves 3 of every 16 diagonals unpainted, so whatever lies below shows
                // through.
                if (inside && !(hatched && (x + y) % 16 < 3))
                    index[static_cast<size_t>(y) * width + x] = colour;
            }
    }
    const TRgb outline = {30, 25, 35};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t here = index[static_cast<size_t>(y) * width + x];
            // Neighbours beyond the picture count as equal, so the picture's own edge gets no
            // outline.
            auto differs = [&](int32_t nx, int32_t ny) {
                return nx >= 0 && ny >= 0 && nx < width && ny < height &&
                       index[static_cast<size_t>(ny) * width + nx] != here;
            };
            TRgb c = palette[here];
            // Only the right and lower neighbours are tested, so a change between x 9 and x 10
            // makes x 9 outline and x 8 half outline.
            if (differs(x + 1, y) || differs(x, y + 1))
                c = outline;
            else if (differs(x + 2, y) || differs(x, y + 2))
                c = {(c.r + outline.r) / 2, (c.g + outline.g) / 2, (c.b + outline.b) / 2};
            uint8_t* px = p.Pixel(x, y);
            px[0] = Clamp(c.b);
            px[1] = Clamp(c.g);
            px[2] = Clamp(c.r);
        }
    return p;
}
