// What the player keeps for music, sound effects and voices, and the sound
// library it plays them through (a null table: the player is silent).
#pragma once

#include "sound/SoundTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

class TPlaySound {
public:
    static constexpr int kVoiceMuteSize = 32;
    static constexpr int kVoiceDataRoom = 128;
    // Where the voice's offset in the voice pack lies in the voice data.
    static constexpr size_t kVoiceOffset = 16;

    explicit TPlaySound(const TSoundTable* table) : table_(table) {}

    // The sound library, or null while the player is silent.
    const TSoundTable* Table() const { return table_; }

    // A voice counts as set while its offset bytes are not all zero.
    void ClearVoiceRef() { std::fill_n(VoiceData.begin() + kVoiceOffset, 4, uint8_t{0}); }

    int32_t MusicTrack = 0; // the track the script started last, 0 for none
    std::string VoicePack;  // full path of the voice pack, empty for none
    std::array<uint8_t, kVoiceDataRoom> VoiceData{}; // operands of the last voice record
    uint8_t VoicePlaying = 0;
    // A mute bit per character number, copied from and to the system file.
    std::array<uint8_t, kVoiceMuteSize> VoiceMute{};

private:
    const TSoundTable* table_;
};
