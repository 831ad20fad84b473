/*
 * Serialises PCM samples into a RIFF WAVE byte image. BuildWav writes the header chunks with zero
 * size fields, appends each sample through PutSample, which scales floats with Quantize or copies
 * their bits for F32, and then writes the data and RIFF sizes back once the length is known.
 */
#include "tools/writers/WavWriter.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

int BitsOf(TWavSample s) {
    switch (s) {
    case TWavSample::U8:
        return 8;
    case TWavSample::S16:
        return 16;
    case TWavSample::S24:
        return 24;
    default:
        return 32;
    }
}

// Clamps to [-1, 1] and scales by 2^(bits-1)-1, so both ends are symmetric: for 16 bits, 0.5 gives
// lround(16383.5) = 16384 and -1 gives -32767, never -32768.
int64_t Quantize(float v, int bits) {
    double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    double full = std::ldexp(1.0, bits - 1) - 1.0;
    return static_cast<int64_t>(std::lround(c * full));
}

void PutSample(TByteWriter& w, float v, TWavSample s) {
    switch (s) {
    case TWavSample::U8:
        // Shifts the signed value by 128 for unsigned 8-bit storage, so 0.0 becomes 128 and -1.0
        // becomes 1.
        w.U8(static_cast<uint8_t>(Quantize(v, 8) + 128));
        break;
    case TWavSample::S16:
        w.U16(static_cast<uint16_t>(Quantize(v, 16)));
        break;
    case TWavSample::S24: {
        auto q = static_cast<uint32_t>(Quantize(v, 24));
        w.U8(static_cast<uint8_t>(q))
            .U8(static_cast<uint8_t>(q >> 8))
            .U8(static_cast<uint8_t>(q >> 16));
        break;
    }
    case TWavSample::S32:
        w.U32(static_cast<uint32_t>(Quantize(v, 32)));
        break;
    case TWavSample::F32: {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        w.U32(bits);
        break;
    }
    }
}

} // namespace

std::vector<uint8_t> BuildWav(const TPcmData& pcm, const TWavOptions& options) {
    const int bits = BitsOf(options.sample);
    const auto blockAlign = static_cast<uint16_t>(pcm.channels * bits / 8);
    const uint16_t tag = options.sample == TWavSample::F32 ? kTagFloat : kTagPcm;

    TByteWriter w;
    w.Str("RIFF").U32(0).Str("WAVE");
    // 40 is the 16 plain bytes plus the 2-byte cbSize and its 22 extension bytes.
    w.Str("fmt ").U32(options.extensible ? 40 : 16);
    w.U16(options.extensible ? kTagExtensible : tag);
    w.U16(static_cast<uint16_t>(pcm.channels)).U32(static_cast<uint32_t>(pcm.rate));
    w.U32(static_cast<uint32_t>(pcm.rate) * blockAlign)
        .U16(blockAlign)
        .U16(static_cast<uint16_t>(bits));
    if (options.extensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose
        // first two bytes are the plain tag.
        w.U16(22).U16(static_cast<uint16_t>(bits)).U32(0);
        w.U16(tag).U16(0).U16(0).U16(0x0010).U8(0x80).U8(0x00).U8(0x00).U8(0xAA).U8(0x00).U8(0x38);
        w.U8(0x9B).U8(0x71);
    }
    if (options.listChunk)
        w.Str("LIST").U32(5).Str("INFOx").U8(0); // odd size, padded to even
    w.Str("data");
    size_t sizeAt = w.size();
    w.U32(0);
    for (float v : pcm.samples)
        PutSample(w, v, options.sample);
    auto dataSize = static_cast<uint32_t>(w.size() - sizeAt - 4);
    w.PatchU32(sizeAt, dataSize);
    // The pad byte keeps the chunk even. It is left out of the data size but counted in the RIFF
    // size written next; three mono U8 samples give a data size of 3 and one pad byte.
    if (dataSize & 1)
        w.U8(0);
    w.PatchU32(4, static_cast<uint32_t>(w.size() - 8));
    return w.bytes();
}
