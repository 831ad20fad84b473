// Ogg Vorbis through libvorbisfile, reading from the block in memory.
#include "sound/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct TMemoryReader {
    TBlob blob;
    size_t pos = 0;
};

// Only whole items are copied, and the number of items is returned: with size 4 and 10 bytes left,
// 2 items are copied.
size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
    auto* r = static_cast<TMemoryReader*>(source);
    if (size == 0)
        return 0;
    size_t left = r->blob->size() - r->pos;
    size_t n = std::min(count, left / size);
    if (n)
        std::memcpy(ptr, r->blob->data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

// A target outside 0 to the block's size is refused with -1, and pos is left where it was.
int SeekCb(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<TMemoryReader*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(r->pos);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(r->blob->size());
    else if (whence != SEEK_SET)
        return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(r->blob->size()))
        return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long TellCb(void* source) {
    return static_cast<long>(static_cast<TMemoryReader*>(source)->pos);
}

constexpr int kMaxHoles = 64;

// A NaN fails v == v; any other value is kept within -1 to 1.
float Clean(float v) {
    return v == v ? std::clamp(v, -1.0f, 1.0f) : 0.0f; // NaN is silence
}

class TVorbisDecoder : public TDecoder {
public:
    explicit TVorbisDecoder(TBlob blob) { reader_.blob = std::move(blob); }
    ~TVorbisDecoder() override {
        if (open_)
            ov_clear(&vf_);
    }
    TVorbisDecoder(const TVorbisDecoder&) = delete;
    TVorbisDecoder& operator=(const TVorbisDecoder&) = delete;

    bool Open() {
        // The close callback is null because the reader lives inside the decoder and needs no
        // closing.
        ov_callbacks cb = {ReadCb, SeekCb, nullptr, TellCb};
        if (ov_open_callbacks(&reader_, &vf_, nullptr, 0, cb) != 0)
            return false;
        // open_ is set as soon as libvorbisfile holds state, so the destructor clears it even when
        // the checks below fail.
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || vi->channels < 1 || vi->rate < kMinSoundRate || vi->rate > kMaxSoundRate)
            return false;
        rate_ = static_cast<int>(vi->rate);
        // A stream with no frames is refused, so a decoder that opens always has something to
        // play.
        return ov_pcm_total(&vf_, -1) > 0;
    }

    int Rate() const override { return rate_; }

    int Read(float* out, int frames) override {
        int done = 0;
        int holes = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int link = 0;
            // At most frames - done frames are asked for, so out never overflows.
            long n = ov_read_float(&vf_, &pcm, frames - done, &link);
            // At most kMaxHoles - 1 gaps are skipped in one call. Past that, the hole ends the
            // read like an error.
            if (n == OV_HOLE && ++holes < kMaxHoles)
                continue; // a gap in the data; decoding goes on after it
            if (n <= 0)
                break;
            // The info is looked up for the link the frames came from, because links of a chained
            // stream can differ in channel count. Mono is copied to both sides, and channels past
            // the second are dropped.
            vorbis_info* vi = ov_info(&vf_, link);
            int channels = vi ? vi->channels : 1;
            for (long i = 0; i < n; ++i) {
                float l = Clean(pcm[0][i]);
                float r = channels > 1 ? Clean(pcm[1][i]) : l;
                out[2 * (done + i)] = l;
                out[2 * (done + i) + 1] = r;
            }
            done += static_cast<int>(n);
        }
        return done;
    }

    // Any nonzero result from ov_pcm_seek is reported as false.
    bool Seek(int64_t frame) override { return ov_pcm_seek(&vf_, frame) == 0; }

private:
    TMemoryReader reader_;
    OggVorbis_File vf_{};
    bool open_ = false;
    int rate_ = 0;
};

} // namespace

std::unique_ptr<TDecoder> OpenVorbisDecoder(TBlob blob) {
    if (!blob)
        return nullptr;
    auto d = std::make_unique<TVorbisDecoder>(std::move(blob));
    if (!d->Open())
        return nullptr;
    return d;
}
