// Writes packed bitmap records ("BC"): the headers of a "BM" record, the
// colour table of an 8-bit picture, then a TX04 stream of the rows (after
// the horizontal differences for more than 8 bits). bfSize covers the
// record up to the end of the stream.
#pragma once

#include "tools/writers/Picture.h"

#include <cstdint>
#include <vector>

// Packs the picture's rows with PackTX04.
std::vector<uint8_t> WriteBc(const TPicture& p, uint32_t colorsUsed = 0);
// A record around a stream made elsewhere (a hand-built or damaged one).
std::vector<uint8_t> WriteBcWithStream(const TPicture& p, const std::vector<uint8_t>& stream,
                                       uint32_t colorsUsed = 0);
