#include "tools/demodata/DemoMenus.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <string>

namespace {

// A button's look: its face and the colour of its border and dots.
struct TButtonLook {
    char role; // the bank's image role: N normal, F focus, D disabled, S selected
    TColor face;
    TColor mark;
};
constexpr TButtonLook kNormal = {'N', {30, 30, 80}, {200, 200, 240}};
constexpr TButtonLook kFocus = {'F', {90, 80, 170}, {255, 250, 200}};
constexpr TButtonLook kDisabled = {'D', {50, 50, 60}, {100, 100, 110}};
constexpr TButtonLook kSelected = {'S', {170, 90, 120}, {255, 230, 240}};

// A row or column of buttons, each carrying as many dots as its place (the
// canvas draws no text), and the bank's image name of each.
struct TButtonRow {
    const char* name; // the items are name0, name1 ...
    int count;
    int32_t x, y;          // the first button's place on the screen
    int32_t width, height; // of a button
    int32_t stepX, stepY;  // from one button to the next
};

std::vector<uint8_t> Button(const TButtonRow& row, int index, const TButtonLook& look) {
    TCanvas c(row.width, row.height);
    c.Box(0, 0, row.width, row.height, look.face);
    c.Frame(0, 0, row.width, row.height, 2, look.mark);
    const int32_t radius = row.height >= 30 ? 5 : 3;
    for (int dot = 0; dot <= index; ++dot)
        c.Disc(radius * 3 + dot * radius * 4, row.height / 2, radius, look.mark);
    TPicture picture = c.Picture();
    picture.X = static_cast<int16_t>(row.x + index * row.stepX);
    picture.Y = static_cast<int16_t>(row.y + index * row.stepY);
    return WriteBmp(picture);
}

void AddButtons(TMbfWriter& bank, const TButtonRow& row, std::initializer_list<TButtonLook> looks) {
    for (int i = 0; i < row.count; ++i)
        for (const TButtonLook& look : looks)
            bank.Add(std::string(1, look.role) + "_" + row.name + std::to_string(i),
                     Button(row, i, look));
}

// The system menu's panel, behind its six buttons.
std::vector<uint8_t> Panel(int32_t x, int32_t y, int32_t width, int32_t height) {
    TCanvas c(width, height);
    c.Box(0, 0, width, height, {25, 20, 50});
    c.Frame(0, 0, width, height, 3, {180, 170, 230});
    TPicture picture = c.Picture();
    picture.X = static_cast<int16_t>(x);
    picture.Y = static_cast<int16_t>(y);
    return WriteBmp(picture);
}

// A plain plate of the bar's date display at its place on the screen.
std::vector<uint8_t> Plate(int32_t x, int32_t y, int32_t width, int32_t height, TColor face) {
    TCanvas c(width, height);
    c.Box(0, 0, width, height, face);
    TPicture picture = c.Picture();
    picture.X = static_cast<int16_t>(x);
    picture.Y = static_cast<int16_t>(y);
    return WriteBmp(picture);
}

// The date display on the bar's row inside the window, left of its buttons
// and clear of the speaker's plate at the window's top left: the plate, the day as a strip as
// long as its number, the weekday as a square of its own colour, and a grey
// plate for no date.
void AddDateParts(TMbfWriter& bar) {
    constexpr int32_t x = 410, y = 464;
    bar.Add(Utf8ToSjis("P_ベース"), Plate(x, y, 150, 22, {40, 30, 70}));
    bar.Add(Utf8ToSjis("P_某月某日"), Plate(x, y, 150, 22, {90, 90, 90}));
    for (int day = 1; day <= 31; ++day)
        bar.Add("P_" + std::to_string(day), Plate(x + 4, y + 8, day * 3, 6, {230, 210, 120}));
    const char* const weekdays[] = {"にちよう", "げつよう", "かよう", "すいよう",
                                    "もくよう", "きんよう", "どよう"};
    for (int i = 0; i < 7; ++i) {
        const auto shade = static_cast<uint8_t>(60 + i * 25);
        bar.Add(Utf8ToSjis(std::string("P_") + weekdays[i]),
                Plate(x + 126, y + 3, 16, 16, {shade, 120, static_cast<uint8_t>(255 - shade)}));
    }
}

// A yes/no dialog: a panel with its two buttons, yes first.
std::vector<uint8_t> Dialog(const char* name) {
    TMbfWriter dialog;
    dialog.SetBase(Panel(250, 230, 300, 140));
    AddButtons(dialog, {name, 2, 280, 300, 110, 36, 130, 0}, {kNormal, kFocus});
    return dialog.Build();
}

} // namespace

void AddDemoMenus(TArcWriter& systemArchive) {
    // The title menu: a column of six buttons at the right of the title
    // picture, in the order the game gives them meaning: grand ending,
    // start, load, config, extras, exit.
    TMbfWriter title;
    AddButtons(title, {"title", 6, 560, 300, 200, 36, 0, 44}, {kNormal, kFocus, kDisabled});
    systemArchive.Add(Utf8ToSjis("DATA\\タイトル.mbf"), title.Build());

    // The system menu: save, load, config, title, exit, close on a panel in
    // the middle of the screen.
    TMbfWriter system;
    system.SetBase(Panel(280, 150, 240, 300));
    AddButtons(system, {"sys", 6, 300, 172, 200, 36, 0, 44}, {kNormal, kFocus, kDisabled});
    systemArchive.Add("DATA\\SysMenu.mbf", system.Build());

    // The message window's bar just inside its top edge: auto, skip (both
    // stay down), history, quick save, system menu. It lies within the
    // window's rectangle, so that putting the scene back where a closed
    // window was takes the bar away with it.
    TMbfWriter bar;
    AddButtons(bar, {"bar", 5, 576, 464, 40, 22, 44, 0}, {kNormal, kFocus, kDisabled, kSelected});
    AddDateParts(bar);
    systemArchive.Add("DATA\\WinMenu.mbf", bar.Build());

    // The yes/no dialogs of exit and of back to the title.
    systemArchive.Add(Utf8ToSjis("DATA\\終了ダイアログ.mbf"), Dialog("exit"));
    systemArchive.Add(Utf8ToSjis("DATA\\タイトルダイアログ.mbf"), Dialog("title"));

    // The text history's scroll buttons: a line on, a line back.
    TMbfWriter scroll;
    AddButtons(scroll, {"scroll", 2, 760, 40, 30, 30, 0, 500}, {kNormal, kFocus});
    systemArchive.Add("DATA\\VscrBar.mbf", scroll.Build());

    // The text wait marks' bundle: none drawn yet, the text waits without
    // its marks.
    systemArchive.Add("DATA\\cursor.bal", BuildBal(TAnmWriter().Build(), TDb0Writer().Build()));
}
