// A fixture that starts the library on an offline output: the MR_ functions
// work as ever, and the test mixes the output by hand, as many milliseconds
// at a time as it likes, so nothing waits on a clock.
#pragma once

#include "SoundTestSupport.h"
#include "sound/Morune.h"
#include "sound/MoruneInstance.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TOfflineOutput : public TAudioOutput {
public:
    int Rate() const override { return kRate; }
    void Start(TMixSource& s) override { source = &s; }
    void Stop() override { source = nullptr; }
    TMixSource* source = nullptr;
};

class OfflineSound : public ::testing::Test {
protected:
    void SetUp() override {
        auto out = std::make_unique<TOfflineOutput>();
        output_ = out.get();
        MoruneStart(std::move(out));
    }
    void TearDown() override { MR_Close(); }

    // Mixes the next `ms` milliseconds.
    std::vector<int16_t> Listen(int ms) {
        std::vector<int16_t> s(2 * Frames(ms));
        if (output_->source)
            output_->source->Render(s.data(), static_cast<int>(Frames(ms)));
        return s;
    }
    // Writes a file into the test's folder; returns its path.
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir_.file(name);
        WriteBytesFile(path, bytes);
        return path;
    }
    // Plays a whole file as a wave.
    void PlayWaveFile(const std::string& path, const char* name, int volume = 100, int loop = 1) {
        auto size = static_cast<int32_t>(ReadWholeFile(path).size());
        MR_PlayWav(path.c_str(), name, 0, size, volume, loop);
    }
    int32_t PlayVoiceFile(const std::string& path) {
        auto size = static_cast<int32_t>(ReadWholeFile(path).size());
        return MR_PlayVoice(path.c_str(), 0, size, 100);
    }

    TTempDir dir_;
    TOfflineOutput* output_ = nullptr;
};

// Whether the span holds the tone clearly (its amplitude near what the
// writers put in, 0.5 at full volume).
inline bool Hears(const std::vector<int16_t>& s, size_t from, size_t to, double freq,
                  double atLeast = 0.3) {
    return ToneLevel(s, from, to, freq) >= atLeast;
}
