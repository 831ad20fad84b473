/*
 * Draws into the one TPicture a TCanvas owns, whose pixels are stored as blue, green, red and, in
 * 32-bit pictures, alpha. Every drawing call ends in Dot, which clips to the picture and blends
 * one colour in. A 24-bit pixel is mixed with what is already there, while a 32-bit pixel is laid
 * over the coverage kept in its alpha byte. Text gets a set line from TLettering and places it,
 * then Paint draws each pixel's edge and then its ink from that line's coverage.
 */
#include "tools/demodata/DemoCanvas.h"

#include <algorithm>

TCanvas::TCanvas(int32_t width, int32_t height, int bits) {
    picture_.Width = width;
    picture_.Height = height;
    // Any value other than 32 gives 24 bits. Zeroed bytes make a 24-bit picture black and a 32-bit
    // one fully transparent.
    picture_.Bits = bits == 32 ? 32 : 24;
    picture_.Pixels.assign(static_cast<size_t>(picture_.Stride()) * height, 0);
}

// Returns a copy, leaving the canvas's own position as it was. The cast to int16_t means positions
// outside that range wrap.
TPicture TCanvas::PictureAt(int32_t x, int32_t y) const {
    TPicture placed = picture_;
    placed.X = static_cast<int16_t>(x);
    placed.Y = static_cast<int16_t>(y);
    return placed;
}

void TCanvas::Dot(int32_t x, int32_t y, TColor c, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= picture_.Width || y >= picture_.Height)
        return;
    uint8_t* px = picture_.Pixel(x, y);
    if (picture_.Bits == 32) {
        // Over what is already there: the colour weighted by coverage.
        const int under = px[3] * (255 - alpha) / 255;
        const int cover = alpha + under;
        // Cover is zero only when alpha is 0 over a transparent pixel; there is nothing to draw,
        // and returning avoids dividing by zero.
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
    // A rounded linear mix: alpha 255 gives (over*255+127)/255 = over exactly, and alpha 0 keeps
    // the old byte.
    auto mix = [alpha](uint8_t under, uint8_t over) {
        return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    };
    px[0] = mix(px[0], c.b);
    px[1] = mix(px[1], c.g);
    px[2] = mix(px[2], c.r);
}

void TCanvas::VerticalGradient(TColor top, TColor bottom) {
    // Clamping to 1 avoids dividing by zero for a one-row picture, which just gets the top colour.
    // With height 600, last is 599, so row 599 gets exactly the bottom colour.
    const int32_t last = std::max(picture_.Height - 1, 1);
    for (int32_t y = 0; y < picture_.Height; ++y) {
        auto at = [&](uint8_t a, uint8_t b) {
            // Integer division truncates toward zero, even when b < a. Example: from 20 to 45 over
            // 600 rows, row 300 gives 20 + 25*300/599 = 32.
            return static_cast<uint8_t>(a + (b - a) * y / last);
        };
        TColor row{at(top.r, bottom.r), at(top.g, bottom.g), at(top.b, bottom.b)};
        for (int32_t x = 0; x < picture_.Width; ++x)
            Dot(x, y, row);
    }
}

void TCanvas::Box(int32_t x, int32_t y, int32_t width, int32_t height, TColor color,
                  uint8_t alpha) {
    // Both ranges are clamped to the picture, and a zero or negative width or height draws
    // nothing.
    for (int32_t j = std::max(y, 0); j < std::min(y + height, picture_.Height); ++j)
        for (int32_t i = std::max(x, 0); i < std::min(x + width, picture_.Width); ++i)
            Dot(i, j, color, alpha);
}

void TCanvas::Frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                    TColor color) {
    // Four opaque boxes, top, bottom, left and right; the corners are painted twice with the same
    // colour.
    Box(x, y, width, thickness, color);
    Box(x, y + height - thickness, width, thickness, color);
    Box(x, y, thickness, height, color);
    Box(x + width - thickness, y, thickness, height, color);
}

void TCanvas::Disc(int32_t cx, int32_t cy, int32_t radius, TColor color, uint8_t alpha) {
    // Every pixel whose centre lies within the radius, the edge included; pixels off the picture
    // are dropped by Dot.
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                Dot(x, y, color, alpha);
}

void TCanvas::Shrunk(const TPicture& from, int32_t factor) {
    // A factor below 1 would divide by zero, and a picture under 24 bits lacks the three colour
    // bytes read below.
    if (factor < 1 || from.Bits < 24)
        return;
    const int32_t area = factor * factor;
    // Leftover rows and columns are dropped: 801 wide with factor 2 gives 400 columns. Only the
    // three colour bytes are read, so a 32-bit source's alpha is ignored.
    for (int32_t y = 0; y < from.Height / factor; ++y)
        for (int32_t x = 0; x < from.Width / factor; ++x) {
            int sum[3] = {0, 0, 0};
            for (int32_t j = 0; j < factor; ++j)
                for (int32_t i = 0; i < factor; ++i) {
                    const uint8_t* px = from.Pixel(x * factor + i, y * factor + j);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += px[k];
                }
            // Rounded mean: with factor 2, area is 4 and a sum of 10 gives (10+2)/4 = 3.
            auto mean = [&](int k) { return static_cast<uint8_t>((sum[k] + area / 2) / area); };
            // The bytes are stored as blue, green, red, so sum[2] is red, matching TColor's r, g,
            // b order.
            Dot(x, y, {mean(2), mean(1), mean(0)});
        }
}

void TCanvas::Text(TLettering& letters, std::string_view utf8, TBox box, const TTextStyle& style) {
    // Fit is given the face, the size and the box width. The line it returns supplies the advance,
    // size, ascent and coverage used below.
    const TCoverage line = letters.Fit(utf8, style.Face, style.Size, box.Width);
    int32_t x = box.X;
    if (style.Align == TAlign::Centre)
        x += (box.Width - line.Advance) / 2;
    else if (style.Align == TAlign::Right)
        x += box.Width - line.Advance;
    // Japanese characters stand on the baseline and reach up about 0.8 of
    // the em: the baseline 0.4 em under the box's middle centres them.
    const int32_t baseline = box.Y + box.Height / 2 + (line.Size * 2 + 2) / 5;
    Paint(line, x, baseline - line.Ascent, style);
}

void TCanvas::Paint(const TCoverage& line, int32_t x, int32_t y, const TTextStyle& style) {
    // The outline takes the most of the pixel's neighbours, the diagonal
    // ones a little weaker, so that its corners come out round.
    auto edgeAt = [&](int32_t i, int32_t j) -> uint8_t {
        switch (style.Edge) {
        case TEdge::None:
            return 0;
        case TEdge::Shadow:
            return line.At(i - 1, j - 1);
        case TEdge::Outline:
            break;
        }
        int most = 0;
        for (int32_t dj = -1; dj <= 1; ++dj)
            for (int32_t di = -1; di <= 1; ++di) {
                const int v = line.At(i + di, j + dj);
                most = std::max(most, di != 0 && dj != 0 ? v * 3 / 4 : v);
            }
        return static_cast<uint8_t>(most);
    };
    // The coverage begins kMargin pixels left of and above the pen, which leaves room for its
    // edge.
    const int32_t left = x - TCoverage::kMargin, top = y - TCoverage::kMargin;
    for (int32_t j = 0; j < line.Height; ++j)
        for (int32_t i = 0; i < line.Width; ++i) {
            // At each pixel the edge is drawn first and the ink over it, so the ink stays on top
            // where they overlap.
            if (const uint8_t edge = edgeAt(i, j))
                Dot(left + i, top + j, style.EdgeColour, edge);
            if (const uint8_t ink = line.At(i, j))
                Dot(left + i, top + j, style.Ink, ink);
        }
}
