// An event source that replays a list, for tests of whatever reads input.
#pragma once

#include "platform/Events.h"

#include <deque>

class TReplayEvents : public TEventSource {
public:
    bool PollEvent(TWindowEvent& event) override {
        if (events.empty())
            return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    // Never waits: what is not in the list will not come.
    bool WaitEvent(TWindowEvent& event, uint32_t) override {
        ++waits;
        return PollEvent(event);
    }

    std::deque<TWindowEvent> events;
    int waits = 0;
};
