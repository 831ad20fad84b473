/*
 * Draws the ring between two rounded boxes: an outer one grown by half the pen width, and an inner
 * one a pen width inside it. Each pixel centre within the clipped outer bounds is tested against
 * both boxes. Pixels in the outer box but not the inner get the colour.
 */
#include "screen/RoundRect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kNullPen = 5;

// A rounded box with real edges [x0, x1) x [y0, y1) and corner radii a, b.
struct TRoundBox {
    double x0, y0, x1, y1, a, b;

    bool Contains(double px, double py) const {
        if (px < x0 || px >= x1 || py < y0 || py >= y1)
            return false;
        if (a <= 0 || b <= 0)
            return true;
        // dx and dy measure how far the point lies into a corner's a by b square. A point in the
        // straight stretch of either axis is inside; otherwise it must lie within the quarter
        // ellipse. Example: a = b = 4 with dx = dy = 3 gives 0.5625 + 0.5625 > 1, so the point is
        // outside.
        double dx = 0, dy = 0;
        if (px < x0 + a)
            dx = x0 + a - px;
        else if (px > x1 - a)
            dx = px - (x1 - a);
        if (py < y0 + b)
            dy = y0 + b - py;
        else if (py > y1 - b)
            dy = py - (y1 - b);
        if (dx <= 0 || dy <= 0)
            return true;
        const double u = dx / a, v = dy / b;
        return u * u + v * v <= 1.0;
    }
};

TRoundBox MakeBox(double x0, double y0, double x1, double y1, double a, double b) {
    // Corners never take more than half of a side.
    a = std::min(a, (x1 - x0) / 2);
    b = std::min(b, (y1 - y0) / 2);
    return {x0, y0, x1, y1, std::max(a, 0.0), std::max(b, 0.0)};
}

} // namespace

void DrawRoundRectOutline(TDIBUnit& unit, const TRect& r, int32_t cornerWidth, int32_t cornerHeight,
                          int32_t penStyle, int32_t penWidth, uint32_t colour) {
    if (penStyle == kNullPen || !unit.Bits || unit.BytesPerPixel < 3 || unit.Width <= 0 ||
        unit.Height <= 0)
        return;
    const int64_t left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
    const int64_t top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    // Widths below 1 become 1 and widths above 64 become 64. For t = 3, o = 1 and edges 10 to 20,
    // the outer box spans 9 to 21 and the inner 12 to 18, so columns 9 to 11 and 18 to 20 are
    // painted.
    const int64_t t = std::clamp(penWidth, 1, 64);
    const int64_t o = t / 2;
    const double a = std::abs(cornerWidth) / 2.0, b = std::abs(cornerHeight) / 2.0;
    const TRoundBox outer = MakeBox(double(left - o), double(top - o), double(right + o),
                                    double(bottom + o), a + o, b + o);
    const TRoundBox inner =
        MakeBox(double(left - o + t), double(top - o + t), double(right + o - t),
                double(bottom + o - t), a + o - t, b + o - t);
    // When the pen is too wide to leave an inner box, the whole outer box is filled.
    const bool hasInner = inner.x1 > inner.x0 && inner.y1 > inner.y0;
    const uint8_t blue = static_cast<uint8_t>(colour >> 16);
    const uint8_t green = static_cast<uint8_t>(colour >> 8);
    const uint8_t red = static_cast<uint8_t>(colour);

    const int64_t xs = std::max<int64_t>(left - o, 0);
    const int64_t xe = std::min<int64_t>(right + o, unit.Width);
    const int64_t ys = std::max<int64_t>(top - o, 0);
    const int64_t ye = std::min<int64_t>(bottom + o, unit.Height);
    for (int64_t y = ys; y < ye; ++y) {
        // Rows are stored bottom-up, so row y is counted back from the last row.
        uint8_t* row =
            unit.Bits + static_cast<size_t>(unit.Height - 1 - y) * static_cast<size_t>(unit.Stride);
        const double py = double(y) + 0.5;
        for (int64_t x = xs; x < xe; ++x) {
            const double px = double(x) + 0.5;
            if (!outer.Contains(px, py) || (hasInner && inner.Contains(px, py)))
                continue;
            uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(unit.BytesPerPixel);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}
