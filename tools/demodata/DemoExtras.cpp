#include "tools/demodata/DemoExtras.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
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

// The looks of a button: the bank's image role and its colours.
struct TLook {
    char role;
    TColor face;
    TColor rim;
};
constexpr TLook kLooks[] = {
    {'N', {40, 50, 90}, {190, 200, 240}},
    {'F', {100, 90, 180}, {255, 250, 200}},
    {'D', {55, 55, 60}, {95, 95, 100}},
    {'S', {180, 80, 110}, {255, 230, 240}},
};

// A button at its place, packed, with `marks` small squares along its foot (the
// canvas draws no text), in every look.
struct TButton {
    std::string name; // Shift-JIS
    int32_t x, y, width, height;
    int marks;
};

std::vector<uint8_t> Placed(const TCanvas& canvas, int32_t x, int32_t y) {
    TPicture picture = canvas.Picture();
    picture.X = static_cast<int16_t>(x);
    picture.Y = static_cast<int16_t>(y);
    return WriteBc(picture);
}

void AddButton(TMbfWriter& bank, const TButton& b) {
    for (const TLook& look : kLooks) {
        TCanvas c(b.width, b.height);
        c.Box(0, 0, b.width, b.height, look.face);
        c.Frame(0, 0, b.width, b.height, 2, look.rim);
        for (int m = 0; m < b.marks; ++m)
            c.Box(6 + m * 6, b.height - 10, 4, 4, look.rim);
        bank.Add(std::string(1, look.role) + "_" + b.name, Placed(c, b.x, b.y));
    }
}

// The room's backdrop over the whole screen, packed: a plain field with a
// band across its top.
void SetBackdrop(TMbfWriter& bank, TColor field, TColor band) {
    TCanvas c(kScreenWidth, kScreenHeight);
    c.Box(0, 0, kScreenWidth, kScreenHeight, field);
    c.Box(0, 0, kScreenWidth, 20, band);
    bank.SetBase(WriteBc(c.Picture()));
}

const std::string kBack = Utf8ToSjis("戻る");

// Back to the title, the music room, the scene replay, the gallery.
std::vector<uint8_t> OptionMenu() {
    TMbfWriter bank;
    SetBackdrop(bank, {20, 25, 45}, {120, 110, 200});
    const char* const items[] = {"back", "music", "scenes", "gallery"};
    for (int i = 0; i < 4; ++i)
        AddButton(bank, {items[i], 300, 180 + i * 60, 200, 40, i + 1});
    return bank.Build();
}

std::string TwoDigits(int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return digits;
}

// Nineteen track buttons in rows of five, each with as many marks as its
// number, then stop and back; the playing track's part is a bar as long as
// its number at the foot of the screen.
std::vector<uint8_t> MusicRoom() {
    TMbfWriter bank;
    SetBackdrop(bank, {15, 35, 35}, {90, 200, 180});
    for (int track = 1; track <= 19; ++track) {
        const int i = track - 1;
        AddButton(bank, {TwoDigits(track), 40 + (i % 5) * 150, 100 + (i / 5) * 60, 130, 40, track});
    }
    AddButton(bank, {"STOP", 300, 420, 140, 40, 0});
    AddButton(bank, {kBack, 480, 420, 140, 40, 0});
    for (int track = 1; track <= 19; ++track) {
        TCanvas c(track * 30, 16);
        c.Box(0, 0, track * 30, 16, {230, 210, 120});
        bank.Add("P_" + TwoDigits(track), Placed(c, 40, 520));
    }
    return bank.Build();
}

// The three scenes the game's recollections open, and back.
std::vector<uint8_t> SceneList() {
    TMbfWriter bank;
    SetBackdrop(bank, {40, 20, 30}, {220, 120, 150});
    const char* const scenes[] = {"回想４", "回想５", "回想６"};
    for (int i = 0; i < 3; ++i)
        AddButton(bank, {Utf8ToSjis(scenes[i]), 280, 160 + i * 70, 240, 50, i + 1});
    AddButton(bank, {kBack, 620, 520, 140, 40, 0});
    return bank.Build();
}

// A gallery page: the group buttons, the group's page buttons, back, and the
// page's entries as thumbnails. The entries use every naming form: a prefix
// from '-' (a heroine's pictures), one without a 'C' and one that is a whole
// name.
struct TGalleryPage {
    const char* bank;
    int group;
    int pages; // of the group
    std::vector<const char*> entries;
};

// The story's own event pictures are entries too, under their whole names.
const TGalleryPage kGalleryPages[] = {
    {"cgmode11.mbf", 1, 1, {"-01,a,b", "05,a", "CX05,a", "CG-TANABATA01,a", "CG-KOTONE01,a"}},
    {"cgmode21.mbf", 2, 2, {"-02,a", "CG-MIO01,a"}},
    {"cgmode22.mbf", 2, 2, {"12,a,b"}},
    {"cgmode31.mbf", 3, 3, {"CG-31,a", "CG-ALL01,a"}},
    {"cgmode32.mbf", 3, 3, {"32,a"}},
    {"cgmode33.mbf", 3, 3, {"CS33,a,b"}},
};

std::vector<uint8_t> GalleryPage(const TGalleryPage& page) {
    TMbfWriter bank;
    SetBackdrop(bank, {25, 30, 20}, {170, 200, 110});
    for (int g = 1; g <= 3; ++g)
        AddButton(bank, {"Y" + std::to_string(g), 40 + (g - 1) * 120, 40, 100, 36, g});
    for (int p = 1; p <= page.pages; ++p)
        AddButton(bank, {"PAGE" + std::to_string(p), 440 + (p - 1) * 110, 40, 90, 36, p});
    AddButton(bank, {kBack, 620, 530, 140, 40, 0});
    for (size_t i = 0; i < page.entries.size(); ++i)
        AddButton(bank,
                  {page.entries[i], 60 + static_cast<int32_t>(i % 3) * 240,
                   120 + static_cast<int32_t>(i / 3) * 180, 200, 150, static_cast<int>(i) + 1});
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

void AddDemoExtras(TArcWriter& pictureArchive, TArcWriter& systemArchive, TMzsWriter& music) {
    systemArchive.Add("DATA\\option.mbf", OptionMenu());
    systemArchive.Add("DATA\\bgmmode.mbf", MusicRoom());
    systemArchive.Add("DATA\\eventmode.mbf", SceneList());
    for (const TGalleryPage& page : kGalleryPages)
        systemArchive.Add(std::string("DATA\\") + page.bank, GalleryPage(page));
    int n = 0;
    for (const char* name : kEventPictures)
        pictureArchive.Add(std::string("EV\\") + name, WriteJpeg(DrawEvent(n++), {.Quality = 85}));
    AddTracks(music);
}
