/*
 * Picks a decoder from the block's leading magic bytes: RIFF with WAVE at byte 8 is Wave, OggS at
 * byte 0 is Vorbis, and anything else gets no decoder.
 */
#include "sound/Decoder.h"

#include <cstring>

TSoundFormat DetectSoundFormat(TByteView data) {
    uint8_t head[12];
    if (data.Bytes(0, head, 12) && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        return TSoundFormat::Wave;
    // This test runs only after the 12-byte Wave test fails, so a block of just 4 bytes can still
    // be Vorbis.
    if (data.Bytes(0, head, 4) && std::memcmp(head, "OggS", 4) == 0)
        return TSoundFormat::Vorbis;
    return TSoundFormat::Unknown;
}

std::unique_ptr<TDecoder> OpenDecoder(TBlob blob) {
    if (!blob)
        return nullptr;
    switch (DetectSoundFormat(TByteView(*blob))) {
    case TSoundFormat::Wave:
        return OpenWavDecoder(std::move(blob));
    case TSoundFormat::Vorbis:
        return OpenVorbisDecoder(std::move(blob));
    default:
        return nullptr;
    }
}
