// The program's own mouse pointer, a picture built into the program: a
// pointed arrow in the game's colours with a dark rim.
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <vector>

struct TProgramCursor {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;        // bytes from one row to the next
    TPoint HotSpot;            // from the top-left pixel
    std::vector<uint8_t> Bits; // blue, green, red, alpha; the bottom row first
};

const TProgramCursor& ProgramCursor();
