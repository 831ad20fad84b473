// Music, sound effects and voices through the sound library.
#include "scenario/Scnplay.h"

// Empty until sound control is built (the track is kept already).
void TScnPlay::PlayMusic(int16_t track) {
    Sound.MusicTrack = track;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::FadeInMusic(int16_t track, int16_t) {
    Sound.MusicTrack = track;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::FadeOutMusic() {
    Sound.MusicTrack = 0;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::StopMusic() {
    Sound.MusicTrack = 0;
}

// Empty until sound control is built: the "W" record.
void TScnPlay::CmdSound(const std::string&, int16_t, int8_t) {}

// Empty until sound control is built.
void TScnPlay::StopAllSounds() {}

// Empty until sound control is built: the "#" record.
void TScnPlay::CmdVoice(const TScriptRecord&) {}

// Empty until sound control is built.
void TScnPlay::StopVoice() {}

// Until sound control is built, whether the last voice was accepted.
bool TScnPlay::IsVoicePlaying() {
    return Sound.VoicePlaying != 0;
}

void TScnPlay::ClearVoiceRef() {
    Sound.ClearVoiceRef();
}
