/*
 * Makes test sound as interleaved float samples tagged with rate and channel count: a sine copied
 * into every channel, zero-filled silence, and one clip followed by another.
 */
#include "tools/writers/Pcm.h"

#include <cmath>
#include <numbers>

TPcmData MakeTone(double frequency, int ms, int rate, int channels, float amplitude) {
    TPcmData pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    // Only whole frames are kept, and the 64-bit product keeps rate * ms from overflowing int:
    // 44100 Hz for 10 ms gives 441 frames.
    int64_t frames = static_cast<int64_t>(rate) * ms / 1000;
    pcm.samples.reserve(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        float v = amplitude * static_cast<float>(std::sin(phase));
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(v);
    }
    return pcm;
}

TPcmData MakeSilence(int64_t frames, int rate, int channels) {
    TPcmData pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.assign(static_cast<size_t>(frames * channels), 0.0f);
    return pcm;
}

TPcmData Concat(const TPcmData& a, const TPcmData& b) {
    TPcmData pcm = a;
    pcm.samples.insert(pcm.samples.end(), b.samples.begin(), b.samples.end());
    return pcm;
}
