/*
 * Fade sets where a channel's level is heading and how far it moves per frame. MixInto pulls from
 * the stream and steps the level once per frame while it mixes, so a fade advances at the output
 * rate.
 */
#include "sound/Channel.h"

#include <cmath>

void TChannel::Fade(int from, int to, int speed, int rate) {
    double start = std::min<double>(std::clamp(from, 0, 100), level_);
    target_ = std::clamp(to, 0, 100);
    if (speed == 0) {
        level_ = target_;
        perFrame_ = 0;
    } else {
        level_ = start;
        // Speed is given per 50 ms tick. At 44100 Hz a tick is 2205 frames, so a speed of 10 moves
        // the level by 10/2205 each frame.
        perFrame_ = std::abs(static_cast<double>(speed)) / (rate * (kFadeTickMs / 1000.0));
    }
    if (level_ <= 0 && target_ <= 0)
        done_ = true;
}

void TChannel::MixInto(float* acc, float* scratch, int frames, float classGain) {
    if (done_)
        return;
    int n = stream_->Pull(scratch, frames);
    const float base = classGain * gain_;
    for (int i = 0; i < n; ++i) {
        if (level_ != target_) {
            if (level_ < target_)
                level_ = std::min(target_, level_ + perFrame_);
            else
                level_ = std::max(target_, level_ - perFrame_);
        }
        const float g = base * VolumeGain(level_);
        acc[2 * i] += scratch[2 * i] * g;
        acc[2 * i + 1] += scratch[2 * i + 1] * g;
        if (level_ <= 0 && target_ <= 0) {
            done_ = true;
            return;
        }
    }
    if (n < frames || stream_->Ended())
        done_ = true;
}
