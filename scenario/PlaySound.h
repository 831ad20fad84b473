// What the player keeps for music, sound effects and voices, and the sound
// library it plays them through (a null table: the player is silent).
#pragma once

#include "scenario/ScriptRecords.h"
#include "sound/SoundTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

class TPlaySound {
public:
    static constexpr int kVoiceMuteSize = 32;
    static constexpr int kVoiceDataRoom = 128;
    // A "#" record that fits its form fits the room.
    static_assert(TVoiceRecord::kMaxLength - 2 <= kVoiceDataRoom);

    explicit TPlaySound(const TSoundTable* table) : table_(table) {}

    // The sound library, or null while the player is silent.
    const TSoundTable* Table() const { return table_; }

    // Keeps a voice record's operands; what lies beyond them reads as zeros,
    // so a loose file's path always ends inside the room.
    void KeepVoiceData(std::span<const uint8_t> operands) {
        VoiceData.fill(0);
        std::copy_n(operands.begin(), std::min(operands.size(), VoiceData.size()),
                    VoiceData.begin());
    }
    TVoiceData Voice() const { return ReadVoiceData(VoiceData); }
    // A voice counts as set while its offset bytes are not all zero; the
    // text history then keeps the first TVoiceData::kRefSize bytes with the
    // speaker's line.
    bool HasVoiceRef() const { return Voice().Set; }
    void ClearVoiceRef() { std::fill_n(VoiceData.begin() + TVoiceData::kOffset, 4, uint8_t{0}); }

    // The mute bit of a character; numbers outside 0..255 are never muted.
    bool IsMuted(int character) const {
        if (character < 0 || character >= kVoiceMuteSize * 8)
            return false;
        return (VoiceMute[static_cast<size_t>(character / 8)] >> (character % 8) & 1) != 0;
    }

    int32_t MusicTrack = 0; // the track the script started last, 0 for none
    std::string VoicePack;  // full path of the voice pack, empty for none
    std::array<uint8_t, kVoiceDataRoom> VoiceData{}; // operands of the last voice record
    uint8_t VoicePlaying = 0;                        // the library accepted the last voice
    // A mute bit per character number, copied from and to the system file.
    std::array<uint8_t, kVoiceMuteSize> VoiceMute{};

private:
    const TSoundTable* table_;
};
