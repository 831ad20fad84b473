// Feeds arbitrary bytes to the movie decoder as a movie file and plays it to
// its end under a clock that moves 40 ms a step: nothing may crash, read out
// of bounds or run forever.
#include "FuzzMemory.h"
#include "platform/MovieStream.h"

#include <string>

namespace {

class TStepClock : public TClock {
public:
    uint32_t Milliseconds() override { return now; }
    void Sleep(uint32_t ms) override { now += ms; }
    uint32_t now = 0;
};

// Takes every byte at once, so the movie runs by the clock.
class TSink : public TMovieAudio {
public:
    bool Open(int32_t, int32_t) override { return true; }
    void Queue(const uint8_t*, uint32_t) override {}
    uint32_t QueuedBytes() override { return 0; }
    void Pause(bool) override {}
    void Clear() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryFile file(data, size);
    if (!file.valid())
        return 0;

    TStepClock clock;
    TMovieStream movie(&clock, [] { return std::make_unique<TSink>(); });
    if (!movie.Open(file.path()) || !movie.Run())
        return 0;
    for (int step = 0; step < 300; ++step) {
        clock.now += 40;
        TMovieStep s = movie.Update();
        if (s == TMovieStep::End)
            break;
        if (s == TMovieStep::Frame) {
            TMoviePicture p = movie.Picture();
            volatile uint8_t last = p.Pixels[(p.Height - 1) * p.Stride + p.Width * 4 - 1];
            (void)last;
        }
    }
    return 0;
}
