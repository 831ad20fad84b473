// The game's view of the sound library: its 21 functions as a table of
// pointers, so the player and the shell can be given a fake that records
// calls. MoruneSoundTable() is the real one, bound to libmorune.
#pragma once

#include "sound/Morune.h"

#include <cstdint>

struct TSoundTable {
    void (*Init)(void* mainWindow);
    void (*LoadMZS)(const char* path);
    void (*Close)();
    void (*PlayMZS)(int32_t track);
    void (*FadeInMZS)(int32_t track, int32_t speed);
    void (*FadeMZS)(int32_t from, int32_t to, int32_t speed);
    void (*StopMZS)();
    void (*SetMZSEnabled)(int32_t enabled);
    void (*SetMZSVolume)(int32_t volume);
    void (*PlayWav)(const char* path, const char* name, int32_t offset, int32_t size,
                    int32_t volume, int32_t loop);
    void (*FadeOutWav)(const char* name, int32_t from, int32_t to, int32_t speed);
    void (*StopWavAll)();
    int32_t (*GetWavEnabled)();
    void (*SetWavEnabled)(int32_t enabled);
    void (*SetWavVolume)(int32_t volume);
    int32_t (*PlayVoice)(const char* path, int32_t offset, int32_t size, int32_t volume);
    int32_t (*IsVoicePlaying)();
    void (*StopVoice)();
    int32_t (*GetVoiceEnabled)();
    void (*SetVoiceEnabled)(int32_t enabled);
    void (*SetVoiceVolume)(int32_t volume);
};

inline const TSoundTable& MoruneSoundTable() {
    static const TSoundTable table = {
        MR_Init,           MR_LoadMZS,       MR_Close,           MR_PlayMZS,
        MR_FadeInMZS,      MR_FadeMZS,       MR_StopMZS,         MR_SetMZSEnabled,
        MR_SetMZSVolume,   MR_PlayWav,       MR_FadeOutWav,      MR_StopWavAll,
        MR_GetWavEnabled,  MR_SetWavEnabled, MR_SetWavVolume,    MR_PlayVoice,
        MR_IsVoicePlaying, MR_StopVoice,     MR_GetVoiceEnabled, MR_SetVoiceEnabled,
        MR_SetVoiceVolume,
    };
    return table;
}
