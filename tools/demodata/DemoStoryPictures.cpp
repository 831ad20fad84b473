// The story's pictures: the places (JPEG, full screen; the starry sky taller
// for the picture move), the two heroines as figures and faces (32-bit with
// alpha, packed, at their places on the screen), the event pictures the
// gallery shows, and the grey rule of the rule wipes (packed, since the
// game reads the effect layer's picture only as a bitmap).
#include "tools/demodata/DemoStory.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/MbfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kW = 800;
constexpr int32_t kH = 600;

// ---- The heroines

struct TLook {
    TColor hair, skin, dress, collar, accent;
    bool twinTails;
};
// Kotone: brown hair down to her shoulders, the navy school uniform, a red
// ribbon. Mio: black twin tails, an orange summer dress, a yellow clip.
constexpr TLook kKotone = {{96, 56, 34},    {255, 226, 206}, {40, 52, 112},
                           {240, 242, 250}, {214, 40, 60},   false};
constexpr TLook kMio = {{34, 28, 40},    {252, 222, 202}, {236, 140, 58},
                        {252, 240, 214}, {250, 206, 40},  true};

// Rows of boxes widening from topWidth to bottomWidth: a skirt or a body.
void Trapezoid(TCanvas& c, int32_t cx, int32_t top, int32_t height, int32_t topWidth,
               int32_t bottomWidth, TColor color, uint8_t alpha = 255) {
    for (int32_t y = 0; y < height; ++y) {
        const int32_t w = topWidth + (bottomWidth - topWidth) * y / std::max(height - 1, 1);
        c.Box(cx - w / 2, top + y, w, 1, color, alpha);
    }
}

// A head of radius r centred at (cx, cy), looking at the viewer.
void DrawHead(TCanvas& c, int32_t cx, int32_t cy, int32_t r, const TLook& l) {
    if (l.twinTails) {
        c.Disc(cx - r * 13 / 10, cy + r / 3, r / 2, l.hair);
        c.Disc(cx + r * 13 / 10, cy + r / 3, r / 2, l.hair);
        c.Disc(cx - r * 14 / 10, cy + r, r * 2 / 5, l.hair);
        c.Disc(cx + r * 14 / 10, cy + r, r * 2 / 5, l.hair);
    } else {
        c.Box(cx - r * 11 / 10, cy, r * 22 / 10, r * 13 / 10, l.hair);
    }
    c.Disc(cx, cy - r / 10, r * 11 / 10, l.hair);
    c.Disc(cx, cy + r / 8, r * 9 / 10, l.skin);
    for (int i = -3; i <= 3; ++i) // the fringe
        c.Disc(cx + i * r / 4, cy - r * 7 / 10, r / 3, l.hair);
    const TColor eye = {50, 40, 70};
    for (int side : {-1, 1}) {
        c.Disc(cx + side * r * 2 / 5, cy + r / 5, r / 7, eye);
        c.Disc(cx + side * r * 2 / 5 - r / 20, cy + r / 7, std::max(r / 20, 1), {255, 255, 255});
        c.Disc(cx + side * r * 3 / 5, cy + r / 2, r / 7, {250, 140, 150}, 90); // cheeks
    }
    c.Box(cx - r / 7, cy + r * 11 / 20, r * 2 / 7, std::max(r / 18, 1), {200, 90, 96});
    c.Disc(cx + r * 3 / 4, cy - r * 3 / 4, r / 5, l.accent); // ribbon or clip
    c.Disc(cx + r * 19 / 20, cy - r * 3 / 5, r / 6, l.accent);
}

// A whole figure whose head is centred at (cx, top + r).
void DrawFigure(TCanvas& c, int32_t cx, int32_t top, int32_t r, const TLook& l) {
    const int32_t neck = top + r * 2;
    c.Box(cx - r / 5, neck - r / 5, r * 2 / 5, r / 2, l.skin);
    Trapezoid(c, cx, neck + r / 5, r * 2, r * 6 / 5, r * 8 / 5, l.dress);       // body
    Trapezoid(c, cx, neck + r / 5, r * 2 / 3, r * 6 / 5, r / 3, l.collar);      // collar
    Trapezoid(c, cx, neck + r * 11 / 5, r * 2, r * 8 / 5, r * 14 / 5, l.dress); // skirt
    c.Disc(cx, neck + r * 4 / 5, r / 4, l.accent);
    for (int side : {-1, 1}) {
        c.Box(cx + side * r * 4 / 5 - r / 5, neck + r / 3, r * 2 / 5, r * 2, l.dress);
        c.Disc(cx + side * r * 4 / 5, neck + r * 5 / 2, r / 5, l.skin);
        c.Box(cx + side * r / 3 - r / 7, neck + r * 21 / 5, r * 2 / 7, r * 3 / 2, l.skin);
    }
    DrawHead(c, cx, top + r, r, l);
}

TPicture Placed(TPicture p, int32_t x, int32_t y) {
    p.X = static_cast<int16_t>(x);
    p.Y = static_cast<int16_t>(y);
    return p;
}

// Standing on the bottom edge: Kotone left of the middle, Mio right.
TPicture DrawKotone() {
    TCanvas c(260, 480, 32);
    DrawFigure(c, 130, 10, 62, kKotone);
    return Placed(c.Picture(), 150, 120);
}
TPicture DrawMio() {
    TCanvas c(260, 480, 32);
    DrawFigure(c, 130, 14, 60, kMio);
    return Placed(c.Picture(), 400, 120);
}

// Faces, drawn over the scene above the speaker's plate: the game takes a
// face away by putting the scene back under it, so it must not stand on the
// window.
TPicture DrawFace(const TLook& look) {
    TCanvas c(120, 120, 32);
    c.Box(4, 4, 112, 112, {230, 236, 250}, 150);
    DrawHead(c, 60, 56, 40, look);
    c.Frame(0, 0, 120, 120, 2, {200, 210, 240});
    return Placed(c.Picture(), 12, 298);
}
TPicture DrawKotoneFace() {
    return DrawFace(kKotone);
}
TPicture DrawMioFace() {
    return DrawFace(kMio);
}

// ---- Places

void Stars(TCanvas& c, int count, int32_t height, uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const auto x = static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(c.Picture().Width));
        seed = seed * 1103515245u + 12345u;
        const auto y = static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(height));
        const auto glow = static_cast<uint8_t>(140 + (seed >> 4) % 116);
        c.Dot(x, y, {255, 255, 235}, glow);
        if (i % 9 == 0)
            c.Disc(x, y, 2, {255, 250, 220}, 160);
    }
}

TPicture DrawClassroom() {
    TCanvas c(kW, kH);
    c.VerticalGradient({246, 236, 214}, {226, 212, 186});
    for (int i = 0; i < 3; ++i) { // windows on the left wall
        c.Box(30 + i * 90, 60, 76, 220, {150, 200, 245});
        c.Frame(30 + i * 90, 60, 76, 220, 4, {240, 240, 240});
        c.Box(30 + i * 90, 166, 76, 4, {240, 240, 240});
    }
    c.Box(330, 70, 420, 190, {46, 92, 64}); // the blackboard
    c.Frame(324, 64, 432, 202, 6, {130, 90, 50});
    c.Box(380, 120, 120, 3, {240, 240, 230});
    c.Box(380, 150, 200, 3, {240, 240, 230});
    c.Box(0, 430, kW, 170, {180, 130, 80}); // the floor and the desks
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i) {
            const int32_t x = 40 + i * 160 + row * 40, y = 380 + row * 110;
            c.Box(x, y, 110, 16, {200, 160, 110});
            c.Box(x + 10, y + 16, 8, 60, {120, 120, 130});
            c.Box(x + 92, y + 16, 8, 60, {120, 120, 130});
        }
    return c.Picture();
}

TPicture DrawRooftop() {
    TCanvas c(kW, kH);
    c.VerticalGradient({60, 120, 215}, {180, 215, 250});
    c.Disc(180, 120, 50, {250, 252, 255});
    c.Disc(240, 110, 60, {250, 252, 255});
    c.Disc(620, 180, 40, {250, 252, 255});
    c.Box(0, 460, kW, 140, {170, 170, 175});
    for (int32_t x = 0; x < kW; x += 24) // the fence
        c.Box(x, 330, 4, 130, {90, 110, 100});
    c.Box(0, 330, kW, 5, {90, 110, 100});
    c.Box(0, 400, kW, 4, {90, 110, 100});
    return c.Picture();
}

TPicture DrawLibrary() {
    TCanvas c(kW, kH);
    c.VerticalGradient({120, 80, 50}, {80, 50, 30});
    uint32_t seed = 7;
    for (int shelf = 0; shelf < 4; ++shelf) {
        const int32_t y = 40 + shelf * 120;
        c.Box(20, y + 96, 760, 10, {60, 36, 20});
        for (int32_t x = 30; x < 770;) {
            seed = seed * 1103515245u + 12345u;
            const int32_t w = 12 + static_cast<int32_t>((seed >> 10) % 14);
            const TColor book = {static_cast<uint8_t>(80 + (seed >> 3) % 150),
                                 static_cast<uint8_t>(40 + (seed >> 7) % 100),
                                 static_cast<uint8_t>(40 + (seed >> 13) % 120)};
            c.Box(x, y + 20 + static_cast<int32_t>((seed >> 17) % 16), w, 76, book);
            x += w + 2;
        }
    }
    return c.Picture();
}

void DrawSunsetScene(TCanvas& c) {
    c.VerticalGradient({120, 70, 140}, {250, 170, 90});
    c.Disc(560, 400, 70, {255, 220, 140});
    const int32_t houses[][3] = {{0, 330, 120},  {130, 360, 100}, {240, 310, 140},
                                 {420, 350, 90}, {520, 300, 130}, {660, 340, 140}};
    for (const auto& h : houses)
        c.Box(h[0], h[1], h[2] - 8, kH - h[1], {60, 40, 70});
    c.Box(0, 480, kW, 120, {90, 70, 90});
    c.Box(720, 160, 8, 320, {50, 30, 50}); // a pole and its wire
    c.Box(0, 190, kW, 2, {50, 30, 50});
}
TPicture DrawSunset() {
    TCanvas c(kW, kH);
    DrawSunsetScene(c);
    return c.Picture();
}

void DrawNightHillScene(TCanvas& c) {
    c.VerticalGradient({6, 10, 40}, {40, 50, 110});
    Stars(c, 220, 420, 11);
    c.Disc(400, 1400, 960, {24, 52, 40});
    c.Box(600, 380, 10, 80, {30, 24, 20}); // a lone tree
    c.Disc(605, 360, 44, {20, 44, 32});
}
TPicture DrawNightHill() {
    TCanvas c(kW, kH);
    DrawNightHillScene(c);
    return c.Picture();
}

// Taller than the screen: the picture move pans from the milky way down to
// the hill.
TPicture DrawStarrySky() {
    TCanvas c(kW, 900);
    c.VerticalGradient({2, 4, 24}, {40, 50, 110});
    for (int i = 0; i < 40; ++i) // the milky way
        c.Disc(60 + i * 18, 120 + i * 9 + (i % 3) * 12, 40, {150, 150, 210}, 24);
    Stars(c, 420, 760, 23);
    c.Disc(400, 1700, 960, {24, 52, 40});
    return c.Picture();
}

void DrawFestivalScene(TCanvas& c) {
    c.VerticalGradient({10, 8, 40}, {60, 30, 70});
    Stars(c, 60, 250, 31);
    c.Box(0, 150, kW, 2, {40, 30, 30});
    for (int32_t x = 20; x < kW; x += 60) { // lanterns with their glow
        c.Disc(x, 176, 28, {255, 120, 60}, 60);
        c.Disc(x, 176, 16, {230, 50, 40});
        c.Box(x - 12, 174, 24, 3, {120, 20, 20});
    }
    for (int i = 0; i < 4; ++i) { // the stalls
        const int32_t x = 10 + i * 200;
        c.Box(x, 330, 180, 150, {110, 70, 40});
        for (int s = 0; s < 6; ++s)
            c.Box(x + s * 30, 300, 30, 40, s % 2 ? TColor{250, 250, 250} : TColor{220, 40, 60});
        c.Box(x + 20, 370, 140, 60, {250, 200, 120});
    }
    c.Box(0, 480, kW, 120, {50, 40, 50});
}
TPicture DrawFestival() {
    TCanvas c(kW, kH);
    DrawFestivalScene(c);
    return c.Picture();
}

// ---- Event pictures: the scenes the gallery keeps

void Firework(TCanvas& c, int32_t cx, int32_t cy, int32_t r, TColor color) {
    for (int ring = 1; ring <= 3; ++ring)
        for (int i = 0; i < 24; ++i) {
            const double a = i * 6.2831853 / 24;
            const auto x = static_cast<int32_t>(cx + r * ring / 3 * std::cos(a));
            const auto y = static_cast<int32_t>(cy + r * ring / 3 * std::sin(a));
            c.Disc(x, y, 3 + ring, color, static_cast<uint8_t>(90 + ring * 50));
        }
}

// The festival's bamboo, centred at x, with wishes hung on its branches.
void Bamboo(TCanvas& c, int32_t x) {
    c.Box(x - 6, 20, 14, 580, {60, 120, 50});
    for (int i = 0; i < 7; ++i) {
        const int32_t y = 60 + i * 60, w = 120 + i * 20;
        c.Box(x - w / 2, y, w, 6, {70, 140, 60});
        const TColor paper[] = {{230, 60, 70}, {60, 110, 230}, {250, 220, 80}, {120, 200, 120}};
        c.Box(x - w / 2 + 10, y + 6, 16, 50, paper[i % 4]);
        c.Box(x + w / 2 - 26, y + 6, 16, 50, paper[(i + 1) % 4]);
    }
}

// The bamboo at the back of the classroom, where the wish papers wait.
TPicture DrawBambooInClass() {
    TCanvas c(kW, kH);
    c.VerticalGradient({246, 236, 214}, {226, 212, 186});
    c.Box(0, 470, kW, 130, {180, 130, 80});
    c.Box(60, 60, 180, 120, {200, 170, 120}); // a notice board
    c.Frame(60, 60, 180, 120, 5, {130, 90, 50});
    Bamboo(c, 400);
    c.Box(230, 360, 340, 20, {200, 160, 110}); // the desk the papers lie on
    return c.Picture();
}

// The bamboo with the wishes hung on it, and both heroines at sunset.
TPicture DrawTanabata() {
    TCanvas c(kW, kH);
    DrawSunsetScene(c);
    Bamboo(c, 396);
    DrawFigure(c, 220, 150, 62, kKotone);
    DrawFigure(c, 580, 154, 60, kMio);
    return c.Picture();
}

// Kotone on the hill under a shooting star.
TPicture DrawKotoneEvent() {
    TCanvas c(kW, kH);
    DrawNightHillScene(c);
    for (int i = 0; i < 60; ++i)
        c.Disc(620 - i * 6, 60 + i * 2, 4 - i / 20, {255, 250, 220},
               static_cast<uint8_t>(250 - i * 4));
    DrawFigure(c, 360, 80, 90, kKotone);
    return c.Picture();
}

// Mio at the festival with fireworks over the stalls.
TPicture DrawMioEvent() {
    TCanvas c(kW, kH);
    DrawFestivalScene(c);
    Firework(c, 200, 110, 90, {255, 120, 160});
    Firework(c, 600, 90, 110, {120, 220, 255});
    DrawFigure(c, 420, 90, 90, kMio);
    return c.Picture();
}

// The grand ending: both heroines under the milky way.
TPicture DrawTogetherEvent() {
    TCanvas c(kW, kH);
    DrawNightHillScene(c);
    for (int i = 0; i < 40; ++i)
        c.Disc(40 + i * 20, 60 + i * 6, 44, {160, 160, 220}, 22);
    DrawFigure(c, 260, 130, 70, kKotone);
    DrawFigure(c, 540, 134, 68, kMio);
    return c.Picture();
}

// The rule of the rule wipes: dark at the top left, light at the bottom
// right, with a ripple so that the edge is not straight.
TPicture DrawRule() {
    TCanvas c(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const int32_t v = (x * 160 / kW + y * 95 / kH) + ((x / 20 + y / 20) % 2) * 8;
            const auto g = static_cast<uint8_t>(std::min(v, 255));
            c.Dot(x, y, {g, g, g});
        }
    return c.Picture();
}

// ---- The parts bank: a shooting star revealed strip by strip over the
// hill's sky (a piece of the same scene above Kotone's figure, so its edges
// do not show) and a sparkle drawn with its alpha and erased again.

TPicture Crop(const TPicture& from, int32_t x, int32_t y, int32_t width, int32_t height) {
    TCanvas c(width, height);
    TPicture p = c.Picture();
    const int32_t bpp = from.BytesPerPixel();
    for (int32_t j = 0; j < height; ++j)
        std::copy_n(from.Pixel(x, y + j), width * bpp, p.Pixel(0, j));
    return Placed(std::move(p), x, y);
}

TPicture DrawShootingStar() {
    TCanvas c(kW, kH);
    DrawNightHillScene(c);
    for (int i = 0; i < 120; ++i)
        c.Disc(60 + i * 6, 16 + i * 2 / 3, 2 - i / 60, {255, 250, 220},
               static_cast<uint8_t>(std::min(40 + i * 2, 255)));
    return Crop(c.Picture(), 0, 0, kW, 116);
}

TPicture DrawSparkle() {
    TCanvas c(160, 160, 32);
    c.Disc(80, 80, 60, {255, 250, 200}, 50);
    c.Box(78, 4, 4, 152, {255, 255, 230}, 220);
    c.Box(4, 78, 152, 4, {255, 255, 230}, 220);
    c.Disc(80, 80, 14, {255, 255, 255});
    return Placed(c.Picture(), 540, 40);
}

enum class TStore { Jpeg, Packed };

struct TStoryPicture {
    const char* entry; // UTF-8
    TStore store;
    TPicture (*draw)();
};

const TStoryPicture kStoryPictures[] = {
    {"BG\\教室", TStore::Jpeg, DrawClassroom},
    {"BG\\屋上", TStore::Jpeg, DrawRooftop},
    {"BG\\図書室", TStore::Jpeg, DrawLibrary},
    {"BG\\夕焼け", TStore::Jpeg, DrawSunset},
    {"BG\\丘", TStore::Jpeg, DrawNightHill},
    {"BG\\星空", TStore::Jpeg, DrawStarrySky},
    {"BG\\夜祭り", TStore::Jpeg, DrawFestival},
    {"BG\\笹", TStore::Jpeg, DrawBambooInClass},
    {"CH\\ことね", TStore::Packed, DrawKotone},
    {"CH\\みお", TStore::Packed, DrawMio},
    {"FACE\\ことね", TStore::Packed, DrawKotoneFace},
    {"FACE\\みお", TStore::Packed, DrawMioFace},
    {"EV\\CG-TANABATA01a", TStore::Jpeg, DrawTanabata},
    {"EV\\CG-KOTONE01a", TStore::Jpeg, DrawKotoneEvent},
    {"EV\\CG-MIO01a", TStore::Jpeg, DrawMioEvent},
    {"EV\\CG-ALL01a", TStore::Jpeg, DrawTogetherEvent},
    {"EFF\\rule", TStore::Packed, DrawRule},
};

} // namespace

void AddDemoStoryParts(TArcWriter& systemArchive) {
    TMbfWriter parts;
    parts.Add("nagare", WriteBc(DrawShootingStar()));
    parts.Add("kirari", WriteBc(DrawSparkle()));
    systemArchive.Add("DATA\\hoshi.mbf", parts.Build());
}

TPicture DrawDemoStoryPicture(std::string_view entry) {
    for (const TStoryPicture& p : kStoryPictures)
        if (entry == p.entry)
            return p.draw();
    return {};
}

void AddDemoStoryPictures(TArcWriter& pictureArchive) {
    for (const TStoryPicture& p : kStoryPictures) {
        const TPicture picture = p.draw();
        pictureArchive.Add(Utf8ToSjis(p.entry), p.store == TStore::Jpeg
                                                    ? WriteJpeg(picture, {.Quality = 85})
                                                    : WriteBc(picture));
    }
}
