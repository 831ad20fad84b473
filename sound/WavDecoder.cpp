// RIFF WAVE: integer PCM of 8 to 32 bits and 32- or 64-bit float, plain or
// in the extensible form; the chunks are walked with bounds checks and a
// data chunk longer than the block is cut to what is there.
#include "sound/Decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr int kMaxChannels = 16;

struct TWavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// 8-bit samples are unsigned around 128: 0 gives -1 and 255 gives 0.9921875. Floats are clamped to
// -1 to 1, and NaN becomes silence.
float DecodeSample(const uint8_t* p, const TWavFormat& f) {
    if (f.tag == kTagFloat) {
        if (f.bits == 32) {
            uint32_t u = LoadLE32(p);
            float v;
            std::memcpy(&v, &u, 4);
            return v == v ? std::clamp(v, -1.0f, 1.0f) : 0.0f; // NaN is silence
        }
        uint64_t u = static_cast<uint64_t>(LoadLE32(p)) | static_cast<uint64_t>(LoadLE32(p + 4))
                                                              << 32;
        double v;
        std::memcpy(&v, &u, 8);
        return v == v ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
    }
    switch (f.bits) {
    case 8:
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<int16_t>(LoadLE16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of an int32, so bit 23 becomes the sign: bytes 00 00 80
        // give 0x80000000, which is -1.0.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                         static_cast<uint32_t>(p[1]) << 16 |
                                         static_cast<uint32_t>(p[2]) << 24);
        return static_cast<float>(v / 2147483648.0);
    }
    default:
        return static_cast<float>(static_cast<int32_t>(LoadLE32(p)) / 2147483648.0);
    }
}

bool ValidFormat(const TWavFormat& f) {
    if (f.channels < 1 || f.channels > kMaxChannels || f.rate < kMinSoundRate ||
        f.rate > kMaxSoundRate)
        return false;
    if (f.tag == kTagPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
        return false;
    if (f.tag == kTagFloat && f.bits != 32 && f.bits != 64)
        return false;
    if (f.tag != kTagPcm && f.tag != kTagFloat)
        return false;
    // blockAlign must equal the bytes of one frame (2 channels at 16 bits gives 4). This lets Read
    // step by blockAlign and find the right channel at p + width.
    return f.blockAlign == f.channels * f.bits / 8;
}

class TWavDecoder : public TDecoder {
public:
    TWavDecoder(TBlob blob, TWavFormat format, size_t dataAt, size_t frames)
        : blob_(std::move(blob)), f_(format), dataAt_(dataAt), frames_(frames) {}

    int Rate() const override { return f_.rate; }

    int Read(float* out, int frames) override {
        // Negative requests read nothing, and reads stop at the last frame.
        int n = static_cast<int>(
            std::min<size_t>(static_cast<size_t>(std::max(frames, 0)), frames_ - pos_));
        const uint8_t* p = blob_->data() + dataAt_ + pos_ * static_cast<size_t>(f_.blockAlign);
        const int width = f_.bits / 8;
        for (int i = 0; i < n; ++i, p += f_.blockAlign) {
            float l = DecodeSample(p, f_);
            float r = f_.channels > 1 ? DecodeSample(p + width, f_) : l;
            out[2 * i] = l;
            out[2 * i + 1] = r;
        }
        pos_ += static_cast<size_t>(n);
        return n;
    }

    bool Seek(int64_t frame) override {
        // Seeking to frames_ itself is allowed; Read then returns 0.
        if (frame < 0 || static_cast<uint64_t>(frame) > frames_)
            return false;
        pos_ = static_cast<size_t>(frame);
        return true;
    }

private:
    TBlob blob_;
    TWavFormat f_;
    size_t dataAt_;
    size_t frames_;
    size_t pos_ = 0;
};

} // namespace

std::unique_ptr<TDecoder> OpenWavDecoder(TBlob blob) {
    if (!blob)
        return nullptr;
    TByteView v(*blob);
    TWavFormat f;
    bool haveFormat = false;
    // The walk starts at byte 12, past the RIFF header, and visits chunks in file order.
    size_t at = 12;
    while (v.Fits(at, 8)) {
        uint8_t id[4];
        uint32_t size = 0;
        v.Bytes(at, id, 4);
        v.U32(at + 4, size);
        const size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
            uint32_t rate = 0;
            if (size < 16 || !v.U16(body, tag) || !v.U16(body + 2, channels) ||
                !v.U32(body + 4, rate) || !v.U16(body + 12, blockAlign) || !v.U16(body + 14, bits))
                return nullptr;
            // In the extensible form, the sub-format tag at body + 24 replaces 0xFFFE, so
            // ValidFormat only ever sees PCM or float.
            if (tag == kTagExtensible && (size < 40 || !v.U16(body + 24, tag)))
                return nullptr;
            // The rate is capped at 0x7FFFFFFF before conversion to int, so an oversized value
            // fails the range check instead of wrapping.
            f = {tag, channels, static_cast<int>(std::min<uint32_t>(rate, 0x7FFFFFFF)), bits,
                 blockAlign};
            if (!ValidFormat(f))
                return nullptr;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // A data chunk before any fmt chunk is refused, because its frame size is not yet
            // known.
            if (!haveFormat)
                return nullptr;
            size_t room = v.size() - std::min(v.size(), body);
            // The length is cut to the bytes actually present. A size of 1000 with 600 bytes left
            // and blockAlign 4 gives 150 frames, and any partial frame is dropped.
            size_t frames = std::min<size_t>(size, room) / static_cast<size_t>(f.blockAlign);
            if (frames == 0)
                return nullptr;
            return std::make_unique<TWavDecoder>(std::move(blob), f, body, frames);
        }
        // A chunk that claims more bytes than remain ends the walk, and the block is refused.
        if (size > v.size() - body)
            break;
        // Chunks are padded to even lengths: a size of 7 puts the next chunk at body + 8.
        at = body + size + (size & 1);
    }
    return nullptr;
}
