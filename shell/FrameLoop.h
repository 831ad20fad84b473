// The game's frame: a tick, a step of a playing movie, then the rest of its
// 33 ms slept away, or, while the player skips or runs to the end, spent in
// more player updates a millisecond apart. A frame that overran is not made
// up: the next one starts at once. The program and the headless runner run
// the same frame.
#pragma once

#include <cstdint>

class TClock;

// What a frame runs.
class TFrameClient {
public:
    virtual ~TFrameClient() = default;
    virtual void Tick() = 0;
    virtual void StepMovie() = 0;
    // Whether the rest of the frame goes to more updates.
    virtual bool RunsFast() = 0;
    // One such update: animations do not advance, changes are presented.
    virtual void FastUpdate() = 0;
};

class TFrameLoop {
public:
    static constexpr uint32_t kFrameMs = 33;

    explicit TFrameLoop(TClock& clock) : clock_(clock) {}

    // One frame on the clock; false when it overran its time.
    bool RunFrame(TFrameClient& client);

    // The running (or last) frame's start and deadline, in the clock's
    // milliseconds.
    uint32_t FrameStart() const { return start_; }
    uint32_t Deadline() const { return deadline_; }

private:
    TClock& clock_;
    uint32_t start_ = 0;
    uint32_t deadline_ = 0;
};
