// The library's working part behind the MR_ functions: what plays, the
// enable switches and volumes, the music file's table. Called on the main
// thread; the output pulls the mix, on its own thread, through Render. The
// mixer is shared with that thread and touched only under the lock; files
// are read and decoders opened before the lock is taken, and what a call
// replaces is freed after it is let go.
#pragma once

#include "sound/AudioOutput.h"
#include "sound/Mixer.h"
#include "sound/MzsFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

class TSoundEngine : public TMixSource {
public:
    explicit TSoundEngine(std::unique_ptr<TAudioOutput> output);
    ~TSoundEngine() override;
    TSoundEngine(const TSoundEngine&) = delete;
    TSoundEngine& operator=(const TSoundEngine&) = delete;

    void LoadMzs(std::string_view sjisPath);

    void PlayMusic(int32_t track);
    void FadeInMusic(int32_t track, int32_t speed);
    void FadeMusic(int32_t from, int32_t to, int32_t speed);
    void StopMusic();
    void SetMusicEnabled(bool on);
    void SetMusicVolume(int32_t volume);
    // The track that plays, or would play were music on; 0 for none.
    int32_t MusicTrack() const { return musicTrack_; }

    void PlayWave(std::string_view sjisPath, std::string_view name, int32_t offset, int32_t size,
                  int32_t volume, int32_t loop);
    void FadeOutWave(std::string_view name, int32_t from, int32_t to, int32_t speed);
    void StopWaves();
    bool WavesEnabled() const { return enabled_[kWave]; }
    void SetWavesEnabled(bool on);
    void SetWaveVolume(int32_t volume);

    // 0 when the voice started; see Morune.h for the rest.
    int32_t PlayVoice(std::string_view sjisPath, int32_t offset, int32_t size, int32_t volume);
    bool VoicePlaying();
    void StopVoice();
    bool VoicesEnabled() const { return enabled_[kVoice]; }
    void SetVoicesEnabled(bool on);
    void SetVoiceVolume(int32_t volume);

    void Render(int16_t* out, int frames) override;

    // Results of PlayVoice.
    static constexpr int32_t kVoiceStarted = 0;
    static constexpr int32_t kVoicesOff = 1;
    static constexpr int32_t kVoiceUnreadable = 2; // missing file or bad range
    static constexpr int32_t kVoiceUndecodable = 3;

private:
    static constexpr int kMusic = 0, kWave = 1, kVoice = 2;

    // Lets the output catch up and frees the channels that have ended.
    void Begin();
    // A channel for the track, or null when it is unknown or undecodable.
    std::unique_ptr<TChannel> OpenTrack(int32_t track);
    void ReplaceMusic(std::unique_ptr<TChannel> ch);
    bool SameTrackSounding(int32_t track);

    std::unique_ptr<TAudioOutput> output_;
    std::mutex lock_;
    TMixer mixer_;
    // Main thread only:
    TMzsFile mzs_;
    int32_t musicTrack_ = 0;
    bool enabled_[3] = {true, true, true};
};
