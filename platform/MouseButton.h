// Mouse buttons and modifier state as the window's mouse events carry them.
#pragma once

#include <cstdint>

enum class TMouseButton { Left, Right, Middle };
using TShiftState = uint32_t;
