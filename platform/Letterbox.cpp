#include "platform/Letterbox.h"

#include <cstdint>

namespace {

// Rounds toward minus infinity, for positions left of or above the picture.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One axis: the pixel of a `to` grid under the centre of pixel `pos` of a
// `from` grid, when `from` pixels span `fromSize` and `to` pixels `toSize`.
int32_t CentreAxis(int64_t pos, int64_t fromSize, int64_t toSize) {
    return static_cast<int32_t>(FloorDiv((2 * pos + 1) * toSize, 2 * fromSize));
}

int32_t ToPictureAxis(int32_t pos, int32_t placeStart, int32_t placeSize, int32_t pictureSize) {
    if (placeSize <= 0)
        return pos - placeStart;
    return CentreAxis(int64_t{pos} - placeStart, placeSize, pictureSize);
}

int32_t ToAreaAxis(int32_t pos, int32_t placeStart, int32_t placeSize, int32_t pictureSize) {
    if (pictureSize <= 0)
        return placeStart;
    return placeStart +
           static_cast<int32_t>(FloorDiv(int64_t{pos} * placeSize, int64_t{pictureSize}));
}

} // namespace

TLetterbox::TLetterbox(TPoint picture, TPoint area) : picture_(picture) {
    if (picture.X <= 0 || picture.Y <= 0 || area.X <= 0 || area.Y <= 0)
        return;
    int32_t w = area.X;
    int32_t h = area.Y;
    // Wider than the picture: borders left and right; else above and below.
    if (int64_t{area.X} * picture.Y > int64_t{area.Y} * picture.X)
        w = static_cast<int32_t>(int64_t{area.Y} * picture.X / picture.Y);
    else
        h = static_cast<int32_t>(int64_t{area.X} * picture.Y / picture.X);
    const int32_t left = (area.X - w) / 2;
    const int32_t top = (area.Y - h) / 2;
    place_ = {left, top, left + w, top + h};
}

TPoint TLetterbox::ToPicture(int32_t x, int32_t y) const {
    return {ToPictureAxis(x, place_.Left, place_.Right - place_.Left, picture_.X),
            ToPictureAxis(y, place_.Top, place_.Bottom - place_.Top, picture_.Y)};
}

TPoint TLetterbox::CentreInArea(int32_t x, int32_t y) const {
    const int32_t w = place_.Right - place_.Left;
    const int32_t h = place_.Bottom - place_.Top;
    if (w <= 0 || h <= 0)
        return {place_.Left + x, place_.Top + y};
    return {place_.Left + CentreAxis(x, picture_.X, w), place_.Top + CentreAxis(y, picture_.Y, h)};
}

TRect TLetterbox::ToArea(const TRect& r) const {
    const int32_t w = place_.Right - place_.Left;
    const int32_t h = place_.Bottom - place_.Top;
    return {ToAreaAxis(r.Left, place_.Left, w, picture_.X),
            ToAreaAxis(r.Top, place_.Top, h, picture_.Y),
            ToAreaAxis(r.Right, place_.Left, w, picture_.X),
            ToAreaAxis(r.Bottom, place_.Top, h, picture_.Y)};
}
