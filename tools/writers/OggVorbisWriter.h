// Writes Ogg Vorbis streams with libvorbisenc.
#pragma once

#include "tools/writers/Pcm.h"

#include <cstdint>
#include <vector>

// Encodes at the given VBR quality (-0.1..1); empty when the encoder refuses
// the rate or channel count.
std::vector<uint8_t> BuildOggVorbis(const TPcmData& pcm, float quality = 0.4f);
