// Sound as the writers take it: interleaved samples in -1..1 at a given rate,
// and the test tones made from code that the sound fixtures and demo data use.
#pragma once

#include <cstdint>
#include <vector>

struct TPcmData {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved, frames * channels

    int64_t Frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
};

// A sine tone of `ms` milliseconds, the same in every channel.
TPcmData MakeTone(double frequency, int ms, int rate = 44100, int channels = 1,
                  float amplitude = 0.5f);
// `frames` frames of silence.
TPcmData MakeSilence(int64_t frames, int rate = 44100, int channels = 1);
// b's samples after a's; both must share rate and channels.
TPcmData Concat(const TPcmData& a, const TPcmData& b);
