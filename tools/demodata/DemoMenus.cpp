#include "tools/demodata/DemoMenus.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>

namespace {

// The title menu: a column of six buttons at the right of the title picture,
// in the order the game gives them meaning: grand ending, start, load,
// config, extras, exit. Each button carries as many dots as its place, since
// the canvas draws no text.
constexpr int32_t kButtonX = 560;
constexpr int32_t kButtonY = 300;
constexpr int32_t kButtonWidth = 200;
constexpr int32_t kButtonHeight = 36;
constexpr int32_t kButtonStep = 44;
constexpr int kTitleButtons = 6;

// A button's look: its face and the colour of its border and dots.
struct TButtonLook {
    char role; // the bank's image role: N normal, F focus, D disabled
    TColor face;
    TColor mark;
};
constexpr TButtonLook kLooks[] = {
    {'N', {30, 30, 80}, {200, 200, 240}},
    {'F', {90, 80, 170}, {255, 250, 200}},
    {'D', {50, 50, 60}, {100, 100, 110}},
};

std::vector<uint8_t> Button(int index, const TButtonLook& look) {
    TCanvas c(kButtonWidth, kButtonHeight);
    c.Box(0, 0, kButtonWidth, kButtonHeight, look.face);
    c.Frame(0, 0, kButtonWidth, kButtonHeight, 2, look.mark);
    for (int dot = 0; dot <= index; ++dot)
        c.Disc(24 + dot * 20, kButtonHeight / 2, 5, look.mark);
    TPicture picture = c.Picture();
    picture.X = kButtonX;
    picture.Y = static_cast<int16_t>(kButtonY + index * kButtonStep);
    return WriteBmp(picture);
}

} // namespace

void AddDemoMenus(TArcWriter& systemArchive) {
    TMbfWriter title;
    for (int i = 0; i < kTitleButtons; ++i)
        for (const TButtonLook& look : kLooks)
            title.Add(std::string(1, look.role) + "_title" + std::to_string(i), Button(i, look));
    systemArchive.Add(Utf8ToSjis("DATA\\タイトル.mbf"), title.Build());
}
