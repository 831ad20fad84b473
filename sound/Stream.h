// One playing sound: a decoder's frames brought to the output rate by linear
// interpolation, repeated from its loop start as often as asked.
#pragma once

#include "sound/Decoder.h"

#include <cstdint>
#include <memory>

class TStream {
public:
    // `plays`: how many times the sound plays, 0 or below for ever; each
    // repeat starts at frame `loopStart` (the first play at 0).
    TStream(std::unique_ptr<TDecoder> decoder, int outRate, int plays, int64_t loopStart);

    // Writes up to `frames` output frames (left/right floats); fewer only
    // when the sound has ended.
    int Pull(float* out, int frames);
    bool Ended() const { return ended_; }

private:
    bool NextFrame(float* lr);
    bool Refill();

    std::unique_ptr<TDecoder> decoder_;
    double step_;   // source frames per output frame
    int playsLeft_; // after the current one; -1 for ever
    int64_t loopStart_;
    bool ended_ = false;
    float prev_[2] = {0, 0};
    float cur_[2] = {0, 0};
    bool haveCur_ = false;
    double frac_ = 0;
    static constexpr int kChunk = 512;
    float buf_[2 * kChunk];
    int bufLen_ = 0;
    int bufPos_ = 0;
};
