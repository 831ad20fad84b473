// Sound data decoded on demand: a decoder reads stereo float frames from one
// block of bytes held in memory, whose own magic bytes choose the format.
#pragma once

#include "platform/ByteIO.h"

#include <cstdint>
#include <memory>
#include <vector>

using TBlob = std::shared_ptr<const std::vector<uint8_t>>;

class TDecoder {
public:
    virtual ~TDecoder() = default;
    // Frames per second of the decoded sound.
    virtual int Rate() const = 0;
    // Reads up to `frames` frames as interleaved left/right floats in -1..1
    // (mono is doubled, channels past the second are dropped); returns the
    // frames read, 0 at the end or where the data is damaged.
    virtual int Read(float* out, int frames) = 0;
    // Goes to frame `frame` of the sound; false when it cannot.
    virtual bool Seek(int64_t frame) = 0;
};

enum class TSoundFormat { Unknown, Wave, Vorbis };

TSoundFormat DetectSoundFormat(TByteView data);

// A decoder for the block, or null when it is no sound we can decode or holds
// no frames at all.
std::unique_ptr<TDecoder> OpenDecoder(TBlob blob);
std::unique_ptr<TDecoder> OpenWavDecoder(TBlob blob);
std::unique_ptr<TDecoder> OpenVorbisDecoder(TBlob blob);

// Rates a decoder accepts; others count as undecodable.
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 384000;
