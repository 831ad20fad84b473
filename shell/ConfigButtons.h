// The config screen's bank and the names of its buttons, by which the screen
// tells them apart. The game's data must hold a bank of this name with these
// buttons; a button it lacks is simply never switched.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ConfigButton {

inline constexpr char kBank[] =
    "Data\\\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4f.mbf"; // Data\コンフィグ.mbf

inline constexpr std::string_view kReturn = "RETURN";
inline constexpr std::string_view kTitle = "TITLE";
inline constexpr std::string_view kReadOnlySkip = "RSKIP";
inline constexpr std::string_view kAllSkip = "ASKIP";
// By message speed, 0 the fastest.
inline constexpr std::array<std::string_view, 4> kMessageSpeeds = {"MSG_Q", "MSG_F", "MSG_N",
                                                                   "MSG_S"};
inline constexpr std::string_view kNextFace = "FONT_N";
inline constexpr std::string_view kPreviousFace = "FONT_P";
inline constexpr std::string_view kFullEffects = "EFF_N";
inline constexpr std::string_view kFastEffects = "EFF_F";
inline constexpr std::string_view kArrowCursor = "CUR_S";
inline constexpr std::string_view kGameCursor = "CUR_N";
inline constexpr std::string_view kFullScreen = "SCREEN";
inline constexpr std::string_view kWindow = "WINDOW";

// Music, sound effects and voices switched on and off.
struct TOnOff {
    std::string_view On, Off;
};
inline constexpr TOnOff kMusic = {"BGM_ON", "BGM_OFF"};
inline constexpr TOnOff kEffects = {"SE_ON", "SE_OFF"};
inline constexpr TOnOff kVoices = {"VOICE_ON", "VOICE_OFF"};

// The numbered rows: the prefix and two digits, 00 to 09.
inline constexpr int kLevels = 10;
inline constexpr std::string_view kAutoWait = "AUTO_";
inline constexpr std::string_view kMusicVolume = "BGM_";
inline constexpr std::string_view kEffectVolume = "SE_";
inline constexpr std::string_view kVoiceVolume = "VOICE_";

inline std::string Numbered(std::string_view prefix, int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return std::string(prefix) + digits;
}

// Every button name, for the data that must offer them all.
inline std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    for (std::string_view n :
         {kReturn, kTitle, kReadOnlySkip, kAllSkip, kNextFace, kPreviousFace, kFullEffects,
          kFastEffects, kArrowCursor, kGameCursor, kFullScreen, kWindow})
        names.emplace_back(n);
    names.insert(names.end(), kMessageSpeeds.begin(), kMessageSpeeds.end());
    for (const TOnOff& pair : {kMusic, kEffects, kVoices}) {
        names.emplace_back(pair.On);
        names.emplace_back(pair.Off);
    }
    for (std::string_view prefix : {kAutoWait, kMusicVolume, kEffectVolume, kVoiceVolume})
        for (int i = 0; i < kLevels; ++i)
            names.push_back(Numbered(prefix, i));
    return names;
}

} // namespace ConfigButton
