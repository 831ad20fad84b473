#include "tools/demodata/DemoExtras.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/demodata/DemoStory.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/Pcm.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// The looks of a button: the bank's image role, its colours and its words'
// shadow.
struct TLook {
    char role;
    TColor face;
    TColor rim;
    TColor shadow;
};
constexpr TLook kLooks[] = {
    {'N', {40, 50, 90}, {190, 200, 240}, {10, 12, 30}},
    {'F', {100, 90, 180}, {255, 250, 200}, {40, 30, 90}},
    {'D', {55, 55, 60}, {95, 95, 100}, {30, 30, 34}},
    {'S', {180, 80, 110}, {255, 230, 240}, {90, 35, 55}},
};

// A button at its place, packed, with its words, in every look.
struct TButton {
    std::string name;  // Shift-JIS
    std::string words; // UTF-8
    int32_t x, y, width, height;
    int32_t size = 18;
};

void AddButton(TMbfWriter& bank, TLettering& letters, const TButton& b) {
    for (const TLook& look : kLooks) {
        TCanvas c(b.width, b.height);
        c.Box(0, 0, b.width, b.height, look.face);
        c.Frame(0, 0, b.width, b.height, 2, look.rim);
        c.Text(letters, b.words, {6, 1, b.width - 12, b.height - 2},
               {.Size = b.size, .Ink = look.rim, .Edge = TEdge::Shadow, .EdgeColour = look.shadow});
        bank.Add(std::string(1, look.role) + "_" + b.name, WriteBc(c.PictureAt(b.x, b.y)));
    }
}

// The room's backdrop over the whole screen: a plain field with a band
// across its top that names the room.
TCanvas Backdrop(TLettering& letters, TColor field, TColor band, const char* room) {
    TCanvas c(kScreenWidth, kScreenHeight);
    c.Box(0, 0, kScreenWidth, kScreenHeight, field);
    c.Box(0, 0, kScreenWidth, 20, band);
    c.Text(letters, room, {16, 0, 400, 20}, {.Size = 15, .Ink = field, .Align = TAlign::Left});
    return c;
}

const std::string kBack = Utf8ToSjis("戻る");

// Back to the title, the music room, the scene replay, the gallery.
std::vector<uint8_t> OptionMenu(TLettering& letters) {
    TMbfWriter bank;
    TCanvas backdrop = Backdrop(letters, {20, 25, 45}, {120, 110, 200}, "");
    backdrop.Text(letters, "おまけ", {200, 80, 400, 70},
                  {.Size = 40,
                   .Ink = {240, 235, 255},
                   .Edge = TEdge::Outline,
                   .EdgeColour = {80, 70, 150},
                   .Face = TTypeface::Mincho});
    bank.SetBase(WriteBc(backdrop.Picture()));
    const char* const items[][2] = {{"back", "タイトルへ"},
                                    {"music", "音楽鑑賞"},
                                    {"scenes", "回想シーン"},
                                    {"gallery", "CGギャラリー"}};
    for (int i = 0; i < 4; ++i)
        AddButton(bank, letters, {items[i][0], items[i][1], 300, 180 + i * 60, 200, 40});
    return bank.Build();
}

std::string TwoDigits(int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return digits;
}

// The music room's tracks by number: the title's theme, then the phrases
// made below.
const char* const kTrackTitles[] = {
    "星祭りの約束", "いつもの朝",   "放課後の教室",   "屋上の風",     "図書室の午後",
    "帰り道",       "夕焼け雲",     "ことねのテーマ", "みおのテーマ", "笹の葉さらさら",
    "願いごと",     "夜祭り",       "打ち上げ花火",   "天の川",       "流れ星",
    "すれ違い",     "ふたりの約束", "七夕の夜",       "また明日",
};

// Nineteen track buttons in rows of five, each with its number and title,
// then stop and back; the playing track's part names it at the foot of the
// screen.
std::vector<uint8_t> MusicRoom(TLettering& letters) {
    TMbfWriter bank;
    bank.SetBase(
        WriteBc(Backdrop(letters, {15, 35, 35}, {90, 200, 180}, "おまけ ― 音楽鑑賞").Picture()));
    for (int track = 1; track <= 19; ++track) {
        const int i = track - 1;
        AddButton(bank, letters,
                  {TwoDigits(track), TwoDigits(track) + " " + kTrackTitles[i], 40 + (i % 5) * 150,
                   100 + (i / 5) * 60, 130, 40, 14});
    }
    AddButton(bank, letters, {"STOP", "停止", 300, 420, 140, 40});
    AddButton(bank, letters, {kBack, "戻る", 480, 420, 140, 40});
    for (int track = 1; track <= 19; ++track) {
        TCanvas c(480, 28);
        c.Box(0, 0, 480, 28, {25, 60, 60});
        c.Frame(0, 0, 480, 28, 1, {90, 200, 180});
        c.Text(letters,
               std::string("♪ 再生中：") + TwoDigits(track) + "　" + kTrackTitles[track - 1],
               {10, 0, 460, 28},
               {.Size = 16,
                .Ink = {230, 210, 120},
                .Edge = TEdge::Shadow,
                .EdgeColour = {5, 15, 15},
                .Align = TAlign::Left});
        bank.Add("P_" + TwoDigits(track), WriteBc(c.PictureAt(40, 520)));
    }
    return bank.Build();
}

// The three scenes the game's recollections open, by their titles, and
// back.
std::vector<uint8_t> SceneList(TLettering& letters) {
    TMbfWriter bank;
    bank.SetBase(
        WriteBc(Backdrop(letters, {40, 20, 30}, {220, 120, 150}, "おまけ ― 回想シーン").Picture()));
    const char* const scenes[][2] = {
        {"回想４", "丘の上の思い出"}, {"回想５", "夕暮れの帰り道"}, {"回想６", "星空の下で"}};
    for (int i = 0; i < 3; ++i)
        AddButton(bank, letters,
                  {Utf8ToSjis(scenes[i][0]), scenes[i][1], 280, 160 + i * 70, 240, 50, 20});
    AddButton(bank, letters, {kBack, "戻る", 620, 520, 140, 40});
    return bank.Build();
}

// A gallery page: the group buttons, the group's page buttons, back, and the
// page's entries as thumbnails of their first pictures. The entries use
// every naming form: a prefix from '-' (a heroine's pictures), one without a
// 'C' and one that is a whole name.
struct TGalleryEntry {
    const char* name;
    const char* firstPicture; // in "EV\"
};
struct TGalleryPage {
    const char* bank;
    int group;
    int pages; // of the group
    std::vector<TGalleryEntry> entries;
};

// The story's own event pictures are entries too, under their whole names.
const TGalleryPage kGalleryPages[] = {
    {"cgmode11.mbf",
     1,
     1,
     {{"-01,a,b", "CG-KOTONE-01a"},
      {"05,a", "CG-05a"},
      {"CX05,a", "CX05a"},
      {"CG-TANABATA01,a", "CG-TANABATA01a"},
      {"CG-KOTONE01,a", "CG-KOTONE01a"}}},
    {"cgmode21.mbf", 2, 2, {{"-02,a", "CG-KOTONE-02a"}, {"CG-MIO01,a", "CG-MIO01a"}}},
    {"cgmode22.mbf", 2, 2, {{"12,a,b", "CG-12a"}}},
    {"cgmode31.mbf", 3, 3, {{"CG-31,a", "CG-31a"}, {"CG-ALL01,a", "CG-ALL01a"}}},
    {"cgmode32.mbf", 3, 3, {{"32,a", "CG-32a"}}},
    {"cgmode33.mbf", 3, 3, {{"CS33,a,b", "CS33a"}}},
};

TPicture DrawEventPicture(std::string_view name);

// An entry's button: the picture a quarter of its size in a rim of the
// look; one not open yet shows only marks of a picture to come.
void AddEntry(TMbfWriter& bank, TLettering& letters, const TGalleryEntry& entry, int32_t x,
              int32_t y) {
    constexpr int32_t kWidth = kScreenWidth / 4, kHeight = kScreenHeight / 4;
    const TPicture picture = DrawEventPicture(entry.firstPicture);
    for (const TLook& look : kLooks) {
        TCanvas c(kWidth, kHeight);
        if (look.role == 'D') {
            c.Box(0, 0, kWidth, kHeight, look.face);
            c.Text(letters, "？？？", {0, 0, kWidth, kHeight},
                   {.Size = 28, .Ink = look.rim, .Edge = TEdge::Shadow, .EdgeColour = look.shadow});
        } else {
            c.Shrunk(picture, 4);
        }
        c.Frame(0, 0, kWidth, kHeight, look.role == 'N' ? 2 : 4, look.rim);
        bank.Add(std::string(1, look.role) + "_" + entry.name, WriteBc(c.PictureAt(x, y)));
    }
}

std::vector<uint8_t> GalleryPage(TLettering& letters, const TGalleryPage& page) {
    TMbfWriter bank;
    bank.SetBase(WriteBc(
        Backdrop(letters, {25, 30, 20}, {170, 200, 110}, "おまけ ― CGギャラリー").Picture()));
    const char* const groups[] = {"ことね", "みお", "その他"};
    for (int g = 1; g <= 3; ++g)
        AddButton(bank, letters,
                  {"Y" + std::to_string(g), groups[g - 1], 40 + (g - 1) * 120, 40, 100, 36});
    for (int p = 1; p <= page.pages; ++p)
        AddButton(bank, letters,
                  {"PAGE" + std::to_string(p), "ページ " + std::to_string(p), 440 + (p - 1) * 110,
                   40, 90, 36, 16});
    AddButton(bank, letters, {kBack, "戻る", 620, 530, 140, 40});
    for (size_t i = 0; i < page.entries.size(); ++i)
        AddEntry(bank, letters, page.entries[i], 60 + static_cast<int32_t>(i % 3) * 240,
                 120 + static_cast<int32_t>(i / 3) * 180);
    return bank.Build();
}

// The pictures the entries hold, each a sky of its own colours with a sun
// at a place of its own.
const char* const kEventPictures[] = {
    "CG-KOTONE-01a", "CG-KOTONE-01b", "CG-05a", "CX05a", "CG-KOTONE-02a", "CG-12a",
    "CG-12b",        "CG-31a",        "CG-32a", "CS33a", "CS33b",
};

TPicture DrawEvent(int n) {
    TCanvas c(kScreenWidth, kScreenHeight);
    const auto shade = [n](int base, int step) {
        return static_cast<uint8_t>((base + n * step) % 256);
    };
    c.VerticalGradient({shade(40, 37), shade(60, 53), shade(120, 29)},
                       {shade(200, 17), shade(150, 41), shade(90, 61)});
    c.Disc(120 + (n * 97) % 560, 120 + (n * 61) % 300, 70, {250, 240, 210});
    return c.Picture();
}

// A picture of "EV\" by its name: one of those above, or one of the story's.
TPicture DrawEventPicture(std::string_view name) {
    for (int n = 0; n < static_cast<int>(std::size(kEventPictures)); ++n)
        if (name == kEventPictures[n])
            return DrawEvent(n);
    return DrawDemoStoryPicture("EV\\" + std::string(name));
}

// Short phrases of three notes a track, each from a step of its own.
void AddTracks(TMzsWriter& music) {
    constexpr int kRate = 22050;
    for (int track = 2; track <= 19; ++track) {
        TPcmData pcm = MakeSilence(0, kRate);
        for (int note = 0; note < 3; ++note) {
            const int semitones = (track * 2 + note * (track % 5 + 2)) % 24 - 12;
            pcm =
                Concat(pcm, MakeTone(440.0 * std::pow(2.0, semitones / 12.0), 250, kRate, 1, 0.3f));
        }
        music.AddTrack(track, BuildOggVorbis(pcm), 0);
    }
}

} // namespace

void AddDemoExtras(TArcWriter& pictureArchive, TArcWriter& systemArchive, TMzsWriter& music,
                   TLettering& letters) {
    systemArchive.Add("DATA\\option.mbf", OptionMenu(letters));
    systemArchive.Add("DATA\\bgmmode.mbf", MusicRoom(letters));
    systemArchive.Add("DATA\\eventmode.mbf", SceneList(letters));
    for (const TGalleryPage& page : kGalleryPages)
        systemArchive.Add(std::string("DATA\\") + page.bank, GalleryPage(letters, page));
    int n = 0;
    for (const char* name : kEventPictures)
        pictureArchive.Add(std::string("EV\\") + name, WriteJpeg(DrawEvent(n++), {.Quality = 85}));
    AddTracks(music);
}
