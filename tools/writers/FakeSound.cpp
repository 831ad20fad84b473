/*
 * Provides a fixed sound table of lambdas, each of which records its call through Record into the
 * TFakeSound constructed most recently. Constructing a fake makes it the active one. Destroying it
 * clears the pointer only if it is still the active one. With no fake active, Record does nothing,
 * but the entries that read or set fake state go through Active, which throws.
 */
#include "tools/writers/FakeSound.h"

#include <stdexcept>

namespace {

TFakeSound* g_active = nullptr;

std::string Arg(const char* s) {
    return s ? std::string(s) : std::string("(null)");
}
std::string Arg(int32_t v) {
    return std::to_string(v);
}

// The fold expression joins the arguments with commas, so Record("FadeMZS", 1, 2, 30) gives
// "FadeMZS(1,2,30)" and Record("Init") gives "Init()".
template <typename... A> void Record(const char* name, A... args) {
    if (!g_active)
        return;
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ","), text += Arg(args), first = false), ...);
    text += ")";
    g_active->calls.push_back(text);
    // OnCall runs after the push, so a logger sees the call already present in calls.
    if (g_active->OnCall)
        g_active->OnCall(text);
}

TFakeSound& Active() {
    // A missing fake becomes a logic_error instead of a null dereference when an entry that
    // returns or stores a value runs.
    if (!g_active)
        throw std::logic_error("no TFakeSound is active");
    return *g_active;
}

const TSoundTable kFakeTable = {
    [](void*) { Record("Init"); },
    [](const char* path) { Record("LoadMZS", path); },
    [] { Record("Close"); },
    [](int32_t track) { Record("PlayMZS", track); },
    [](int32_t track, int32_t speed) { Record("FadeInMZS", track, speed); },
    [](int32_t from, int32_t to, int32_t speed) { Record("FadeMZS", from, to, speed); },
    [] { Record("StopMZS"); },
    [](int32_t on) {
        // The call is recorded before the state changes.
        Record("SetMZSEnabled", on);
        Active().musicEnabled = on;
    },
    [](int32_t v) { Record("SetMZSVolume", v); },
    [](const char* path, const char* name, int32_t offset, int32_t size, int32_t volume,
       int32_t loop) { Record("PlayWav", path, name, offset, size, volume, loop); },
    [](const char* name, int32_t from, int32_t to, int32_t speed) {
        Record("FadeOutWav", name, from, to, speed);
    },
    [] { Record("StopWavAll"); },
    []() -> int32_t {
        Record("GetWavEnabled");
        return Active().wavEnabled;
    },
    [](int32_t on) {
        Record("SetWavEnabled", on);
        Active().wavEnabled = on;
    },
    [](int32_t v) { Record("SetWavVolume", v); },
    [](const char* path, int32_t offset, int32_t size, int32_t volume) -> int32_t {
        Record("PlayVoice", path, offset, size, volume);
        return Active().playVoiceResult;
    },
    []() -> int32_t {
        Record("IsVoicePlaying");
        return Active().voicePlaying;
    },
    [] { Record("StopVoice"); },
    []() -> int32_t {
        Record("GetVoiceEnabled");
        return Active().voiceEnabled;
    },
    [](int32_t on) {
        Record("SetVoiceEnabled", on);
        Active().voiceEnabled = on;
    },
    [](int32_t v) { Record("SetVoiceVolume", v); },
};

} // namespace

TFakeSound::TFakeSound() {
    // The newest fake wins; an older fake that is still alive gets no more calls.
    g_active = this;
}

TFakeSound::~TFakeSound() {
    // This check keeps a newer fake active if an older fake is destroyed first.
    if (g_active == this)
        g_active = nullptr;
}

const TSoundTable& TFakeSound::Table() const {
    return kFakeTable;
}
