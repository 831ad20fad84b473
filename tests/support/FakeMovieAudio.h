// A movie sound output that plays in step with a fake clock: once unpaused it
// takes the queued bytes at the rate it was opened with as the clock moves,
// unless the test holds it.
#pragma once

#include "platform/MovieAudio.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

struct TFakeMovieAudioState {
    bool Opened = false;
    bool Paused = true;
    bool Hold = false;     // takes nothing while set, as a stuck device would
    bool FailOpen = false; // Open reports failure
    int32_t Rate = 0;
    int32_t Channels = 0;
    uint64_t Queued = 0; // bytes ever queued
    uint64_t Played = 0; // bytes taken
    int32_t Peak = 0;    // the largest sample queued, in magnitude
    int Made = 0;
    int Destroyed = 0;
};

class TFakeMovieAudio : public TMovieAudio {
public:
    TFakeMovieAudio(TFakeClock& clock, std::shared_ptr<TFakeMovieAudioState> state)
        : clock_(clock), state_(std::move(state)) {
        ++state_->Made;
    }
    ~TFakeMovieAudio() override { ++state_->Destroyed; }

    bool Open(int32_t sampleRate, int32_t channels) override {
        if (state_->FailOpen)
            return false;
        state_->Opened = true;
        state_->Paused = true;
        state_->Played = state_->Queued;
        state_->Rate = sampleRate;
        state_->Channels = channels;
        last_ = clock_.now;
        return true;
    }
    void Queue(const uint8_t* bytes, uint32_t count) override {
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            int16_t v;
            std::memcpy(&v, bytes + i, 2);
            state_->Peak = std::max(state_->Peak, std::abs(int32_t(v)));
        }
        Advance();
        state_->Queued += count;
    }
    uint32_t QueuedBytes() override {
        Advance();
        return static_cast<uint32_t>(state_->Queued - state_->Played);
    }
    void Pause(bool on) override {
        Advance();
        state_->Paused = on;
    }
    void Clear() override { state_->Played = state_->Queued; }

private:
    void Advance() {
        uint32_t now = clock_.now;
        if (!state_->Paused && !state_->Hold) {
            uint64_t take =
                static_cast<uint64_t>(now - last_) * state_->Rate * state_->Channels * 2 / 1000;
            state_->Played = std::min(state_->Queued, state_->Played + take);
        }
        last_ = now;
    }

    TFakeClock& clock_;
    std::shared_ptr<TFakeMovieAudioState> state_;
    uint32_t last_ = 0;
};
