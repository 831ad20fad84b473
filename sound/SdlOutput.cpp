// The sound device through SDL's audio subsystem; its callback thread pulls
// the mix. SDL converts to whatever the device really wants.
#include "sound/AudioOutput.h"

#include <SDL.h>

namespace {

// Plays the mix through one SDL audio device at kOutputRate in signed 16-bit stereo; SDL's
// callback thread calls Render on the attached source.
class TSdlOutput : public TAudioOutput {
public:
    ~TSdlOutput() override {
        Stop();
        // The subsystem is quit only if Open got as far as initialising it, which balances the
        // single SDL_InitSubSystem call.
        if (subsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &TSdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return device_ != 0;
    }

    int Rate() const override { return kOutputRate; }

    void Start(TMixSource& source) override {
        // source_ is set under the device lock so the callback is not running while it changes,
        // and the device is unpaused only once a source is in place.
        SDL_LockAudioDevice(device_);
        source_ = &source;
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }

    void Stop() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_); // waits for the callback to return
            device_ = 0;
        }
        // source_ is cleared after the device is closed, which leaves Stop safe to reach twice,
        // once directly and once from the destructor.
        source_ = nullptr;
    }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int len) {
        auto* out = static_cast<TSdlOutput*>(self);
        // SDL passes a byte count; each stereo frame is two 16-bit samples, so 4096 bytes is 1024
        // frames.
        const int frames = len / static_cast<int>(2 * sizeof(int16_t));
        if (out->source_)
            out->source_->Render(reinterpret_cast<int16_t*>(stream), frames);
        else
            SDL_memset(stream, 0, static_cast<size_t>(len));
    }

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    TMixSource* source_ = nullptr;
};

} // namespace

std::unique_ptr<TAudioOutput> OpenSdlOutput() {
    auto out = std::make_unique<TSdlOutput>();
    if (!out->Open())
        return nullptr;
    return out;
}
