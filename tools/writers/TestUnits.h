// Image surfaces made straight from a picture, for the tests of everything
// that draws: no file in between.
#pragma once

#include "resource/Dibunit.h"
#include "tools/writers/Picture.h"

#include <memory>

// A unit of the picture's size, depth, rows, colour table and position
// (global-memory storage, the slack of a unit read from a file).
std::unique_ptr<TDIBUnit> UnitFromPicture(const TPicture& p);
// A unit whose pixels tell their coordinates apart (PatternPicture).
std::unique_ptr<TDIBUnit> PatternUnit(int32_t width, int32_t height, int bits = 24,
                                      uint8_t seed = 0);
