#include "tools/demodata/DemoConfigMenu.h"

#include "shell/ConfigButtons.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace ConfigButton;

// A key's look in one of its three images: normal, under the pointer, and
// switched on.
struct TKeyLook {
    char Role;
    TColor Face, Edge, Meter;
};
constexpr TKeyLook kKeyLooks[] = {
    {'N', {35, 45, 70}, {150, 160, 200}, {120, 200, 240}},
    {'F', {70, 80, 140}, {240, 240, 200}, {170, 230, 255}},
    {'S', {150, 70, 90}, {255, 225, 235}, {255, 240, 150}},
};

// The whole screen behind the keys: a dark wash with the sample's plate.
std::vector<uint8_t> Backdrop() {
    TCanvas c(800, 600);
    c.VerticalGradient({20, 25, 55}, {45, 20, 50});
    c.Box(120, 368, 316, 40, {10, 10, 25});
    c.Frame(120, 368, 316, 40, 2, {150, 160, 200});
    return WriteBmp(c.Picture());
}

// The canvas draws no text: a key carries a meter of `filled` cells out of
// `cells`, which tells the keys of a row apart.
std::vector<uint8_t> Key(int32_t x, int32_t y, int32_t width, int filled, int cells,
                         const TKeyLook& look) {
    constexpr int32_t height = 30;
    TCanvas c(width, height);
    c.Box(0, 0, width, height, look.Face);
    c.Frame(0, 0, width, height, 2, look.Edge);
    const int32_t cell = (width - 8) / cells;
    for (int i = 0; i < filled; ++i)
        c.Box(4 + i * cell, height - 10, cell - 1, 6, look.Meter);
    TPicture picture = c.Picture();
    picture.X = static_cast<int16_t>(x);
    picture.Y = static_cast<int16_t>(y);
    return WriteBmp(picture);
}

void AddKey(TMbfWriter& bank, std::string_view name, int32_t x, int32_t y, int32_t width,
            int filled, int cells) {
    for (const TKeyLook& look : kKeyLooks)
        bank.Add(std::string(1, look.Role) + "_" + std::string(name),
                 Key(x, y, width, filled, cells, look));
}

// A row of keys from x, each as wide as given, its meter as full as its
// place.
void AddRow(TMbfWriter& bank, std::initializer_list<std::string_view> names, int32_t x, int32_t y,
            int32_t width) {
    int place = 0;
    const int cells = static_cast<int>(names.size());
    for (std::string_view name : names) {
        AddKey(bank, name, x + place * (width + 10), y, width, place + 1, cells);
        ++place;
    }
}

void AddLevels(TMbfWriter& bank, std::string_view prefix, int32_t y) {
    for (int i = 0; i < kLevels; ++i)
        AddKey(bank, Numbered(prefix, i), 200 + i * 50, y, 44, i + 1, kLevels);
}

} // namespace

void AddDemoConfigMenu(TArcWriter& systemArchive) {
    TMbfWriter bank;
    bank.SetBase(Backdrop());
    AddRow(bank, {kReadOnlySkip, kAllSkip}, 200, 30, 80);
    AddRow(bank, {kFullEffects, kFastEffects}, 450, 30, 80);
    AddRow(bank, {kMessageSpeeds[0], kMessageSpeeds[1], kMessageSpeeds[2], kMessageSpeeds[3]}, 200,
           80, 80);
    AddLevels(bank, kAutoWait, 130);
    int32_t y = 180;
    for (const auto& [onOff, prefix] :
         {std::pair{kMusic, kMusicVolume}, std::pair{kEffects, kEffectVolume},
          std::pair{kVoices, kVoiceVolume}}) {
        AddRow(bank, {onOff.On, onOff.Off}, 20, y, 70);
        AddLevels(bank, prefix, y);
        y += 50;
    }
    AddRow(bank, {kArrowCursor, kGameCursor}, 200, 330, 80);
    AddRow(bank, {kFullScreen, kWindow}, 450, 330, 80);
    // The face's sample stands between its two keys.
    AddKey(bank, kPreviousFace, 40, 373, 70, 1, 2);
    AddKey(bank, kNextFace, 450, 373, 70, 2, 2);
    AddRow(bank, {kTitle, kReturn}, 480, 520, 120);
    systemArchive.Add(kBank, bank.Build());
}
