/*
 * Turns a request to draw a source part at a target position into a TPlacement. The arithmetic is
 * done in 64 bits, and only the accepted result is narrowed. ClipPlacement cuts at all four target
 * edges, CornerPlacement cuts only at the right and bottom, and StretchPlacement accepts or
 * refuses the area whole.
 */
#include "screen/Placement.h"

#include <algorithm>

namespace {

// Every value of an accepted placement lies between a coordinate of the
// target or the source part and the other: it fits.
int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(v);
}

TPlacement Make(int64_t sx, int64_t sy, int64_t x, int64_t y, int64_t w, int64_t h) {
    return {{Narrow(sx), Narrow(sy), Narrow(sx + w), Narrow(sy + h)},
            Narrow(x),
            Narrow(y),
            Narrow(w),
            Narrow(h)};
}

} // namespace

std::optional<TPlacement> ClipPlacement(const TRect& part, int64_t x, int64_t y, int64_t width,
                                        int64_t height) {
    if (x >= width || y >= height)
        return std::nullopt;
    int64_t w = int64_t{part.Right} - part.Left;
    int64_t h = int64_t{part.Bottom} - part.Top;
    // The far edges are taken before any left or top cut, since cutting the left does not move the
    // right edge. Example: part 10..30 at x = -5 in width 100 gives ex = 15, then sx = 15, w = 15
    // and x = 0.
    const int64_t ex = x + w;
    const int64_t ey = y + h;
    if (ex <= 0 || ey <= 0)
        return std::nullopt;
    int64_t sx = part.Left;
    int64_t sy = part.Top;
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    if (ex > width)
        w -= ex - width;
    if (ey > height)
        h -= ey - height;
    if (w <= 0 || h <= 0)
        return std::nullopt; // an empty part covers nothing
    return Make(sx, sy, x, y, w, h);
}

std::optional<TPlacement> CornerPlacement(int64_t w, int64_t h, int64_t x, int64_t y, int64_t width,
                                          int64_t height) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return std::nullopt;
    // For w = 50 at x = 90 in width 100, the width becomes 10; a negative w becomes 0.
    return Make(0, 0, x, y, std::clamp<int64_t>(w, 0, width - x),
                std::clamp<int64_t>(h, 0, height - y));
}

std::optional<TPlacement> StretchPlacement(const TRect& part, int64_t x, int64_t y, int64_t w,
                                           int64_t h, int64_t width, int64_t height) {
    if (part.Right <= part.Left || part.Bottom <= part.Top || w <= 0 || h <= 0 || x < 0 || y < 0 ||
        x + w > width || y + h > height)
        return std::nullopt;
    return TPlacement{part, Narrow(x), Narrow(y), Narrow(w), Narrow(h)};
}
