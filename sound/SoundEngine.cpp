/*
 * Carries out the MR_ calls on the main thread against a mixer that the output thread reads
 * through Render. Each public call first runs Begin, which pumps the output and frees finished
 * channels. Files are read and decoders built before lock_ is taken. Channels the mixer hands back
 * sit in locals declared before the guard, so they are destroyed after the unlock. musicTrack_ and
 * the enable switches decide what is opened again.
 */
#include "sound/SoundEngine.h"

#include "sound/FileRange.h"

#include <algorithm>

namespace {

int ClampVolume(int32_t v) {
    return std::clamp<int32_t>(v, 0, 100);
}

// The loop byte: below 0 repeats for ever, 0 and 1 play once, n plays n times.
int PlaysOfLoopByte(int32_t loop) {
    // Maps the loop byte to the play count TStream takes: -1 gives 0, 0 and 1 give 1, and 3 gives
    // 3.
    return loop < 0 ? 0 : std::max<int32_t>(loop, 1);
}

} // namespace

TSoundEngine::TSoundEngine(std::unique_ptr<TAudioOutput> output)
    : output_(std::move(output)), mixer_(output_->Rate()) {
    // The engine registers itself as the output's source only once mixer_ exists, since a device
    // output may call Render as soon as it is started.
    output_->Start(*this);
}

TSoundEngine::~TSoundEngine() {
    output_->Stop();
}

void TSoundEngine::Render(int16_t* out, int frames) {
    std::lock_guard g(lock_);
    mixer_.Render(out, frames);
}

void TSoundEngine::Begin() {
    // Pump runs before the lock is taken because it may call Render, which takes the same
    // non-recursive mutex.
    output_->Pump();
    TChannelList ended;
    std::lock_guard g(lock_);
    mixer_.TakeFinished(ended);
    // `ended` goes after the lock is let go (declared before the guard).
}

void TSoundEngine::LoadMzs(std::string_view sjisPath) {
    Begin();
    mzs_.Load(sjisPath);
}

std::unique_ptr<TChannel> TSoundEngine::OpenTrack(int32_t track) {
    const TMzsTrack* t = mzs_.Find(track);
    if (!t)
        return nullptr;
    const std::string what = "track " + std::to_string(track);
    auto decoder =
        OpenSoundDecoder(ReadFileRange(mzs_.Path(), what, t->offset, t->size), mzs_.Path(), what);
    if (!decoder)
        return nullptr;
    // Music gets play count 0, as an endless loop byte does, and repeats from the track's
    // loopStart frame at channel volume 100.
    auto stream = std::make_unique<TStream>(std::move(decoder), mixer_.Rate(), 0, t->loopStart);
    return std::make_unique<TChannel>(std::move(stream), 100);
}

void TSoundEngine::ReplaceMusic(std::unique_ptr<TChannel> ch) {
    std::unique_ptr<TChannel> old;
    std::lock_guard g(lock_);
    old = mixer_.SetMusic(std::move(ch));
    // The old channel is freed once the guard (declared after it) has gone.
}

// The mixer's music channel is shared with the output thread, so it is read only under the lock.
bool TSoundEngine::SameTrackSounding(int32_t track) {
    std::lock_guard g(lock_);
    return track == musicTrack_ && mixer_.MusicSounding();
}

void TSoundEngine::PlayMusic(int32_t track) {
    Begin();
    if (track <= 0) {
        StopMusic();
        return;
    }
    // The track asked for again while it plays goes on as it is.
    if (enabled_[kMusic] && SameTrackSounding(track))
        return;
    musicTrack_ = track;
    // With music off the track is still recorded, so turning music on later can start it;
    // meanwhile the current channel is replaced with none.
    ReplaceMusic(enabled_[kMusic] ? OpenTrack(track) : nullptr);
}

void TSoundEngine::FadeInMusic(int32_t track, int32_t speed) {
    Begin();
    if (track <= 0) {
        StopMusic();
        return;
    }
    if (enabled_[kMusic] && SameTrackSounding(track)) {
        std::lock_guard g(lock_);
        // Music() is non-null here because SameTrackSounding just saw it sounding, and only the
        // main thread replaces it.
        mixer_.Music()->Fade(100, 100, speed, mixer_.Rate());
        return;
    }
    musicTrack_ = track;
    auto ch = enabled_[kMusic] ? OpenTrack(track) : nullptr;
    // The fade-in is set before the channel reaches the mixer, so the output thread never renders
    // it at full level first.
    if (ch)
        ch->FadeIn(speed, mixer_.Rate());
    ReplaceMusic(std::move(ch));
}

void TSoundEngine::FadeMusic(int32_t from, int32_t to, int32_t speed) {
    Begin();
    // Music faded out is over: it does not come back with the switch.
    if (to <= 0)
        musicTrack_ = 0;
    std::lock_guard g(lock_);
    if (TChannel* m = mixer_.Music(); m && !m->Done())
        m->Fade(from, to, speed, mixer_.Rate());
}

void TSoundEngine::StopMusic() {
    Begin();
    musicTrack_ = 0;
    ReplaceMusic(nullptr);
}

void TSoundEngine::SetMusicEnabled(bool on) {
    Begin();
    // Repeating the current setting returns early, so music that is playing is not restarted.
    if (on == enabled_[kMusic])
        return;
    enabled_[kMusic] = on;
    // Off silences the music but keeps its track; on starts that track again.
    ReplaceMusic(on && musicTrack_ > 0 ? OpenTrack(musicTrack_) : nullptr);
}

void TSoundEngine::SetMusicVolume(int32_t volume) {
    Begin();
    std::lock_guard g(lock_);
    mixer_.SetVolume(TSoundClass::Music, ClampVolume(volume));
}

void TSoundEngine::PlayWave(std::string_view sjisPath, std::string_view name, int32_t offset,
                            int32_t size, int32_t volume, int32_t loop) {
    Begin();
    if (!enabled_[kWave])
        return;
    auto decoder = OpenSoundDecoder(ReadFileRange(sjisPath, name, offset, size), sjisPath, name);
    if (!decoder)
        return;
    auto stream =
        std::make_unique<TStream>(std::move(decoder), mixer_.Rate(), PlaysOfLoopByte(loop), 0);
    auto ch = std::make_unique<TChannel>(std::move(stream), ClampVolume(volume), std::string(name));
    std::unique_ptr<TChannel> dropped;
    std::lock_guard g(lock_);
    // dropped receives the oldest wave when kMaxWaves were already playing; it is declared before
    // the guard, so it is freed after the unlock.
    dropped = mixer_.AddWave(std::move(ch));
}

void TSoundEngine::FadeOutWave(std::string_view name, int32_t from, int32_t to, int32_t speed) {
    Begin();
    std::lock_guard g(lock_);
    mixer_.FadeWaves(name, from, to, speed);
}

void TSoundEngine::StopWaves() {
    Begin();
    TChannelList old;
    std::lock_guard g(lock_);
    mixer_.TakeWaves(old);
}

void TSoundEngine::SetWavesEnabled(bool on) {
    Begin();
    enabled_[kWave] = on;
    if (!on)
        StopWaves();
}

void TSoundEngine::SetWaveVolume(int32_t volume) {
    Begin();
    std::lock_guard g(lock_);
    mixer_.SetVolume(TSoundClass::Wave, ClampVolume(volume));
}

int32_t TSoundEngine::PlayVoice(std::string_view sjisPath, int32_t offset, int32_t size,
                                int32_t volume) {
    Begin();
    // A new voice always ends the last one, even when it cannot play itself.
    StopVoice();
    // The result codes follow the order of the checks: voices off, then an unreadable range, then
    // undecodable data.
    if (!enabled_[kVoice])
        return kVoicesOff;
    const std::string what = "voice at byte " + std::to_string(offset);
    TBlob blob = ReadFileRange(sjisPath, what, offset, size);
    if (!blob)
        return kVoiceUnreadable;
    auto decoder = OpenSoundDecoder(std::move(blob), sjisPath, what);
    if (!decoder)
        return kVoiceUndecodable;
    auto stream = std::make_unique<TStream>(std::move(decoder), mixer_.Rate(), 1, 0);
    auto ch = std::make_unique<TChannel>(std::move(stream), ClampVolume(volume));
    std::unique_ptr<TChannel> old;
    std::lock_guard g(lock_);
    old = mixer_.SetVoice(std::move(ch));
    return kVoiceStarted;
}

bool TSoundEngine::VoicePlaying() {
    Begin();
    std::lock_guard g(lock_);
    return mixer_.VoiceSounding();
}

void TSoundEngine::StopVoice() {
    Begin();
    std::unique_ptr<TChannel> old;
    std::lock_guard g(lock_);
    old = mixer_.SetVoice(nullptr);
}

void TSoundEngine::SetVoicesEnabled(bool on) {
    Begin();
    enabled_[kVoice] = on;
    if (!on)
        StopVoice();
}

void TSoundEngine::SetVoiceVolume(int32_t volume) {
    Begin();
    std::lock_guard g(lock_);
    mixer_.SetVolume(TSoundClass::Voice, ClampVolume(volume));
}
