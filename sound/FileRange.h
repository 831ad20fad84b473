// Reads `size` bytes at `offset` of a file named by a Shift-JIS
// Windows-style path.
#pragma once

#include "sound/Decoder.h"

#include <cstdint>
#include <string_view>

// Null when the file cannot be opened, the range is empty, starts before the
// file or runs past its end, or the read comes up short.
TBlob ReadFileRange(std::string_view sjisPath, int64_t offset, int64_t size);
