// What the sound tests share: tone files written with the writers,
// measurements of mixed 16-bit stereo output, and the capture of what the
// shared library mixes on SDL's disk driver.
#pragma once

#include "tools/writers/Pcm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kRate = 44100;

// Frames of `ms` milliseconds at the output rate.
constexpr size_t Frames(int ms) {
    return static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000;
}

// Root mean square of both channels over frames [from, to), 0..1.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to);
// Amplitude (0..1) of the `freq` Hz component of the left channel over
// frames [from, to), by a Goertzel filter.
double ToneLevel(const std::vector<int16_t>& s, size_t from, size_t to, double freq);
// Frames whose left or right sample is not 0.
size_t SoundingFrames(const std::vector<int16_t>& s);

std::vector<uint8_t> ToneWav(double freq, int ms, int rate = kRate, int channels = 1);
std::vector<uint8_t> ToneOgg(double freq, int ms, int rate = kRate, int channels = 1);

// Spins until `done` holds; false when it has not after a generous while
// (only a guard against a hang: the tests finish in a fraction of that).
bool SpinUntil(const std::function<bool()>& done);

// Points SDL's disk driver at a file; made before MR_Init, it captures the
// library's mix as 16-bit stereo frames. The device waits `delayMs` after
// each buffer of 1024 frames: 1 plays about 20 times faster than heard.
class TDiskCapture {
public:
    explicit TDiskCapture(std::string nativePath, int delayMs = 1);

    uintmax_t WrittenFrames() const;
    // Waits until `frames` more frames have been written.
    bool Await(uintmax_t frames) const;
    std::vector<int16_t> Mix() const;

private:
    std::string path_;
};
