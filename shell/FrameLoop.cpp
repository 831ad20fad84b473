#include "shell/FrameLoop.h"

#include "platform/Clock.h"

bool TFrameLoop::RunFrame(TFrameClient& client) {
    start_ = clock_.Milliseconds();
    client.Tick();
    client.StepMovie();
    deadline_ = start_ + kFrameMs;
    uint32_t now = clock_.Milliseconds();
    // Unsigned, as the millisecond counter is: the frames that start just
    // before it wraps count as overrun, which only shortens them.
    if (now > deadline_)
        return false;
    if (client.RunsFast()) {
        while (now + 1 < deadline_) {
            client.FastUpdate();
            clock_.Sleep(1);
            now = clock_.Milliseconds();
        }
    } else if (now + 1 < deadline_) {
        clock_.Sleep(deadline_ - now);
    }
    return true;
}
