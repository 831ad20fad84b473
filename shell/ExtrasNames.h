// The names the extras work with: the gallery's banks by group and page, the
// entries' picture names, and the music room's two-digit track items.
// Shift-JIS throughout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ExtrasName {

// The rooms' banks in the system archive.
inline constexpr char kOptionBank[] = "Data\\option.mbf";
inline constexpr char kBgmBank[] = "Data\\bgmmode.mbf";
inline constexpr char kEventBank[] = "Data\\eventmode.mbf";

// The buttons the rooms name.
inline constexpr char kBack[] = "\x96\xdf\x82\xe9"; // 戻る
inline constexpr char kStop[] = "STOP";
// A scene item begins with this; the scene's seen mark is "＋" + the item.
inline constexpr char kScenePrefix[] = "\x89\xf1\x91\x7a"; // 回想
inline constexpr char kSceneSeenPrefix[] = "\x81\x7b";     // ＋

// The picture folder of the gallery's pictures.
inline constexpr char kEventFolder[] = "EV\\";

inline constexpr int kGroups = 3;
inline constexpr int kPages = 3;
inline constexpr int kTracks = 19;

// The gallery bank of a group and page (1..3 each) with its folder; empty
// when the group has no such page.
std::string GalleryBank(int group, int page);

// A comma text split into its elements: an element ends at a comma or at a
// byte up to a space, blanks between elements are skipped, and a double
// quote opens an element that runs to the closing quote (doubled quotes
// inside stand for one). A comma at the very end adds no element.
std::vector<std::string> SplitCommaText(std::string_view text);

// A joined gallery name completed to its picture name: "CG-KOTONE" before a
// name that begins with '-', else "CG-" before one that does not begin with
// 'C'.
std::string CompletePictureName(std::string_view joined);

// The music room's item and part of a track: its number in two digits.
std::string TrackItem(int track);
// The track a music room item stands for: a decimal number 1..19.
std::optional<int> TrackOfItem(std::string_view name);

} // namespace ExtrasName
