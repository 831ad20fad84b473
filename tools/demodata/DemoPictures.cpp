#include "tools/demodata/DemoPictures.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/JpegWriter.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// How a picture is stored: the picture archive holds JPEG and packed
// bitmaps, the system archive's window images packed bitmaps.
enum class TStore { Jpeg, Packed };

struct TDemoPicture {
    const char* entry; // UTF-8, "folder\name"
    TStore store;
    TPicture (*draw)();
};

// A starry night over a hill, with the moon and the story's name: behind
// the title menu.
TPicture DrawTitle(TLettering& letters) {
    TCanvas c(kScreenWidth, kScreenHeight);
    c.VerticalGradient({10, 16, 48}, {70, 40, 110});
    for (int i = 0; i < 90; ++i)
        c.Dot((i * 397) % kScreenWidth, (i * 211) % 380, {255, 255, 230});
    c.Disc(610, 140, 60, {250, 240, 200});
    c.Disc(585, 125, 58, {22, 21, 61}); // the sky at that height: a crescent
    c.Disc(400, 1500, 1040, {30, 60, 40});
    c.Text(letters, "星祭りの約束", {40, 90, 460, 80},
           {.Size = 64,
            .Ink = {255, 246, 214},
            .Edge = TEdge::Outline,
            .EdgeColour = {60, 40, 110},
            .Face = TTypeface::Mincho});
    return c.Picture();
}

// A day sky with clouds: the title scenario's background.
TPicture DrawSky() {
    TCanvas c(kScreenWidth, kScreenHeight);
    c.VerticalGradient({70, 130, 220}, {190, 220, 250});
    const int32_t clouds[][3] = {{150, 160, 50}, {215, 150, 60}, {280, 170, 45},
                                 {560, 260, 40}, {620, 250, 55}, {680, 270, 38}};
    for (const auto& cloud : clouds)
        c.Disc(cloud[0], cloud[1], cloud[2], {245, 248, 255});
    c.Box(0, 520, kScreenWidth, 80, {90, 150, 80});
    return c.Picture();
}

// The game's message window, which the built-in layout "イベント" puts at
// (1, 460) with its text 36 pixels in and 46 down. The game draws window
// images with their alpha (a picture without one is not drawn at all), so
// the window's face lets the scene show through.
TPicture DrawMessageWindow() {
    TCanvas c(798, 138, 32);
    c.Box(0, 0, 798, 138, {20, 30, 70}, 200);
    c.Frame(0, 0, 798, 138, 3, {200, 210, 240});
    c.Frame(6, 6, 786, 126, 1, {90, 110, 170});
    return c.Picture();
}

// A frame of the given size and colours: the speaker's plate and the two
// looks of a text choice.
TPicture DrawPlate(int32_t width, int32_t height, TColor face, TColor rim) {
    TCanvas c(width, height, 32);
    c.Box(0, 0, width, height, face, 220);
    c.Frame(0, 0, width, height, 2, rim);
    return c.Picture();
}
// The speaker's plate stands at (23, 427) and ends above the message window
// at 460: the game takes the plate away by putting the scene back under it.
TPicture DrawNamePlate() {
    return DrawPlate(200, 32, {30, 40, 90}, {200, 210, 240});
}
TPicture DrawChoice() {
    return DrawPlate(560, 46, {40, 30, 80}, {180, 180, 220});
}
TPicture DrawFocusedChoice() {
    return DrawPlate(560, 46, {110, 80, 170}, {255, 240, 200});
}

const TDemoPicture kPictureArchive[] = {
    {"BG\\空", TStore::Jpeg, DrawSky},
};

const TDemoPicture kSystemArchive[] = {
    {"DATA\\MainWin.bmp", TStore::Packed, DrawMessageWindow},
    {"DATA\\NameWin.bmp", TStore::Packed, DrawNamePlate},
    {"DATA\\N_SEL.BMP", TStore::Packed, DrawChoice},
    {"DATA\\F_SEL.BMP", TStore::Packed, DrawFocusedChoice},
};

std::vector<uint8_t> Stored(const TDemoPicture& p) {
    TPicture picture = p.draw();
    return p.store == TStore::Jpeg ? WriteJpeg(picture, {.Quality = 85}) : WriteBc(picture);
}

} // namespace

void AddDemoPictures(TArcWriter& pictureArchive, TArcWriter& systemArchive, TLettering& letters) {
    pictureArchive.Add(Utf8ToSjis("SYS\\タイトル"), WriteJpeg(DrawTitle(letters), {.Quality = 85}));
    for (const TDemoPicture& p : kPictureArchive)
        pictureArchive.Add(Utf8ToSjis(p.entry), Stored(p));
    for (const TDemoPicture& p : kSystemArchive)
        systemArchive.Add(Utf8ToSjis(p.entry), Stored(p));
}
