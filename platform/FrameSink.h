// Where movie frames go: the window's client area, or a recording fake in
// tests. Frames go straight to the screen; the back buffer is not touched.
#pragma once

#include "platform/Rect.h"

#include <cstdint>

class TFrameSink {
public:
    virtual ~TFrameSink() = default;
    // Stretches a frame of `width` x `height` pixels over `dest` of the client
    // area (right and bottom exclusive). Pixels are 4 bytes each (blue, green,
    // red, unused), the top row first, rows `stride` bytes apart.
    virtual void PutFrame(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                          const TRect& dest) = 0;
};
