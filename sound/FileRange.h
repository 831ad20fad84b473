// One sound's bytes: a range of a file named by a Shift-JIS Windows-style
// path (an archive entry, a sound in a voice pack, a loose file, a music
// track), and the decoder for them. Each refusal writes a log line naming
// the file and `what` (the sound as its caller knows it).
#pragma once

#include "sound/Decoder.h"

#include <cstdint>
#include <memory>
#include <string_view>

// `size` bytes at `offset`; null when the file cannot be opened, the range is
// empty or does not lie wholly inside the file, or the read comes up short.
TBlob ReadFileRange(std::string_view sjisPath, std::string_view what, int64_t offset, int64_t size);
// A decoder for the bytes; null when they are no sound it can decode.
std::unique_ptr<TDecoder> OpenSoundDecoder(TBlob blob, std::string_view sjisPath,
                                           std::string_view what);
