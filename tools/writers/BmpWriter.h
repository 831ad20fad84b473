// Writes Windows bitmap records ("BM") as the game's archives hold them: a
// 14-byte file header whose reserved fields carry the drawing position, a
// 40-byte info header, the colour table of an 8-bit picture, the rows.
#pragma once

#include "tools/writers/Picture.h"

#include <cstdint>
#include <vector>

struct TBmpOptions {
    // 8-bit: write only this many palette entries and say so in biClrUsed;
    // 0 writes all 256 with biClrUsed 0.
    uint32_t ColorsUsed = 0;
    // Bytes of zeros between the colour table and the pixels (bfOffBits
    // then points past them).
    uint32_t Gap = 0;
};

// The bytes of one 14 + 40 byte header pair; `type` is "BM" or "BC",
// `size` goes to bfSize, `offBits` to bfOffBits.
std::vector<uint8_t> BitmapHeaders(const TPicture& p, const char type[2], uint32_t size,
                                   uint32_t offBits, uint32_t colorsUsed);
// The colour table part of an 8-bit record (empty for other depths).
std::vector<uint8_t> BitmapColorTable(const TPicture& p, uint32_t colorsUsed);

std::vector<uint8_t> WriteBmp(const TPicture& p, const TBmpOptions& options = {});
