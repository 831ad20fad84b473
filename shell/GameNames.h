// The names the shell gives the game's data: the scenarios it starts and
// whose seen marks it reads, the title's picture and menu bank, the movies
// and the registers of the in-game date. Shift-JIS. The game's data must hold
// entries of these names; the demo's README points here.
#pragma once

#include <array>
#include <string_view>

namespace GameName {

// Scenarios the title screen starts.
inline constexpr char kTitleScenario[] = "\x83\x5e\x83\x43\x83\x67\x83\x8b"; // タイトル
inline constexpr char kStartScenario[] = "\x83\x58\x83\x5e\x81\x5b\x83\x67"; // スタート
inline constexpr char kGrandEndingScenario[] =
    "\x83\x4f\x83\x89\x83\x93\x83\x68\x83\x47\x83\x93\x83\x66\x83\x42\x83"
    "\x93\x83\x4f"; // グランドエンディング

// The three scenes that open the grand ending once all were seen.
inline constexpr std::array<std::string_view, 3> kGrandEndingKeys = {
    "\x81\x7b\x89\xf1\x91\x7a\x82\x53", // ＋回想４
    "\x81\x7b\x89\xf1\x91\x7a\x82\x54", // ＋回想５
    "\x81\x7b\x89\xf1\x91\x7a\x82\x55", // ＋回想６
};

// The endings whose seen marks the title records in the system file: one of
// the heroines' endings, and the all-clear ending.
inline constexpr std::array<std::string_view, 3> kHeroineEndings = {
    "\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f\x82\x50", // エンディング１
    "\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f\x82\x51", // エンディング２
    "\x83\x47\x83\x93\x83\x66\x83\x42\x83\x93\x83\x4f\x82\x52", // エンディング３
};
inline constexpr char kAllClearEnding[] =
    "\x83\x49\x81\x5b\x83\x8b\x83\x4e\x83\x8a\x83\x41"; // オールクリア

// The title: its picture in the picture archive, its menu bank in the system
// archive.
inline constexpr char kTitlePicture[] = "SYS\\\x83\x5e\x83\x43\x83\x67\x83\x8b"; // SYS\タイトル
inline constexpr char kTitleMenuBank[] =
    "DATA\\\x83\x5e\x83\x43\x83\x67\x83\x8b.mbf"; // DATA\タイトル.mbf

// The movies, looked for where the data files may lie.
inline constexpr char kOpeningMovie[] = "pomu_op.mpg";
inline constexpr char kGameMovie1[] = "pomu_i1.m1v";
inline constexpr char kGameMovie2[] = "pomu_i2.m1v";
inline constexpr char kEndingMovie1[] = "pomu_ed.mpg";
inline constexpr char kEndingMovie2[] = "pomu_ed2.mpg";

// The registers "SetDate" reads the day and weekday from.
inline constexpr char kDayRegister[] = "SYS.\x93\xfa\x95\x74";     // SYS.日付
inline constexpr char kWeekdayRegister[] = "SYS.\x97\x6a\x93\xfa"; // SYS.曜日

// The yes/no dialogs' banks in the system archive, under "data\".
inline constexpr char kExitDialogBank[] =
    "\x8f\x49\x97\xb9\x83\x5f\x83\x43\x83\x41\x83\x8d\x83\x4f.mbf"; // 終了ダイアログ.mbf
inline constexpr char kTitleDialogBank[] = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x83\x5f\x83\x43\x83"
                                           "\x41\x83\x8d\x83\x4f.mbf"; // タイトルダイアログ.mbf

// The window bar's date parts: the plate, the text without a date, and the
// weekdays from Sunday; the day's own part is named by its number.
inline constexpr char kDatePlatePart[] = "\x83\x78\x81\x5b\x83\x58";      // ベース
inline constexpr char kNoDatePart[] = "\x96\x5e\x8c\x8e\x96\x5e\x93\xfa"; // 某月某日
inline constexpr std::array<std::string_view, 7> kWeekdayParts = {
    "\x82\xc9\x82\xbf\x82\xe6\x82\xa4", // にちよう
    "\x82\xb0\x82\xc2\x82\xe6\x82\xa4", // げつよう
    "\x82\xa9\x82\xe6\x82\xa4",         // かよう
    "\x82\xb7\x82\xa2\x82\xe6\x82\xa4", // すいよう
    "\x82\xe0\x82\xad\x82\xe6\x82\xa4", // もくよう
    "\x82\xab\x82\xf1\x82\xe6\x82\xa4", // きんよう
    "\x82\xc7\x82\xe6\x82\xa4",         // どよう
};

} // namespace GameName
