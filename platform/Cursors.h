// The mouse pointer: the game's own colour cursor, the system arrow and the
// wait cursor, one of them current. The shell switches them through
// TCursors, so tests see which one it chose.
#pragma once

#include "platform/Rect.h"

#include <cstdint>

enum class TCursorShape { Arrow, Wait, Game };

class TCursors {
public:
    // The largest side of a game cursor's picture.
    static constexpr int32_t kMaxCursorSide = 256;

    virtual ~TCursors() = default;
    // Makes the game's cursor from a 32-bit picture stored like a DIB: rows
    // bottom first, `stride` bytes apart, pixels blue, green, red, alpha
    // (0 transparent, 255 opaque). The hot spot counts from the top-left
    // pixel. False when the picture cannot be a cursor (no pixels, a side
    // beyond kMaxCursorSide, a hot spot outside it, no cursor support); the
    // game's cursor then stays what it was. Shown at once when it is current.
    virtual bool SetGameCursor(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                               TPoint hotSpot) = 0;
    // Makes one of the three current; the game's cursor before any picture
    // shows as the arrow.
    virtual void ShowCursor(TCursorShape shape) = 0;
};
