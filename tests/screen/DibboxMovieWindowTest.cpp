/*
 * Checks that a movie frame is scaled over the whole client area of a real TGameWindow. The first
 * test reads the client pixels back under SDL; the second photographs an X server from a child
 * process. Each test movie has a first frame in one colour and later frames in another, so a check
 * can tell which frame is shown. For both movie kinds, UpdateMovie at a given fake time must paint
 * the corners and centre in the expected colour.
 */
#include "platform/ShiftJis.h"
#include "platform/Window.h"
#include "screen/Dibbox.h"
#include "support/FakeMovieAudio.h"
#include "support/InChild.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "tools/writers/MovieWriter.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kW = TGameWindow::kClientWidth;
constexpr int32_t kH = TGameWindow::kClientHeight;
constexpr uint32_t kFirst = 0x2080C0;  // the movie's first frame
constexpr uint32_t kSecond = 0xC06020; // and the rest

// The pixel is in B, G, R byte order while rgb is 0xRRGGBB, so the wanted bytes are taken from the
// low end first. Each channel may differ by at most 24.
bool Near(const uint8_t* bgr, uint32_t rgb) {
    const int want[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (bgr[i] - want[i] > 24 || want[i] - bgr[i] > 24)
            return false;
    return true;
}

// A movie of small frames: the first one colour, the others another.
std::string WriteTwoColourMovie(const TTempDir& dir,
                                TMovieRecipe::TKind kind = TMovieRecipe::TKind::RawVideo) {
    TMovieRecipe recipe;
    recipe.Kind = kind;
    recipe.Width = 32;
    recipe.Height = 24;
    recipe.Frames = 5;
    recipe.Colours = {kFirst, kSecond, kSecond, kSecond, kSecond};
    std::string path = dir.file(kind == TMovieRecipe::TKind::RawVideo ? "Movie.m1v" : "Movie.mpg");
    // An empty string signals that writing failed, and every caller asserts against it.
    return WriteMovieFile(path, recipe) ? Utf8ToSjis(path) : std::string();
}

// Both kinds of movie, the one with sound on a fake output, under SDL's
// dummy video driver.
TEST(DibboxMovieWindow, EachFrameCoversTheWholeClientArea) {
    TTempDir dir;
    TGameWindow window;
    ASSERT_TRUE(window.Create("Pomu", false)) << SDL_GetError();
    TFakeClock clock;
    auto audio = std::make_shared<TFakeMovieAudioState>();
    TDIBBox box;
    box.SetMovieSeams(&clock, [&] { return std::make_unique<TFakeMovieAudio>(clock, audio); });
    // Both corners of each edge and the centre must show the frame, so a scale that stops short of
    // any edge fails.
    const std::pair<int32_t, int32_t> places[] = {
        {0, 0}, {kW - 1, 0}, {kW / 2, kH / 2}, {0, kH - 1}, {kW - 1, kH - 1}};
    for (auto kind : {TMovieRecipe::TKind::RawVideo, TMovieRecipe::TKind::ProgramStream}) {
        std::string movie = WriteTwoColourMovie(dir, kind);
        ASSERT_FALSE(movie.empty());
        SCOPED_TRACE(movie);
        clock.now = 0;
        ASSERT_TRUE(box.InitDirectDraw(&window, kW, kH));
        ASSERT_TRUE(box.OpenMovie(movie));
        box.PlayMovie();
        std::vector<uint8_t> bgr;
        // At 0 ms the first frame shows; at 60 ms a later frame does.
        for (auto [ms, colour] : {std::pair<uint32_t, uint32_t>{0, kFirst}, {60, kSecond}}) {
            clock.now = ms;
            box.UpdateMovie();
            ASSERT_TRUE(window.ReadClient(bgr));
            for (auto [x, y] : places)
                EXPECT_TRUE(Near(&bgr[(size_t(y) * kW + x) * 3], colour))
                    << "at " << ms << " ms, pixel " << x << "," << y;
        }
        // Far past the last frame, one more update ends the movie and closes it.
        clock.now = 1000;
        box.UpdateMovie();
        EXPECT_EQ(box.MoviePlaying, 0);
        EXPECT_EQ(box.MovieOpen, 0);
    }
    EXPECT_EQ(audio->Made, 1);
    EXPECT_GT(audio->Queued, 0u);
}

// The real thing: a movie frame on an X server, photographed from outside.
TEST(DibboxMovieOnX, AFramesColourReachesTheScreen) {
    TTempDir dir;
    std::string movie = WriteTwoColourMovie(dir);
    ASSERT_FALSE(movie.empty());
    TXvfb x;
    if (!x.Running())
        GTEST_SKIP() << "no X server for the movie window test: " << x.Problem();
    // The lambda runs in a child process and returns a report. An empty report means success, and
    // anything else is the reason it failed.
    const std::string report = InChild([&]() -> std::string {
        TUseXDisplay use(x);
        TGameWindow window;
        if (!window.Create("Pomu", true))
            return std::string("no window on the X server: ") + SDL_GetError();
        TFakeClock clock;
        TDIBBox box;
        // An empty factory is passed for the audio.
        box.SetMovieSeams(&clock, {});
        if (!box.InitDirectDraw(&window, kW, kH) || !box.OpenMovie(movie))
            return "the movie did not open";
        box.PlayMovie();
        size_t covered = 0;
        // The server may show the window a little after it was asked to; the
        // clock stands still, so every step draws the first frame again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            box.UpdateMovie();
            if (!box.MoviePlaying)
                return "the movie ended early";
            TWindowEvent e;
            while (window.PollEvent(e)) {
            }
            TXvfb::TShot shot;
            if (!x.Screenshot(shot))
                return x.Problem();
            covered = 0;
            for (int32_t yy = 0; yy < shot.Height; ++yy)
                for (int32_t xx = 0; xx < shot.Width; ++xx) {
                    const uint8_t* p = shot.At(xx, yy);
                    // Screenshot pixels come in the reverse byte order, so they are flipped to B,
                    // G, R before comparing.
                    const uint8_t bgr[3] = {p[2], p[1], p[0]};
                    covered += Near(bgr, kFirst);
                }
            // The test passes once at least 95% of the kW x kH pixels match the first frame's
            // colour.
            if (covered >= size_t(kW) * kH * 95 / 100)
                return {};
        }
        return "the frame's colour covered " + std::to_string(covered) + " pixels of the screen";
    });
    EXPECT_EQ(report, "");
}

} // namespace
