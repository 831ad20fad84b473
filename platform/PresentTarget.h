// Where the back buffer goes: the game window, or a recording fake in tests.
#pragma once

#include "platform/Rect.h"

#include <cstdint>

class TPresentTarget {
public:
    virtual ~TPresentTarget() = default;
    // Copies `area` (top-down pixel coordinates, right and bottom exclusive)
    // of a bottom-up image to the same place of the target. The image is
    // `width` x `height` pixels of `bytesPerPixel` bytes (blue, green, red
    // first), rows `stride` bytes apart, row 0 the bottom one. The target
    // clips the area to the image and to itself.
    virtual void PutPixels(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                           int32_t bytesPerPixel, const TRect& area) = 0;
};
