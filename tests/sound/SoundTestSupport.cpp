/*
 * Measures mixed output and makes tone files for the sound tests. Output is interleaved 16-bit
 * stereo, so frame i is sample 2i (left) and sample 2i+1 (right). Rms and ToneLevel clamp `to` to
 * the frames present and return 0 on an empty span. TDiskCapture only sets SDL's environment, so
 * it must exist before audio opens; afterwards it reads the captured file back at 4 bytes a frame.
 */
#include "SoundTestSupport.h"

#include "support/TestSupport.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/WavWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    to = std::min(to, s.size() / 2);
    if (from >= to)
        return 0;
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * to; ++i) {
        double v = s[i] / 32768.0;
        sum += v * v;
    }
    // Averages over both channels, that is 2 × (to − from) samples, so silence on one side halves
    // the power.
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

double ToneLevel(const std::vector<int16_t>& s, size_t from, size_t to, double freq) {
    to = std::min(to, s.size() / 2);
    if (from >= to)
        return 0;
    const double w = 2 * std::numbers::pi * freq / kRate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        double s0 = s[2 * i] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // The Goertzel power scaled by 2/N gives the amplitude: a tone of amplitude 0.5 over whole
    // periods reads about 0.5. The max() keeps rounding from feeding a negative number to the
    // square root.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

size_t SoundingFrames(const std::vector<int16_t>& s) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i] != 0 || s[i + 1] != 0)
            ++n;
    return n;
}

std::vector<uint8_t> ToneWav(double freq, int ms, int rate, int channels) {
    return BuildWav(MakeTone(freq, ms, rate, channels));
}

std::vector<uint8_t> ToneOgg(double freq, int ms, int rate, int channels) {
    return BuildOggVorbis(MakeTone(freq, ms, rate, channels));
}

bool SpinUntil(const std::function<bool()>& done) {
    // Spins without sleeping. The 20 seconds are only a guard against a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
    return true;
}

TDiskCapture::TDiskCapture(std::string nativePath, int delayMs) : path_(std::move(nativePath)) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

uintmax_t TDiskCapture::WrittenFrames() const {
    std::error_code ec;
    uintmax_t bytes = std::filesystem::file_size(path_, ec);
    // A capture file not yet created counts as 0 frames.
    return ec ? 0 : bytes / 4;
}

bool TDiskCapture::Await(uintmax_t frames) const {
    const uintmax_t until = WrittenFrames() + frames;
    return SpinUntil([&] { return WrittenFrames() >= until; });
}

std::vector<int16_t> TDiskCapture::Mix() const {
    std::vector<uint8_t> bytes = ReadWholeFile(path_);
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return s;
}
