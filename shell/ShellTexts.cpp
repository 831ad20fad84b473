/*
 * Each function converts a fixed UTF-8 literal to Shift-JIS on every call, so callers always get
 * their text in the encoding that the captions and message boxes use.
 */
#include "shell/ShellTexts.h"

#include "platform/ShiftJis.h"

namespace ShellText {

std::string Caption() {
    return Utf8ToSjis("『ポムレア』");
}

// The title reuses the caption's text, so a change to Caption changes both.
std::string Title() {
    return Caption();
}

std::string DesktopTooSmall() {
    return Utf8ToSjis("画面モードが800x600ドット以上でないと起動できません"
                      "「画面のプロパティ」で画面モードを変更してください。");
}

std::string QuitGame() {
    return Utf8ToSjis("ゲームを終了します。");
}

std::string MissingRequiredFiles() {
    return Utf8ToSjis("ゲームの実行に必要なファイルが不足しています。\n"
                      "『ポムレア』のインストールをやりなおしてください。");
}

std::string InsertDiscForPictures() {
    return Utf8ToSjis("画像データがありません。『ポムレア』のDVD-ROMを挿入してください");
}

std::string InsertDiscForVoices() {
    return Utf8ToSjis("音声データがありません。『ポムレア』のDVD-ROMを挿入してください");
}

std::string MissingMusicFile() {
    return Utf8ToSjis("音楽データファイル[Pomu.mzs]が見つかりません");
}

std::string SystemFileNotWritten() {
    // The doubled backslash gives a single one in the text, naming the same file as
    // TSysSave::kFileName.
    return Utf8ToSjis("システムファイル[Saves\\POMUX.SAV]を保存できませんでした。");
}

} // namespace ShellText
