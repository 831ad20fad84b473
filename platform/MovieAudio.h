// Where a movie's sound goes: 16-bit interleaved samples queued to an output
// that plays them by itself while the picture is stepped. The real output is
// an SDL audio device of the movie's own, opened next to whatever the sound
// library has open, so music and effects go on while a movie starts and ends.
#pragma once

#include <cstdint>
#include <memory>

class TMovieAudio {
public:
    virtual ~TMovieAudio() = default;
    // Opens the output paused, for signed 16-bit samples in the machine's
    // byte order, `channels` (1 or 2) interleaved.
    virtual bool Open(int32_t sampleRate, int32_t channels) = 0;
    virtual void Queue(const uint8_t* bytes, uint32_t count) = 0;
    // Bytes queued and not yet played.
    virtual uint32_t QueuedBytes() = 0;
    virtual void Pause(bool on) = 0;
    // Forgets what is queued.
    virtual void Clear() = 0;
};

// An SDL audio device of its own; closing it leaves other devices and the
// audio subsystem of others alone.
std::unique_ptr<TMovieAudio> CreateSdlMovieAudio();
