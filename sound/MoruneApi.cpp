// The library's C functions over the one engine. Before MR_Init and after
// MR_Close every call does nothing and reports off / not started.
#include "sound/Morune.h"

#include "sound/MoruneInstance.h"

#include <string_view>

namespace {

// The engine lives in a function-local static, so MoruneStart, MR_Init and MR_Close all act on the
// same pointer.
std::unique_ptr<TSoundEngine>& Instance() {
    static std::unique_ptr<TSoundEngine> engine;
    return engine;
}

// A null C string becomes an empty view, so null and an empty string reach the engine alike.
std::string_view Text(const char* s) {
    return s ? std::string_view(s) : std::string_view();
}

} // namespace

void MoruneStart(std::unique_ptr<TAudioOutput> output) {
    // The old engine is destroyed before the new one is built, so its output is stopped before a
    // second output starts.
    Instance().reset();
    Instance() = std::make_unique<TSoundEngine>(std::move(output));
}

TSoundEngine* MoruneEngine() {
    return Instance().get();
}

extern "C" {

void MR_Init(void* /*mainWindow*/) {
    Instance().reset(); // a second MR_Init starts afresh
    std::unique_ptr<TAudioOutput> out = OpenSdlOutput();
    // Without a sound device the engine still runs on a silent output driven by the system clock,
    // so the calls keep their state and report as they would with sound.
    if (!out)
        out = std::make_unique<TSilentOutput>(std::make_unique<TSystemClock>());
    MoruneStart(std::move(out));
}

void MR_LoadMZS(const char* path) {
    if (auto* e = MoruneEngine())
        e->LoadMzs(Text(path));
}

void MR_Close(void) {
    // Resetting the pointer runs the engine's destructor, which stops the output before the mixer
    // and its channels are destroyed.
    Instance().reset();
}

void MR_PlayMZS(int32_t track) {
    if (auto* e = MoruneEngine())
        e->PlayMusic(track);
}

void MR_FadeInMZS(int32_t track, int32_t speed) {
    if (auto* e = MoruneEngine())
        e->FadeInMusic(track, speed);
}

void MR_FadeMZS(int32_t from, int32_t to, int32_t speed) {
    if (auto* e = MoruneEngine())
        e->FadeMusic(from, to, speed);
}

void MR_StopMZS(void) {
    if (auto* e = MoruneEngine())
        e->StopMusic();
}

void MR_SetMZSEnabled(int32_t enabled) {
    if (auto* e = MoruneEngine())
        e->SetMusicEnabled(enabled != 0);
}

void MR_SetMZSVolume(int32_t volume) {
    if (auto* e = MoruneEngine())
        e->SetMusicVolume(volume);
}

void MR_PlayWav(const char* path, const char* name, int32_t offset, int32_t size, int32_t volume,
                int32_t loop) {
    if (auto* e = MoruneEngine())
        e->PlayWave(Text(path), Text(name), offset, size, volume, loop);
}

void MR_FadeOutWav(const char* name, int32_t from, int32_t to, int32_t speed) {
    if (auto* e = MoruneEngine())
        e->FadeOutWave(Text(name), from, to, speed);
}

void MR_StopWavAll(void) {
    if (auto* e = MoruneEngine())
        e->StopWaves();
}

int32_t MR_GetWavEnabled(void) {
    auto* e = MoruneEngine();
    return e && e->WavesEnabled() ? 1 : 0;
}

void MR_SetWavEnabled(int32_t enabled) {
    if (auto* e = MoruneEngine())
        e->SetWavesEnabled(enabled != 0);
}

void MR_SetWavVolume(int32_t volume) {
    if (auto* e = MoruneEngine())
        e->SetWaveVolume(volume);
}

int32_t MR_PlayVoice(const char* path, int32_t offset, int32_t size, int32_t volume) {
    auto* e = MoruneEngine();
    // With no engine the result is kVoicesOff, the same non-zero code as voices switched off.
    return e ? e->PlayVoice(Text(path), offset, size, volume) : TSoundEngine::kVoicesOff;
}

int32_t MR_IsVoicePlaying(void) {
    auto* e = MoruneEngine();
    return e && e->VoicePlaying() ? 1 : 0;
}

void MR_StopVoice(void) {
    if (auto* e = MoruneEngine())
        e->StopVoice();
}

int32_t MR_GetVoiceEnabled(void) {
    auto* e = MoruneEngine();
    return e && e->VoicesEnabled() ? 1 : 0;
}

void MR_SetVoiceEnabled(int32_t enabled) {
    if (auto* e = MoruneEngine())
        e->SetVoicesEnabled(enabled != 0);
}

void MR_SetVoiceVolume(int32_t volume) {
    if (auto* e = MoruneEngine())
        e->SetVoiceVolume(volume);
}

} // extern "C"
