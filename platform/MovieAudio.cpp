/*
 * Plays a movie's sound on an SDL audio device of its own. Open starts SDL's audio subsystem,
 * counted per start, and then opens the default device for 16-bit samples in the machine's byte
 * order. Queue, QueuedBytes, Pause and Clear act on that device and do nothing while none is open.
 * The destructor closes the device and quits the subsystem only if this object started it.
 */
#include "platform/MovieAudio.h"

#include <SDL.h>

namespace {

class TSdlMovieAudio final : public TMovieAudio {
public:
    ~TSdlMovieAudio() override {
        if (device_)
            SDL_CloseAudioDevice(device_);
        // Balanced with our own init, so whoever else uses audio keeps it.
        if (subsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(int32_t sampleRate, int32_t channels) override {
        // Refuses a second open, a rate of zero or less, and any channel count other than 1 or 2.
        if (device_ || sampleRate <= 0 || channels < 1 || channels > 2)
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        // Set as soon as the start succeeds, so the destructor balances it even when the device
        // then fails to open.
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        // 1024 sample frames per buffer that the device pulls.
        want.samples = 1024;
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        // An id of 0 means the open failed.
        return device_ != 0;
    }

    void Queue(const uint8_t* bytes, uint32_t count) override {
        if (device_ && count)
            SDL_QueueAudio(device_, bytes, count);
    }

    uint32_t QueuedBytes() override { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

    void Pause(bool on) override {
        if (device_)
            SDL_PauseAudioDevice(device_, on ? 1 : 0);
    }

    void Clear() override {
        if (device_)
            SDL_ClearQueuedAudio(device_);
    }

private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

} // namespace

std::unique_ptr<TMovieAudio> CreateSdlMovieAudio() {
    return std::make_unique<TSdlMovieAudio>();
}
