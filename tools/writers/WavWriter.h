// Writes RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits, or 32-bit
// float, with an optional extra chunk before the data as real files have.
#pragma once

#include "tools/writers/Pcm.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TWavSample { U8, S16, S24, S32, F32 };

struct TWavOptions {
    TWavSample sample = TWavSample::S16;
    bool extensible = false; // WAVE_FORMAT_EXTENSIBLE instead of the plain tag
    bool listChunk = false;  // a "LIST" chunk of odd size before "data"
};

std::vector<uint8_t> BuildWav(const TPcmData& pcm, const TWavOptions& options = {});
