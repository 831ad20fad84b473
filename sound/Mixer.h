// The three kinds of sound mixed into one stereo 16-bit output: one music
// channel, any number of waves, one voice. Not locked: the engine holds its
// lock around every use.
#pragma once

#include "sound/Channel.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

enum class TSoundClass { Music = 0, Wave = 1, Voice = 2 };

using TChannelList = std::vector<std::unique_ptr<TChannel>>;

class TMixer {
public:
    explicit TMixer(int rate) : rate_(rate) {}
    int Rate() const { return rate_; }

    void SetVolume(TSoundClass c, int volume) {
        classGain_[static_cast<int>(c)] = VolumeGain(volume);
    }

    // Each setter hands back what it replaced or dropped, so that the caller
    // frees it outside the lock.
    std::unique_ptr<TChannel> SetMusic(std::unique_ptr<TChannel> ch);
    std::unique_ptr<TChannel> SetVoice(std::unique_ptr<TChannel> ch);
    // Adds a wave; the oldest goes when there are already kMaxWaves.
    std::unique_ptr<TChannel> AddWave(std::unique_ptr<TChannel> ch);
    void TakeWaves(TChannelList& out);

    TChannel* Music() { return music_.get(); }
    TChannel* Voice() { return voice_.get(); }
    bool MusicSounding() const { return music_ && !music_->Done(); }
    bool VoiceSounding() const { return voice_ && !voice_->Done(); }
    // Fades every wave whose name matches (letters compared without case).
    void FadeWaves(std::string_view name, int from, int to, int speed);
    // Moves the channels that have ended into `out`.
    void TakeFinished(TChannelList& out);

    void Render(int16_t* out, int frames);

    static constexpr int kMaxWaves = 32;

private:
    int rate_;
    float classGain_[3] = {1, 1, 1};
    std::unique_ptr<TChannel> music_;
    std::unique_ptr<TChannel> voice_;
    TChannelList waves_;
    static constexpr int kBlock = 256;
    float acc_[2 * kBlock];
    float scratch_[2 * kBlock];
};
