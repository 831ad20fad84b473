// Where the mixed sound goes: the sound device, or nowhere at the pace of a
// clock when there is no device. The engine is the source it pulls from.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <memory>
#include <vector>

class TMixSource {
public:
    virtual ~TMixSource() = default;
    // Mixes the next `frames` stereo frames; may be called on another thread.
    virtual void Render(int16_t* out, int frames) = 0;
};

class TAudioOutput {
public:
    virtual ~TAudioOutput() = default;
    virtual int Rate() const = 0;
    virtual void Start(TMixSource& source) = 0;
    // Once this returns, no Render call runs or follows.
    virtual void Stop() = 0;
    // Called on the main thread at the start of every library call, outside
    // the engine's lock.
    virtual void Pump() {}
};

constexpr int kOutputRate = 44100;

// The SDL sound device, or null when SDL has none to give.
std::unique_ptr<TAudioOutput> OpenSdlOutput();

// No device: the time gone by on the clock is mixed and thrown away at each
// call, so sounds end and fades finish just as they would be heard.
class TSilentOutput : public TAudioOutput {
public:
    explicit TSilentOutput(TClock& clock, int rate = kOutputRate);
    explicit TSilentOutput(std::unique_ptr<TClock> clock, int rate = kOutputRate);

    int Rate() const override { return rate_; }
    void Start(TMixSource& source) override;
    void Stop() override { source_ = nullptr; }
    void Pump() override;

private:
    std::unique_ptr<TClock> owned_;
    TClock& clock_;
    int rate_;
    TMixSource* source_ = nullptr;
    uint32_t last_ = 0;
    uint64_t carry_ = 0; // milliseconds x rate not yet mixed
    std::vector<int16_t> scratch_;
};
