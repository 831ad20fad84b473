/* The sound library "morune": music from one "MZS" music file, sound
 * effects and voices read from byte ranges of other files, mixed and played
 * on the sound device. The game calls it only from its main thread; no call
 * waits for the sound to play. Paths are the game's Shift-JIS Windows-style
 * paths; integers are 32-bit. Volumes run from 0 (silent) to 100. */
#ifndef MORUNE_H
#define MORUNE_H

#include <stdint.h>

#if defined(MORUNE_BUILDING)
#define MORUNE_API __attribute__((visibility("default")))
#else
#define MORUNE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the sound device (or, without one, runs silently keeping the same
 * state); first call of all. The window is not needed on this platform. */
MORUNE_API void MR_Init(void* mainWindow);
/* Reads the track table of the music file; an empty or missing path leaves
 * no music to play. */
MORUNE_API void MR_LoadMZS(const char* path);
/* Stops everything and closes the device. */
MORUNE_API void MR_Close(void);

/* Starts a music track, looping, in place of the one playing. */
MORUNE_API void MR_PlayMZS(int32_t track);
/* Starts a track at silence, rising by `speed` volume steps every 50 ms. */
MORUNE_API void MR_FadeInMZS(int32_t track, int32_t speed);
/* Fades the music from level `from` to level `to` (0-100) by |speed| steps
 * every 50 ms; music faded to 0 has stopped. */
MORUNE_API void MR_FadeMZS(int32_t from, int32_t to, int32_t speed);
MORUNE_API void MR_StopMZS(void);
/* Music off (silent, the current track remembered) or on (the remembered
 * track starts again). */
MORUNE_API void MR_SetMZSEnabled(int32_t enabled);
MORUNE_API void MR_SetMZSVolume(int32_t volume);

/* Plays the wave of `size` bytes at `offset` of the file; `name` (or null)
 * identifies it for MR_FadeOutWav. `loop`: below 0 repeats until stopped,
 * 0 or 1 plays once, n plays n times. */
MORUNE_API void MR_PlayWav(const char* path, const char* name, int32_t offset, int32_t size,
                           int32_t volume, int32_t loop);
/* Fades every playing wave of that name as MR_FadeMZS fades the music. */
MORUNE_API void MR_FadeOutWav(const char* name, int32_t from, int32_t to, int32_t speed);
MORUNE_API void MR_StopWavAll(void);
/* 1 while effects are on, 0 when off. */
MORUNE_API int32_t MR_GetWavEnabled(void);
MORUNE_API void MR_SetWavEnabled(int32_t enabled);
MORUNE_API void MR_SetWavVolume(int32_t volume);

/* Plays the voice of `size` bytes at `offset` of the file in place of the
 * last one. 0 when it started; non-zero when voices are off, the file is
 * missing, the range is empty or lies outside the file, or the data is no
 * sound this library can decode. */
MORUNE_API int32_t MR_PlayVoice(const char* path, int32_t offset, int32_t size, int32_t volume);
/* Non-zero from a successful MR_PlayVoice until the voice has played out or
 * been stopped. */
MORUNE_API int32_t MR_IsVoicePlaying(void);
MORUNE_API void MR_StopVoice(void);
MORUNE_API int32_t MR_GetVoiceEnabled(void);
MORUNE_API void MR_SetVoiceEnabled(int32_t enabled);
MORUNE_API void MR_SetVoiceVolume(int32_t volume);

#ifdef __cplusplus
}
#endif

#endif
