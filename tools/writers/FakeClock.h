// A clock that moves only when told: tests set it, the scenario runner
// moves it by whole frames. A sleep moves it by the time slept.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

class TFakeClock : public TClock {
public:
    uint32_t Milliseconds() override { return now; }
    void Sleep(uint32_t ms) override {
        now += ms;
        slept += ms;
    }
    uint32_t now = 0;
    uint64_t slept = 0;
};
