/*
 * Holds the music channel, the voice channel and up to kMaxWaves wave channels, and mixes them
 * block by block into clamped 16-bit stereo. The setters and the Take functions never free a
 * channel themselves; they hand replaced, dropped or finished channels back to the caller. Render
 * sums music, then waves, then voice into a float accumulator, each scaled by its class gain.
 */
#include "sound/Mixer.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<TChannel> TMixer::SetMusic(std::unique_ptr<TChannel> ch) {
    std::swap(music_, ch);
    return ch;
}

std::unique_ptr<TChannel> TMixer::SetVoice(std::unique_ptr<TChannel> ch) {
    std::swap(voice_, ch);
    return ch;
}

std::unique_ptr<TChannel> TMixer::AddWave(std::unique_ptr<TChannel> ch) {
    std::unique_ptr<TChannel> dropped;
    // At the limit the oldest wave, at the front of the list, is dropped to make room, so the list
    // never grows past kMaxWaves.
    if (waves_.size() >= kMaxWaves) {
        dropped = std::move(waves_.front());
        waves_.erase(waves_.begin());
    }
    waves_.push_back(std::move(ch));
    return dropped;
}

void TMixer::TakeWaves(TChannelList& out) {
    for (auto& w : waves_)
        out.push_back(std::move(w));
    waves_.clear();
}

void TMixer::FadeWaves(std::string_view name, int from, int to, int speed) {
    if (name.empty())
        return;
    for (auto& w : waves_)
        if (!w->Done() && CompareArcName(w->Name(), name) == 0)
            w->Fade(from, to, speed, rate_);
}

void TMixer::TakeFinished(TChannelList& out) {
    if (music_ && music_->Done())
        out.push_back(std::move(music_));
    if (voice_ && voice_->Done())
        out.push_back(std::move(voice_));
    // stable_partition keeps the live waves at the front in their start order, so AddWave still
    // drops the oldest first.
    auto keep = std::stable_partition(waves_.begin(), waves_.end(),
                                      [](const auto& w) { return !w->Done(); });
    for (auto it = keep; it != waves_.end(); ++it)
        out.push_back(std::move(*it));
    waves_.erase(keep, waves_.end());
}

void TMixer::Render(int16_t* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        std::fill(acc_, acc_ + 2 * n, 0.0f);
        if (music_)
            music_->MixInto(acc_, scratch_, n, classGain_[0]);
        for (auto& w : waves_)
            w->MixInto(acc_, scratch_, n, classGain_[1]);
        if (voice_)
            voice_->MixInto(acc_, scratch_, n, classGain_[2]);
        // Each sample is clamped to -1..1 before scaling, so loud channels summed together
        // saturate instead of wrapping; 1.4, for example, becomes 32767.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(acc_[i], -1.0f, 1.0f) * 32767.0f));
        out += 2 * n;
        frames -= n;
    }
}
