// The story's banks in the system archive: the script menu of the places to
// go after school (a panel smaller than the screen, so the scene stays
// behind it), the two wish papers that are image buttons, and the fireworks
// over the festival as a TX0 frame animation.
#include "tools/demodata/DemoStory.h"

#include "platform/ShiftJis.h"
#include "tools/demodata/DemoCanvas.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Tx0Writer.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

// ---- The script menu: three places, each button with a small picture of
// it (the rooftop's fence, the library's books, the road home at sunset) and
// its name.
// Over the scene the menu draws its pictures with their alpha, so they are
// 32-bit; a 24-bit one would not be drawn.

enum class TPlace { Rooftop, Library, RoadHome };

void DrawPlaceMark(TCanvas& c, TPlace place, TColor ink) {
    switch (place) {
    case TPlace::Rooftop:
        for (int32_t x = 20; x <= 80; x += 12)
            c.Box(x, 14, 3, 30, ink);
        c.Box(16, 18, 70, 3, ink);
        break;
    case TPlace::Library:
        for (int i = 0; i < 5; ++i)
            c.Box(22 + i * 12, 14 + (i % 2) * 4, 9, 30 - (i % 2) * 4, ink);
        break;
    case TPlace::RoadHome:
        c.Disc(50, 30, 14, ink);
        c.Box(14, 40, 74, 4, ink);
        break;
    }
}

std::vector<uint8_t> PlaceButton(TLettering& letters, TPlace place, const char* name, int index,
                                 bool focused) {
    constexpr int32_t kWidth = 240, kHeight = 56;
    const TColor face = focused ? TColor{250, 214, 120} : TColor{250, 244, 230};
    const TColor ink = focused ? TColor{150, 60, 30} : TColor{90, 80, 120};
    TCanvas c(kWidth, kHeight, 32);
    c.Box(0, 0, kWidth, kHeight, face);
    c.Frame(0, 0, kWidth, kHeight, 3, ink);
    DrawPlaceMark(c, place, ink);
    c.Text(letters, name, {100, 2, 128, kHeight - 4}, {.Size = 24, .Ink = ink});
    return WriteBmp(c.PictureAt(280, 160 + index * 70));
}

std::vector<uint8_t> PlacesMenu(TLettering& letters) {
    TMbfWriter menu;
    TCanvas panel(300, 250, 32);
    panel.Box(0, 0, 300, 250, {50, 38, 90}, 225);
    panel.Frame(0, 0, 300, 250, 4, {250, 230, 180});
    menu.SetBase(WriteBmp(panel.PictureAt(250, 140)));
    const std::pair<const char*, TPlace> items[] = {
        {"屋上", TPlace::Rooftop}, {"図書室", TPlace::Library}, {"帰り道", TPlace::RoadHome}};
    int index = 0;
    for (const auto& [name, place] : items) {
        menu.Add(Utf8ToSjis(std::string("N_") + name),
                 PlaceButton(letters, place, name, index, false));
        menu.Add(Utf8ToSjis(std::string("F_") + name),
                 PlaceButton(letters, place, name, index, true));
        ++index;
    }
    return menu.Build();
}

// ---- The wish papers, still blank: a bank each, its image 0 the focused
// look, image 1 the normal one, both at the paper's place on the screen.

std::vector<uint8_t> WishPaper(int32_t x, TColor paper) {
    TMbfWriter bank;
    for (bool focused : {true, false}) {
        TCanvas c(80, 230);
        c.Box(0, 0, 80, 230, focused ? TColor{255, 250, 210} : TColor{30, 30, 50});
        c.Box(6, 6, 68, 218, paper);
        c.Disc(40, 22, 6, {250, 250, 250}); // the hole for its string; nothing written yet
        bank.Add(focused ? "F" : "N", WriteBmp(c.PictureAt(x, 130)));
    }
    return bank.Build();
}

// ---- The fireworks: 800 x 150 over the festival's sky. Pixels of index 255
// keep the scene, so each frame paints its sparks and paints the sky back
// where the frame before had sparks and this one has none.

constexpr int32_t kAnimWidth = 800;
constexpr int32_t kAnimHeight = 150;
constexpr int kSkyShades = 64; // indices 0-63: the sky's rows, as the festival draws it
constexpr uint8_t kSparkFirst = 100;
constexpr uint8_t kKeep = 255;

uint8_t SkyIndex(int32_t y) {
    return static_cast<uint8_t>(y * kSkyShades / kAnimHeight);
}

struct TBurst {
    int32_t cx, cy;
    int first;   // the frame it starts in
    uint8_t hue; // 0-3
};
constexpr TBurst kBursts[] = {{220, 70, 0, 0}, {580, 66, 3, 1}, {400, 80, 6, 2}};
constexpr int kFrames = 11;

// The sparks of a frame and their colours: each burst a ring that grows
// and darkens for five frames.
std::map<std::pair<int32_t, int32_t>, uint8_t> Sparks(int frame) {
    std::map<std::pair<int32_t, int32_t>, uint8_t> at;
    for (const TBurst& b : kBursts) {
        const int age = frame - b.first;
        if (age < 0 || age > 4)
            continue;
        const auto colour = static_cast<uint8_t>(kSparkFirst + b.hue * 8 + age);
        const int32_t r = 14 + age * 13;
        for (int i = 0; i < 20; ++i) {
            const double a = i * 6.2831853 / 20;
            const auto x = static_cast<int32_t>(b.cx + r * std::cos(a));
            const auto y = static_cast<int32_t>(b.cy + r * std::sin(a));
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx)
                    if (x + dx >= 0 && x + dx < kAnimWidth && y + dy >= 0 && y + dy < kAnimHeight &&
                        dx * dx + dy * dy <= 5)
                        at[{x + dx, y + dy}] = colour;
        }
    }
    return at;
}

std::vector<uint8_t> Fireworks() {
    TTx0Writer anim(kAnimWidth, kAnimHeight);
    for (int i = 0; i < kSkyShades; ++i) {
        // The festival's sky runs from (10, 8, 40) at the top to (60, 30, 70)
        // at row 599.
        const int32_t y = (i * kAnimHeight + kAnimHeight / 2) / kSkyShades;
        anim.Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(40 + 30 * y / 599),
                    static_cast<uint8_t>(8 + 22 * y / 599),
                    static_cast<uint8_t>(10 + 50 * y / 599));
    }
    const uint8_t hues[][3] = {{160, 120, 255}, {255, 220, 120}, {140, 255, 180}, {255, 255, 255}};
    for (int h = 0; h < 4; ++h)
        for (int age = 0; age < 5; ++age) {
            const int fade = 255 - age * 40;
            anim.Colour(static_cast<uint8_t>(kSparkFirst + h * 8 + age),
                        static_cast<uint8_t>(hues[h][0] * fade / 255),
                        static_cast<uint8_t>(hues[h][1] * fade / 255),
                        static_cast<uint8_t>(hues[h][2] * fade / 255));
        }
    std::map<std::pair<int32_t, int32_t>, uint8_t> before;
    for (int f = 0; f < kFrames; ++f) {
        TPicture frame = anim.Frame(kKeep);
        const auto now = Sparks(f);
        for (const auto& [at, colour] : before)
            if (!now.count(at))
                *frame.Pixel(at.first, at.second) = SkyIndex(at.second);
        for (const auto& [at, colour] : now)
            *frame.Pixel(at.first, at.second) = colour;
        anim.AddFrame(frame, 3);
        before = now;
    }
    return anim.Build();
}

} // namespace

void AddDemoStoryBanks(TArcWriter& systemArchive, TLettering& letters) {
    systemArchive.Add("DATA\\basho.mbf", PlacesMenu(letters));
    systemArchive.Add("DATA\\tanzaku_red.mbf", WishPaper(270, {230, 70, 80}));
    systemArchive.Add("DATA\\tanzaku_blue.mbf", WishPaper(450, {70, 120, 230}));
    systemArchive.Add("DATA\\hanabi.tx0", Fireworks());
}
