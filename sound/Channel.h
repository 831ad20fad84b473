// A playing sound as the mixer holds it: its stream, its own volume and its
// fade. Levels and volumes run 0..100 and are heard through VolumeGain.
#pragma once

#include "sound/Stream.h"

#include <algorithm>
#include <memory>
#include <string>

// The loudness curve of every volume and fade level: 0 is silence, 100 the
// sound as recorded; squared, so equal steps sound about equally far apart.
inline float VolumeGain(double volume) {
    double v = std::clamp(volume, 0.0, 100.0) / 100.0;
    return static_cast<float>(v * v);
}

// How long one step of a fade's speed takes.
constexpr int kFadeTickMs = 50;

class TChannel {
public:
    TChannel(std::unique_ptr<TStream> stream, int volume, std::string name = {})
        : stream_(std::move(stream)), gain_(VolumeGain(volume)), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool Done() const { return done_; }
    double Level() const { return level_; }

    // Moves the level from `from` (never up from where it stands) to `to` by
    // |speed| every fade tick; speed 0 jumps. A fade that reaches 0 ends the
    // sound.
    void Fade(int from, int to, int speed, int rate);
    // Starts the level at 0 rising to 100.
    void FadeIn(int speed, int rate) {
        level_ = 0;
        Fade(0, 100, speed, rate);
    }
    void Stop() { done_ = true; }

    // Adds `frames` frames to `acc` scaled by `classGain`; `scratch` holds at
    // least as many frames.
    void MixInto(float* acc, float* scratch, int frames, float classGain);

private:
    std::unique_ptr<TStream> stream_;
    float gain_;
    std::string name_;
    double level_ = 100;
    double target_ = 100;
    double perFrame_ = 0;
    bool done_ = false;
};
