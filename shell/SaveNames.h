// The names the save/load screen gives the game's data and its own texts,
// Shift-JIS: the frame bank with its items and parts, the twelve page banks
// whose items 0 to 3 are the slot buttons, and the text of an empty slot.
#pragma once

#include <string>

namespace SaveName {

inline constexpr char kFrameBank[] =
    "Data\\\x83\x5a\x81\x5b\x83\x75\x83\x81\x83\x6a\x83\x85\x81\x5b.mbf"; // セーブメニュー
inline constexpr char kExecItem[] = "EXEC";
inline constexpr char kReturnItem[] = "RETURN";
// The page buttons "P1".."P12" are the frame bank's items 0 to 11.
inline constexpr char kPageItemPrefix[] = "P";
inline constexpr char kSavePart[] = "SAVE";
inline constexpr char kLoadPart[] = "LOAD";

// ［セーブされていません］
inline constexpr char kNotSaved[] = "\x81\x6d\x83\x5a\x81\x5b\x83\x75\x82\xb3\x82\xea\x82\xc4\x82"
                                    "\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x6e";

// The bank of page 0..11: "Data\ファイルP1.mbf" .. "Data\ファイルP12.mbf".
inline std::string PageBank(int page) {
    return "Data\\\x83\x74\x83\x40\x83\x43\x83\x8bP" + std::to_string(page + 1) + ".mbf";
}

} // namespace SaveName
