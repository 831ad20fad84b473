// A picture shown in an area of another size: as large as fits with its
// aspect kept, centred, with borders on two sides. Maps positions of the
// area to picture pixels and back.
#pragma once

#include "platform/Rect.h"

class TLetterbox {
public:
    TLetterbox(TPoint picture, TPoint area);

    // Where the picture stands in the area.
    const TRect& Place() const { return place_; }
    // The picture pixel under an area pixel (judged by the area pixel's
    // centre); outside the picture's range in the borders.
    TPoint ToPicture(int32_t x, int32_t y) const;
    // A rectangle of the picture in area pixels.
    TRect ToArea(const TRect& r) const;
    // The area pixel at the centre of a picture pixel.
    TPoint CentreInArea(int32_t x, int32_t y) const;

private:
    TPoint picture_;
    TRect place_;
};
