#include "tools/demodata/DemoMenus.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A button's look: its face, the colour of its border and word, and the
// word's shadow.
struct TButtonLook {
    char role; // the bank's image role: N normal, F focus, D disabled, S selected
    TColor face;
    TColor mark;
    TColor shadow;
};
constexpr TButtonLook kNormal = {'N', {30, 30, 80}, {200, 200, 240}, {8, 8, 30}};
constexpr TButtonLook kFocus = {'F', {90, 80, 170}, {255, 250, 200}, {40, 30, 90}};
constexpr TButtonLook kDisabled = {'D', {50, 50, 60}, {100, 100, 110}, {30, 30, 36}};
constexpr TButtonLook kSelected = {'S', {170, 90, 120}, {255, 230, 240}, {90, 40, 60}};

// A row or column of buttons, each with its word, and the bank's image name
// of each.
struct TButtonRow {
    const char* name;               // the items are name0, name1 ...
    std::vector<const char*> words; // UTF-8, one a button
    int32_t x, y;                   // the first button's place on the screen
    int32_t width, height;          // of a button
    int32_t stepX, stepY;           // from one button to the next
    int32_t size;                   // of the words, pixels to the em
};

std::vector<uint8_t> Button(TLettering& letters, const TButtonRow& row, size_t index,
                            const TButtonLook& look) {
    TCanvas c(row.width, row.height);
    c.Box(0, 0, row.width, row.height, look.face);
    c.Frame(0, 0, row.width, row.height, 2, look.mark);
    const int32_t inset = row.height >= 30 ? 8 : 2;
    c.Text(letters, row.words[index], {inset, 1, row.width - 2 * inset, row.height - 2},
           {.Size = row.size, .Ink = look.mark, .Edge = TEdge::Shadow, .EdgeColour = look.shadow});
    return WriteBmp(c.PictureAt(row.x + static_cast<int32_t>(index) * row.stepX,
                                row.y + static_cast<int32_t>(index) * row.stepY));
}

void AddButtons(TMbfWriter& bank, TLettering& letters, const TButtonRow& row,
                std::initializer_list<TButtonLook> looks) {
    for (size_t i = 0; i < row.words.size(); ++i)
        for (const TButtonLook& look : looks)
            bank.Add(std::string(1, look.role) + "_" + row.name + std::to_string(i),
                     Button(letters, row, i, look));
}

// A panel behind a menu's buttons.
TCanvas Panel(int32_t width, int32_t height) {
    TCanvas c(width, height);
    c.Box(0, 0, width, height, {25, 20, 50});
    c.Frame(0, 0, width, height, 3, {180, 170, 230});
    return c;
}

// The bar's date display, on the bar's row inside the window, left of its
// buttons and clear of the speaker's plate at the window's top left: the
// plate with the month, the day's number and the weekday each on a piece of
// the plate drawn over it, and a grey plate for no date.
constexpr int32_t kDateX = 410, kDateY = 464, kDateWidth = 150, kDateHeight = 22;
constexpr TColor kDateFace = {40, 30, 70}, kDateInk = {230, 210, 120}, kDateShadow = {12, 8, 24};
constexpr TBox kMonthBox = {10, 0, 34, kDateHeight};
constexpr TBox kDayBox = {44, 0, 40, kDateHeight};
constexpr TBox kWeekdayBox = {88, 0, 56, kDateHeight};

// A piece of the date plate in its face, with its words.
std::vector<uint8_t> DatePiece(TLettering& letters, TBox piece, TColor face,
                               const std::string& words, TAlign align = TAlign::Centre) {
    TCanvas c(piece.Width, piece.Height);
    c.Box(0, 0, piece.Width, piece.Height, face);
    c.Text(letters, words, {0, 0, piece.Width, piece.Height},
           {.Size = 14,
            .Ink = kDateInk,
            .Edge = TEdge::Shadow,
            .EdgeColour = kDateShadow,
            .Align = align});
    return WriteBmp(c.PictureAt(kDateX + piece.X, kDateY + piece.Y));
}

void AddDateParts(TMbfWriter& bar, TLettering& letters) {
    const TBox plate = {0, 0, kDateWidth, kDateHeight};
    TCanvas base(kDateWidth, kDateHeight);
    base.Box(0, 0, kDateWidth, kDateHeight, kDateFace);
    base.Text(letters, "7月", kMonthBox,
              {.Size = 14,
               .Ink = kDateInk,
               .Edge = TEdge::Shadow,
               .EdgeColour = kDateShadow,
               .Align = TAlign::Right});
    bar.Add(Utf8ToSjis("P_ベース"), WriteBmp(base.PictureAt(kDateX, kDateY)));
    bar.Add(Utf8ToSjis("P_某月某日"), DatePiece(letters, plate, {90, 90, 90}, "某月某日"));
    for (int day = 1; day <= 31; ++day)
        bar.Add("P_" + std::to_string(day),
                DatePiece(letters, kDayBox, kDateFace, std::to_string(day) + "日"));
    const char* const weekdays[][2] = {{"にちよう", "日曜日"}, {"げつよう", "月曜日"},
                                       {"かよう", "火曜日"},   {"すいよう", "水曜日"},
                                       {"もくよう", "木曜日"}, {"きんよう", "金曜日"},
                                       {"どよう", "土曜日"}};
    for (const auto& [part, words] : weekdays)
        bar.Add(Utf8ToSjis(std::string("P_") + part),
                DatePiece(letters, kWeekdayBox, kDateFace, words, TAlign::Left));
}

// A yes/no dialog: its question on a panel, yes first.
std::vector<uint8_t> Dialog(TLettering& letters, const char* name, const char* question) {
    TMbfWriter dialog;
    TCanvas panel = Panel(300, 140);
    panel.Text(
        letters, question, {16, 18, 268, 40},
        {.Size = 18, .Ink = {240, 236, 255}, .Edge = TEdge::Shadow, .EdgeColour = {5, 4, 12}});
    dialog.SetBase(WriteBmp(panel.PictureAt(250, 230)));
    AddButtons(dialog, letters, {name, {"はい", "いいえ"}, 280, 300, 110, 36, 130, 0, 18},
               {kNormal, kFocus});
    return dialog.Build();
}

} // namespace

void AddDemoMenus(TArcWriter& systemArchive, TLettering& letters) {
    // The title menu: a column of six buttons at the right of the title
    // picture, in the order the game gives them meaning: grand ending,
    // start, load, config, extras, exit.
    TMbfWriter title;
    AddButtons(
        title, letters,
        {"title",
         {"グランドエンディング", "はじめから", "つづきから", "コンフィグ", "おまけ", "終了"},
         560,
         300,
         200,
         36,
         0,
         44,
         20},
        {kNormal, kFocus, kDisabled});
    systemArchive.Add(Utf8ToSjis("DATA\\タイトル.mbf"), title.Build());

    // The system menu: save, load, config, title, exit, close on a panel in
    // the middle of the screen.
    TMbfWriter system;
    system.SetBase(WriteBmp(Panel(240, 300).PictureAt(280, 150)));
    AddButtons(system, letters,
               {"sys",
                {"セーブ", "ロード", "コンフィグ", "タイトルへ", "終了", "閉じる"},
                300,
                172,
                200,
                36,
                0,
                44,
                18},
               {kNormal, kFocus, kDisabled});
    systemArchive.Add("DATA\\SysMenu.mbf", system.Build());

    // The message window's bar just inside its top edge: auto, skip (both
    // stay down), history, quick save, system menu. It lies within the
    // window's rectangle, so that putting the scene back where a closed
    // window was takes the bar away with it.
    TMbfWriter bar;
    AddButtons(
        bar, letters,
        {"bar", {"オート", "スキップ", "ログ", "Qセーブ", "メニュー"}, 576, 464, 40, 22, 44, 0, 11},
        {kNormal, kFocus, kDisabled, kSelected});
    AddDateParts(bar, letters);
    systemArchive.Add("DATA\\WinMenu.mbf", bar.Build());

    // The yes/no dialogs of exit and of back to the title.
    systemArchive.Add(Utf8ToSjis("DATA\\終了ダイアログ.mbf"),
                      Dialog(letters, "exit", "ゲームを終了しますか？"));
    systemArchive.Add(Utf8ToSjis("DATA\\タイトルダイアログ.mbf"),
                      Dialog(letters, "title", "タイトルに戻りますか？"));

    // The text history's scroll buttons: item 0 a line on (as the wheel
    // down) at the foot, item 1 a line back at the top.
    TMbfWriter scroll;
    AddButtons(scroll, letters, {"scroll", {"▼", "▲"}, 760, 540, 30, 30, 0, -500, 16},
               {kNormal, kFocus});
    systemArchive.Add("DATA\\VscrBar.mbf", scroll.Build());

    // The text wait marks' bundle: none drawn yet, the text waits without
    // its marks.
    systemArchive.Add("DATA\\cursor.bal", BuildBal(TAnmWriter().Build(), TDb0Writer().Build()));
}
