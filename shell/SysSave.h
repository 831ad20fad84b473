// The system file "Saves\POMUX.SAV": what outlives a game (the settings, the
// display mode, the endings seen, the voice mute bits, the seen marks and
// the bitmap of messages read). Its content is exactly the 9728-byte image
// tagSYSSAVE, little-endian, without a checksum or a version besides the
// magic. It is read once at start, changed field by field while the program
// runs, and written whole when the window closes and after every save made
// on the save/load screen.
#pragma once

#include "platform/ByteIO.h"
#include "platform/NativePath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TDisplay;
class TMessages;
class TScnPlay;

// The image as the program holds it. The file is read and written field by
// field (ForEachSysSaveField), never by copying the structure; the
// structure's layout matches the file's only so that the static asserts
// below can state every offset.
struct tagSYSSAVE {
    static constexpr size_t kSize = 9728;
    static constexpr size_t kFaceNameRoom = 64; // name and its NUL

    // Sound-off bits.
    static constexpr uint8_t kMusicOff = 1;
    static constexpr uint8_t kVoiceOff = 2;
    static constexpr uint8_t kEffectsOff = 4;
    // Endings-seen bits.
    static constexpr uint8_t kHeroineEndingSeen = 1;
    static constexpr uint8_t kAllClearSeen = 2;

    std::array<char, 4> Magic{}; // "PMS2"
    std::array<uint8_t, 4> Reserved4{};
    uint8_t MessageSpeed = 0; // per-character delay in frames (0-3)
    uint8_t TextShadow = 0;   // non-zero: shadowed text
    uint8_t FullScreen = 0;   // 1 full screen, 0 window
    uint8_t SkipReadOnly = 0; // 1: skipping stops at unread text
    uint8_t EffectLevel = 0;  // 0 full transitions, 1 fast
    uint8_t Reserved13 = 0;
    std::array<char, 64> FaceName{}; // Shift-JIS, NUL-terminated
    uint8_t TextOutline = 0;         // non-zero: outlined text
    uint8_t SoundOff = 0;            // kMusicOff | kVoiceOff | kEffectsOff
    uint16_t MusicVolume = 0;        // 0-100
    uint16_t EffectVolume = 0;       // 0-100
    uint16_t VoiceVolume = 0;        // 0-100
    uint16_t AutoWait = 0;           // auto mode's wait
    uint16_t SpeedSetting4 = 0;      // spare pacing value
    std::array<uint8_t, 2> Reserved90{};
    uint8_t NoAntialias = 0; // the antialias probe failed once
    uint8_t ArrowCursor = 0; // 0 the game's cursor, 1 the arrow
    uint8_t Reserved94 = 0;
    uint8_t Reserved95 = 0; // set to 0 at every start
    uint16_t Reserved96 = 0;
    uint8_t Reserved98 = 0;
    uint8_t EndingsSeen = 0;             // kHeroineEndingSeen | kAllClearSeen
    std::array<uint8_t, 32> VoiceMute{}; // one bit per character
    std::array<uint8_t, 12> Reserved132{};
    uint32_t Reserved144 = 0;
    std::array<uint8_t, 364> Reserved148{};
    std::array<uint8_t, 512> PictureSeen{};
    std::array<uint8_t, 512> ScenarioSeen{};
    std::array<uint8_t, 8192> ReadMap{}; // bit n: message n was shown

    // The face name: the field up to its NUL, or up to its end when it has
    // none, at most 63 bytes, never ending in half a character.
    std::string FaceNameText() const;
    // Stores the name cut the same way, the rest of the field zero.
    void SetFaceName(std::string_view sjisName);
};

// Calls f(offset in the file, field) for every field in file order; the
// fields tile the whole image (checked below).
template <class Image, class F> constexpr void ForEachSysSaveField(Image& s, F&& f) {
    f(offsetof(tagSYSSAVE, Magic), s.Magic);
    f(offsetof(tagSYSSAVE, Reserved4), s.Reserved4);
    f(offsetof(tagSYSSAVE, MessageSpeed), s.MessageSpeed);
    f(offsetof(tagSYSSAVE, TextShadow), s.TextShadow);
    f(offsetof(tagSYSSAVE, FullScreen), s.FullScreen);
    f(offsetof(tagSYSSAVE, SkipReadOnly), s.SkipReadOnly);
    f(offsetof(tagSYSSAVE, EffectLevel), s.EffectLevel);
    f(offsetof(tagSYSSAVE, Reserved13), s.Reserved13);
    f(offsetof(tagSYSSAVE, FaceName), s.FaceName);
    f(offsetof(tagSYSSAVE, TextOutline), s.TextOutline);
    f(offsetof(tagSYSSAVE, SoundOff), s.SoundOff);
    f(offsetof(tagSYSSAVE, MusicVolume), s.MusicVolume);
    f(offsetof(tagSYSSAVE, EffectVolume), s.EffectVolume);
    f(offsetof(tagSYSSAVE, VoiceVolume), s.VoiceVolume);
    f(offsetof(tagSYSSAVE, AutoWait), s.AutoWait);
    f(offsetof(tagSYSSAVE, SpeedSetting4), s.SpeedSetting4);
    f(offsetof(tagSYSSAVE, Reserved90), s.Reserved90);
    f(offsetof(tagSYSSAVE, NoAntialias), s.NoAntialias);
    f(offsetof(tagSYSSAVE, ArrowCursor), s.ArrowCursor);
    f(offsetof(tagSYSSAVE, Reserved94), s.Reserved94);
    f(offsetof(tagSYSSAVE, Reserved95), s.Reserved95);
    f(offsetof(tagSYSSAVE, Reserved96), s.Reserved96);
    f(offsetof(tagSYSSAVE, Reserved98), s.Reserved98);
    f(offsetof(tagSYSSAVE, EndingsSeen), s.EndingsSeen);
    f(offsetof(tagSYSSAVE, VoiceMute), s.VoiceMute);
    f(offsetof(tagSYSSAVE, Reserved132), s.Reserved132);
    f(offsetof(tagSYSSAVE, Reserved144), s.Reserved144);
    f(offsetof(tagSYSSAVE, Reserved148), s.Reserved148);
    f(offsetof(tagSYSSAVE, PictureSeen), s.PictureSeen);
    f(offsetof(tagSYSSAVE, ScenarioSeen), s.ScenarioSeen);
    f(offsetof(tagSYSSAVE, ReadMap), s.ReadMap);
}

static_assert(sizeof(tagSYSSAVE) == tagSYSSAVE::kSize);
static_assert(offsetof(tagSYSSAVE, Magic) == 0);
static_assert(offsetof(tagSYSSAVE, Reserved4) == 4);
static_assert(offsetof(tagSYSSAVE, MessageSpeed) == 8);
static_assert(offsetof(tagSYSSAVE, TextShadow) == 9);
static_assert(offsetof(tagSYSSAVE, FullScreen) == 10);
static_assert(offsetof(tagSYSSAVE, SkipReadOnly) == 11);
static_assert(offsetof(tagSYSSAVE, EffectLevel) == 12);
static_assert(offsetof(tagSYSSAVE, Reserved13) == 13);
static_assert(offsetof(tagSYSSAVE, FaceName) == 14);
static_assert(offsetof(tagSYSSAVE, TextOutline) == 78);
static_assert(offsetof(tagSYSSAVE, SoundOff) == 79);
static_assert(offsetof(tagSYSSAVE, MusicVolume) == 80);
static_assert(offsetof(tagSYSSAVE, EffectVolume) == 82);
static_assert(offsetof(tagSYSSAVE, VoiceVolume) == 84);
static_assert(offsetof(tagSYSSAVE, AutoWait) == 86);
static_assert(offsetof(tagSYSSAVE, SpeedSetting4) == 88);
static_assert(offsetof(tagSYSSAVE, Reserved90) == 90);
static_assert(offsetof(tagSYSSAVE, NoAntialias) == 92);
static_assert(offsetof(tagSYSSAVE, ArrowCursor) == 93);
static_assert(offsetof(tagSYSSAVE, Reserved94) == 94);
static_assert(offsetof(tagSYSSAVE, Reserved95) == 95);
static_assert(offsetof(tagSYSSAVE, Reserved96) == 96);
static_assert(offsetof(tagSYSSAVE, Reserved98) == 98);
static_assert(offsetof(tagSYSSAVE, EndingsSeen) == 99);
static_assert(offsetof(tagSYSSAVE, VoiceMute) == 100);
static_assert(offsetof(tagSYSSAVE, Reserved132) == 132);
static_assert(offsetof(tagSYSSAVE, Reserved144) == 144);
static_assert(offsetof(tagSYSSAVE, Reserved148) == 148);
static_assert(offsetof(tagSYSSAVE, PictureSeen) == 512);
static_assert(offsetof(tagSYSSAVE, ScenarioSeen) == 1024);
static_assert(offsetof(tagSYSSAVE, ReadMap) == 1536);

// Every byte of the file belongs to exactly one field of the visit.
constexpr bool SysSaveFieldsTileTheImage() {
    const tagSYSSAVE s{};
    size_t end = 0;
    bool tiled = true;
    ForEachSysSaveField(s, [&](size_t offset, const auto& field) {
        tiled = tiled && offset == end;
        end = offset + sizeof field;
    });
    return tiled && end == tagSYSSAVE::kSize;
}
static_assert(SysSaveFieldsTileTheImage());

// The image of a file made afresh: the magic and the defaults.
tagSYSSAVE DefaultSysSave();
// The image a file holds; nothing unless it is exactly 9728 bytes that begin
// with the magic (a file cut short or grown is damaged, and none of its
// fields is trusted). The face name is cut as FaceNameText says.
std::optional<tagSYSSAVE> ParseSysSave(TByteView file);
// The file's 9728 bytes.
std::vector<uint8_t> BuildSysSave(const tagSYSSAVE& image);

// Removes from the folder of the slot files and the system file what writes
// of them that were killed left behind: their temporary files, whatever
// slot they were for. Only while no write is under way.
void RemoveKilledWrites(const TNativePath& savesFolder);

// The system file of one data folder, with the image the program holds.
class TSysSave {
public:
    static constexpr std::string_view kFileName = "Saves\\POMUX.SAV";
    static constexpr std::string_view kFolderName = "Saves";

    // The data folder as the data files use it (empty: the current folder).
    // The display tells the desktop at start, the message sink reports a
    // write that fails.
    TSysSave(TMessages& messages, TDisplay& display, TNativePath dataFolder);

    // Reading at start: first the leftovers of killed writes in "Saves" go
    // (RemoveKilledWrites); then the file's image, or the defaults when the
    // file is missing (the folder "Saves" is then made) or damaged; then the byte
    // reset at every start, and full screen on a desktop no larger than the
    // game's screen. True when the file's content was taken.
    bool ReadAtStart();
    // The four areas that live in the player while the program runs.
    void CopyAreasTo(TScnPlay& player) const;
    // Takes the skip setting and the four areas back from the player and
    // writes the image whole, replacing the old file only once the new one
    // is complete on the disc. False, after telling the user, when it could
    // not be written; the old file then stays as it was.
    bool WriteSystemSave(const TScnPlay& player);

    // The file as the system names it.
    TNativePath Path() const;

    // The image; the screens change its fields while the program runs.
    tagSYSSAVE Image;

private:
    TMessages& messages_;
    TDisplay& display_;
    TNativePath dataFolder_;
};
