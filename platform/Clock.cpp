/*
 * POSIX clock: monotonic milliseconds cut to 32 bits, so the count wraps, and a sleep that resumes
 * after signal interruptions.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

uint32_t TSystemClock::Milliseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void TSystemClock::Sleep(uint32_t ms) {
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep stores the time still left in req, so each retry sleeps only the rest.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}
