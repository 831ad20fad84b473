// Music, sound effects and voices through the sound library.
#include "scenario/Scnplay.h"

#include <algorithm>

// Empty until sound control is built (the track is kept already).
void TScnPlay::PlayMusic(int16_t track) {
    MusicTrack = track;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::FadeInMusic(int16_t track, int16_t) {
    MusicTrack = track;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::FadeOutMusic() {
    MusicTrack = 0;
}

// Empty until sound control is built (the track is kept already).
void TScnPlay::StopMusic() {
    MusicTrack = 0;
}

// Empty until sound control is built: the "W" record.
void TScnPlay::CmdSound(const std::string&, int16_t, uint8_t) {}

// Empty until sound control is built.
void TScnPlay::StopAllSounds() {}

// Empty until sound control is built: the "#" record.
void TScnPlay::CmdVoice(const TScriptRecord&) {}

// Empty until sound control is built.
void TScnPlay::StopVoice() {}

// Until sound control is built, whether the last voice was accepted.
bool TScnPlay::IsVoicePlaying() {
    return VoicePlaying != 0;
}

// A voice counts as set while its offset bytes are not all zero.
void TScnPlay::ClearVoiceRef() {
    std::fill(VoiceData.begin() + 16, VoiceData.begin() + 20, 0);
}
