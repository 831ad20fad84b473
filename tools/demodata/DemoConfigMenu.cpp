#include "tools/demodata/DemoConfigMenu.h"

#include "shell/ConfigButtons.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace ConfigButton;

// A key's look in one of its three images: normal, under the pointer, and
// switched on.
struct TKeyLook {
    char Role;
    TColor Face, Edge, Meter, Shadow;
};
constexpr TKeyLook kKeyLooks[] = {
    {'N', {35, 45, 70}, {150, 160, 200}, {120, 200, 240}, {10, 14, 28}},
    {'F', {70, 80, 140}, {240, 240, 200}, {170, 230, 255}, {28, 30, 70}},
    {'S', {150, 70, 90}, {255, 225, 235}, {255, 240, 150}, {70, 28, 40}},
};
constexpr int32_t kKeyHeight = 30;

// The captions of the rows, on the backdrop.
constexpr TColor kCaptionInk = {215, 220, 245}, kCaptionShadow = {5, 5, 15};
constexpr TTextStyle kCaption = {.Size = 16,
                                 .Ink = kCaptionInk,
                                 .Edge = TEdge::Shadow,
                                 .EdgeColour = kCaptionShadow,
                                 .Align = TAlign::Left};

struct TCaption {
    const char* Words; // UTF-8
    TBox Box;
    int32_t Size = 16;
};

// A caption at the left of each row that begins at x = 200; in the gap
// before the second group of the rows that hold two, against its keys.
const TCaption kCaptions[] = {
    {"スキップ", {24, 30, 170, kKeyHeight}},  {"画面効果", {376, 30, 68, kKeyHeight}, 15},
    {"文字速度", {24, 80, 170, kKeyHeight}},  {"オート待ち", {24, 130, 170, kKeyHeight}},
    {"カーソル", {24, 330, 170, kKeyHeight}}, {"表示", {376, 330, 68, kKeyHeight}, 15},
};

// The whole screen behind the keys: a dark wash with the rows' captions, the
// sample's plate and the screen's name.
std::vector<uint8_t> Backdrop(TLettering& letters) {
    TCanvas c(800, 600);
    c.VerticalGradient({20, 25, 55}, {45, 20, 50});
    c.Box(120, 368, 316, 40, {10, 10, 25});
    c.Frame(120, 368, 316, 40, 2, {150, 160, 200});
    for (const TCaption& caption : kCaptions) {
        TTextStyle style = kCaption;
        style.Size = caption.Size;
        style.Align = caption.Box.X < 200 ? TAlign::Left : TAlign::Right;
        c.Text(letters, caption.Words, caption.Box, style);
    }
    c.Text(letters, "コンフィグ", {40, 500, 400, 60},
           {.Size = 40,
            .Ink = {235, 225, 255},
            .Edge = TEdge::Outline,
            .EdgeColour = {70, 50, 120},
            .Align = TAlign::Left});
    c.Box(40, 556, 400, 2, {150, 160, 200});
    return WriteBmp(c.Picture());
}

// A key with its words; a key of a numbered row also has a meter of
// `filled` cells out of `cells` under its number.
struct TKey {
    std::string_view Name;
    const char* Words; // UTF-8
    int32_t X, Y, Width;
    int Filled = 0, Cells = 0;
};

std::vector<uint8_t> KeyImage(TLettering& letters, const TKey& key, const TKeyLook& look) {
    TCanvas c(key.Width, kKeyHeight);
    c.Box(0, 0, key.Width, kKeyHeight, look.Face);
    c.Frame(0, 0, key.Width, kKeyHeight, 2, look.Edge);
    const bool metered = key.Cells > 0;
    c.Text(letters, key.Words, {4, 1, key.Width - 8, metered ? 20 : kKeyHeight - 2},
           {.Size = metered ? 14 : 15,
            .Ink = look.Edge,
            .Edge = TEdge::Shadow,
            .EdgeColour = look.Shadow});
    if (metered) {
        const int32_t cell = (key.Width - 8) / key.Cells;
        for (int i = 0; i < key.Filled; ++i)
            c.Box(4 + i * cell, kKeyHeight - 8, cell - 1, 4, look.Meter);
    }
    return WriteBmp(c.PictureAt(key.X, key.Y));
}

void AddKey(TMbfWriter& bank, TLettering& letters, const TKey& key) {
    for (const TKeyLook& look : kKeyLooks)
        bank.Add(std::string(1, look.Role) + "_" + std::string(key.Name),
                 KeyImage(letters, key, look));
}

// A row of keys from x, each as wide as given, with their words.
void AddRow(TMbfWriter& bank, TLettering& letters,
            std::initializer_list<std::pair<std::string_view, const char*>> keys, int32_t x,
            int32_t y, int32_t width) {
    int32_t place = 0;
    for (const auto& [name, words] : keys)
        AddKey(bank, letters, {name, words, x + place++ * (width + 10), y, width});
}

// The ten keys of a numbered row, from 0 to 9, each with its number over a
// meter as full as its place.
void AddLevels(TMbfWriter& bank, TLettering& letters, std::string_view prefix, int32_t y) {
    for (int i = 0; i < kLevels; ++i) {
        const std::string name = Numbered(prefix, i), number = std::to_string(i);
        AddKey(bank, letters, {name, number.c_str(), 200 + i * 50, y, 44, i + 1, kLevels});
    }
}

} // namespace

void AddDemoConfigMenu(TArcWriter& systemArchive, TLettering& letters) {
    TMbfWriter bank;
    bank.SetBase(Backdrop(letters));
    AddRow(bank, letters, {{kReadOnlySkip, "既読のみ"}, {kAllSkip, "すべて"}}, 200, 30, 80);
    AddRow(bank, letters, {{kFullEffects, "通常"}, {kFastEffects, "高速"}}, 450, 30, 80);
    AddRow(bank, letters,
           {{kMessageSpeeds[0], "最速"},
            {kMessageSpeeds[1], "速い"},
            {kMessageSpeeds[2], "普通"},
            {kMessageSpeeds[3], "遅い"}},
           200, 80, 80);
    AddLevels(bank, letters, kAutoWait, 130);
    // Music, effects and voices: each row its switch, named by its sound,
    // and its volume.
    struct TSoundRow {
        TOnOff Switch;
        const char *On, *Off;
        std::string_view Volume;
    };
    const TSoundRow sounds[] = {
        {kMusic, "音楽 ON", "音楽 OFF", kMusicVolume},
        {kEffects, "効果音 ON", "効果音 OFF", kEffectVolume},
        {kVoices, "音声 ON", "音声 OFF", kVoiceVolume},
    };
    int32_t y = 180;
    for (const TSoundRow& row : sounds) {
        AddRow(bank, letters, {{row.Switch.On, row.On}, {row.Switch.Off, row.Off}}, 20, y, 70);
        AddLevels(bank, letters, row.Volume, y);
        y += 50;
    }
    AddRow(bank, letters, {{kArrowCursor, "矢印"}, {kGameCursor, "ゲーム"}}, 200, 330, 80);
    AddRow(bank, letters, {{kFullScreen, "全画面"}, {kWindow, "ウィンドウ"}}, 450, 330, 80);
    // The face's sample stands between its two keys.
    AddKey(bank, letters, {kPreviousFace, "前の書体", 40, 373, 70});
    AddKey(bank, letters, {kNextFace, "次の書体", 450, 373, 70});
    AddRow(bank, letters, {{kTitle, "タイトルへ"}, {kReturn, "戻る"}}, 480, 520, 120);
    systemArchive.Add(kBank, bank.Build());
}
