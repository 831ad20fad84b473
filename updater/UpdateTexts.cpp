/*
 * Each function converts one fixed UTF-8 message to Shift-JIS with Utf8ToSjis on every call and
 * returns the result as a new string. The updater uses these strings as its message texts and its
 * confirmation caption.
 */
#include "updater/UpdateTexts.h"

#include "platform/ShiftJis.h"

namespace UpdateText {

std::string GameRunning() {
    return Utf8ToSjis(
        "『ポムレア』が起動中です。\n終了させてから、アップデートを実行してください。");
}

std::string NotInstalled() {
    return Utf8ToSjis("『ポムレア』はインストールされていません。");
}

std::string ConfirmStart() {
    return Utf8ToSjis("『ポムレア』のアップデートを開始します。");
}

std::string ConfirmCaption() {
    return Utf8ToSjis("『ポムレア』のアップデート");
}

std::string Finished() {
    return Utf8ToSjis("『ポムレア』のアップデートが終了しました。");
}

std::string NoTextApplication() {
    return Utf8ToSjis(
        "拡張子(.txt) にアプリケーションが関連づけされていない\n可能性があります。\n");
}

std::string CopyError() {
    return Utf8ToSjis("アップデート中にエラーが発生しました。");
}

std::string ProgramDone() {
    return Utf8ToSjis("プログラムの修正を完了しました。");
}

std::string ScenarioDone() {
    return Utf8ToSjis("シナリオデータの修正を完了しました。");
}

} // namespace UpdateText
