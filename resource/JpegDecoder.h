// JFIF JPEG pictures held in memory, decoded with libjpeg into a unit.
#pragma once

#include "resource/Dibunit.h"

#include <cstddef>
#include <cstdint>

// Decodes `size` bytes of JPEG into `unit`, which becomes a 24-bit unit of
// the picture's size, rows bottom-up as blue, green, red, with the reader's
// slack behind them. A damaged or unsupported picture, or one larger than
// the unit limits, makes it return false with the unit left empty.
bool DecodeJpegInto(const uint8_t* data, size_t size, TDIBUnit& unit);
