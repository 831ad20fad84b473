// Time as the game sees it: a millisecond counter and a sleep. The real clock
// is monotonic; tests use a fake that moves only when told.
#pragma once

#include <cstdint>

class TClock {
public:
    virtual ~TClock() = default;
    virtual uint32_t Milliseconds() = 0; // wraps; compare with TimeReached
    virtual void Sleep(uint32_t ms) = 0;
};

class TSystemClock : public TClock {
public:
    uint32_t Milliseconds() override;
    void Sleep(uint32_t ms) override;
};

// Whether `now` has reached `deadline`, by signed difference so that the
// counter's wrap does not matter.
constexpr bool TimeReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
}
