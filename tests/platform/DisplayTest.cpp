// The game window as the display and the cursor set: under SDL's dummy
// driver, and on private X servers of several sizes.
#include "platform/Window.h"
#include "support/InChild.h"
#include "support/PrintRect.h"
#include "support/Xvfb.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kW = TGameWindow::kClientWidth;
constexpr int32_t kH = TGameWindow::kClientHeight;

// The one window SDL has open (the game window's).
SDL_Window* OnlySdlWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}

TPoint WindowSize() {
    int w = 0, h = 0;
    if (SDL_Window* win = OnlySdlWindow())
        SDL_GetWindowSize(win, &w, &h);
    return {w, h};
}

TPoint WindowPosition() {
    int x = 0, y = 0;
    if (SDL_Window* win = OnlySdlWindow())
        SDL_GetWindowPosition(win, &x, &y);
    return {x, y};
}

std::vector<TWindowEvent> Drain(TGameWindow& window) {
    std::vector<TWindowEvent> out;
    TWindowEvent e;
    while (window.PollEvent(e))
        out.push_back(e);
    return out;
}

// Waits until the window has the size asked for (an X server takes a moment).
bool WaitForSize(TGameWindow& window, TPoint size) {
    for (int i = 0; i < 100 && WindowSize() != size; ++i) {
        SDL_Delay(20);
        Drain(window);
    }
    Drain(window);
    return WindowSize() == size;
}

// A left press at a place of the window, counted in the window's own
// pixels, as the system delivers it; the position it arrives with.
TPoint ClickAt(TGameWindow& window, TPoint at) {
    Drain(window);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(OnlySdlWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = at.X;
    e.button.y = at.Y;
    SDL_PushEvent(&e);
    for (const TWindowEvent& ev : Drain(window))
        if (ev.Type == TEventType::MouseDown)
            return {ev.X, ev.Y};
    return {-9999, -9999};
}

// The pointer moved to a place of the window: where the game sees it.
TPoint MoveTo(TGameWindow& window, TPoint at) {
    Drain(window);
    SDL_WarpMouseInWindow(OnlySdlWindow(), at.X, at.Y);
    TPoint seen{-9999, -9999};
    for (int i = 0; i < 50 && seen.X == -9999; ++i) {
        SDL_Delay(i ? 20 : 0);
        for (const TWindowEvent& ev : Drain(window))
            if (ev.Type == TEventType::MouseMove)
                seen = {ev.X, ev.Y};
    }
    return seen;
}

// Dark grey with a red mark in the top-left and a green one in the
// bottom-right corner, 40x30 each, bottom-up like the back buffer.
std::vector<uint8_t> MarkedPicture() {
    std::vector<uint8_t> bits(size_t(kW) * 3 * kH);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            uint8_t* p = &bits[size_t(kH - 1 - y) * kW * 3 + size_t(x) * 3];
            const bool red = x < 40 && y < 30;
            const bool green = x >= kW - 40 && y >= kH - 30;
            p[0] = red ? 130 : green ? 60 : 30;
            p[1] = red ? 20 : green ? 200 : 30;
            p[2] = red ? 250 : green ? 10 : 30;
        }
    return bits;
}

std::string Text(TPoint p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

// What ReadClient gives of the marked picture, "" when it is whole.
std::string ClientShowsThePicture(TGameWindow& window) {
    std::vector<uint8_t> bgr;
    if (!window.ReadClient(bgr))
        return "the client cannot be read";
    const std::vector<uint8_t> bits = MarkedPicture();
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (std::memcmp(&bgr[(size_t(y) * kW + x) * 3],
                            &bits[size_t(kH - 1 - y) * kW * 3 + size_t(x) * 3], 3) != 0)
                return "the client differs at " + Text({x, y});
    return {};
}

class DummyDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver's one display is 1024x768.
        ASSERT_EQ(window.DesktopSize(), (TPoint{1024, 768})) << "before the window";
        ASSERT_TRUE(window.Create("Pomu", true)) << SDL_GetError();
        const std::vector<uint8_t> bits = MarkedPicture();
        window.PutPixels(bits.data(), kW * 3, kW, kH, 3, {0, 0, kW, kH});
        Drain(window);
    }
    TGameWindow window;
};

TEST_F(DummyDisplay, FullScreenAndBackKeepsTheClientAndMapsTheMouse) {
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no input method";
    EXPECT_EQ(window.DesktopSize(), (TPoint{1024, 768}));

    ASSERT_TRUE(window.SetFullScreen());
    EXPECT_TRUE(window.IsFullScreen());
    EXPECT_TRUE(WaitForSize(window, {1024, 768}));
    // The game sees the mode it runs in, so an activation keeps full screen.
    EXPECT_EQ(window.DesktopSize(), (TPoint{800, 600}));
    EXPECT_EQ(window.ClientSize(), (TPoint{800, 600}));
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(ClickAt(window, {512, 384}), (TPoint{400, 300}));
    EXPECT_EQ(ClickAt(window, {1023, 767}), (TPoint{799, 599}));
    EXPECT_EQ(MoveTo(window, {512, 384}), (TPoint{400, 300}));
    EXPECT_EQ(ClientShowsThePicture(window), "");
    // A second switch is no switch.
    EXPECT_TRUE(window.SetFullScreen());

    window.RestoreDesktopMode();
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_EQ(window.DesktopSize(), (TPoint{1024, 768}));
    ASSERT_TRUE(window.SetWindowed());
    EXPECT_TRUE(WaitForSize(window, {800, 600}));
    EXPECT_EQ(WindowPosition(), (TPoint{112, 84})) << "centred";
    EXPECT_EQ(window.ClientSize(), (TPoint{800, 600}));
    EXPECT_EQ(ClickAt(window, {5, 6}), (TPoint{5, 6}));
    EXPECT_EQ(ClickAt(window, {799, 599}), (TPoint{799, 599}));
    EXPECT_EQ(ClientShowsThePicture(window), "");

    // Straight from full screen to a window.
    ASSERT_TRUE(window.SetFullScreen());
    ASSERT_TRUE(window.SetWindowed());
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_TRUE(WaitForSize(window, {800, 600}));
    EXPECT_EQ(window.DesktopSize(), (TPoint{1024, 768}));
}

TEST_F(DummyDisplay, DoubleClicksComeForTheLeftButtonOnly) {
    const struct {
        Uint8 button;
        int32_t expected;
        bool doubleClick;
    } cases[] = {
        {SDL_BUTTON_LEFT, mbLeft, true},
        {SDL_BUTTON_RIGHT, mbRight, false},
        {SDL_BUTTON_MIDDLE, mbMiddle, false},
    };
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = c.button;
        e.button.x = 7;
        e.button.y = 8;
        for (Uint8 clicks : {1, 2}) {
            e.button.clicks = clicks;
            SDL_PushEvent(&e);
        }
        const std::vector<TWindowEvent> got = Drain(window);
        std::vector<TEventType> types;
        for (const TWindowEvent& ev : got)
            types.push_back(ev.Type);
        std::vector<TEventType> want = {TEventType::MouseDown};
        if (c.doubleClick)
            want.push_back(TEventType::DoubleClick); // before the second press
        want.push_back(TEventType::MouseDown);
        ASSERT_EQ(types, want) << int(c.button);
        EXPECT_EQ(got.back().Button, c.expected);
        EXPECT_NE(got.back().Shift & ssDouble, 0u) << "the second press is marked double";
        EXPECT_EQ(got.front().Shift & ssDouble, 0u);
    }
}

TEST_F(DummyDisplay, CursorsWithoutCursorSupportAreRefusedQuietly) {
    // The dummy driver has no cursors: the picture is refused, and showing
    // any shape does nothing harmful.
    std::vector<uint8_t> bits(16 * 16 * 4, 0xFF);
    EXPECT_FALSE(window.SetGameCursor(bits.data(), 64, 16, 16, {0, 0}));
    for (TCursorShape s : {TCursorShape::Game, TCursorShape::Wait, TCursorShape::Arrow})
        window.ShowCursor(s);
}

TEST(DisplayWithoutWindow, RefusesEverySwitch) {
    TGameWindow window;
    EXPECT_FALSE(window.SetFullScreen());
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_FALSE(window.SetWindowed());
    window.RestoreDesktopMode();
    std::vector<uint8_t> bits(4 * 4 * 4, 0xFF);
    EXPECT_FALSE(window.SetGameCursor(bits.data(), 16, 4, 4, {0, 0}));
    window.ShowCursor(TCursorShape::Wait);
    // The desktop can be read before the window exists.
    EXPECT_EQ(window.DesktopSize(), (TPoint{1024, 768}));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "video is left as it was found";
}

// Checks a screenshot of the marked picture placed at `place`: the marks in
// its corners, grey inside, black around it when it does not fill the
// screen. "" when it is so.
std::string ScreenShows(TXvfb& x, const TRect& place) {
    TXvfb::TShot shot;
    std::string problem;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!x.Screenshot(shot))
            return x.Problem();
        auto is = [&](int32_t px, int32_t py, uint8_t r, uint8_t g, uint8_t b) {
            const uint8_t* p = shot.At(px, py);
            if (p[0] == r && p[1] == g && p[2] == b)
                return true;
            problem = "at " + Text({px, py}) + ": " + std::to_string(p[0]) + "," +
                      std::to_string(p[1]) + "," + std::to_string(p[2]);
            return false;
        };
        const int32_t cx = (place.Left + place.Right) / 2, cy = (place.Top + place.Bottom) / 2;
        bool ok = is(place.Left, place.Top, 250, 20, 130) &&
                  is(place.Right - 1, place.Bottom - 1, 10, 200, 60) && is(cx, cy, 30, 30, 30);
        if (ok && place.Left > 0)
            ok = is(place.Left - 1, cy, 0, 0, 0) && is(place.Right, cy, 0, 0, 0);
        if (ok && place.Top > 0)
            ok = is(cx, place.Top - 1, 0, 0, 0) && is(cx, place.Bottom, 0, 0, 0);
        if (ok)
            return {};
        SDL_Delay(50);
    }
    return "the screen is not as expected " + problem;
}

// The real thing on X servers of several shapes; one the picture does not
// fit refuses full screen.
TEST(DisplayOnX, FullScreenMapsInputAndComesBackToACentredWindow) {
    const struct {
        TPoint screen;
        TRect place; // of the picture in full screen; none when refused
    } cases[] = {
        {{1280, 720}, {160, 0, 1120, 720}},
        {{1280, 1024}, {0, 32, 1280, 992}},
        {{640, 480}, {}},
    };
    for (const auto& c : cases) {
        TXvfb x(c.screen.X, c.screen.Y);
        if (!x.Running())
            GTEST_SKIP() << "no X server for the display test: " << x.Problem();
        const std::string report = InChild([&]() -> std::string {
            TUseXDisplay use(x);
            TGameWindow window;
            if (window.DesktopSize() != c.screen)
                return "the desktop before the window is " + Text(window.DesktopSize());
            if (!window.Create("Pomu", true))
                return std::string("no window on the X server: ") + SDL_GetError();
            const std::vector<uint8_t> bits = MarkedPicture();
            window.PutPixels(bits.data(), kW * 3, kW, kH, 3, {0, 0, kW, kH});
            if (!WaitForSize(window, {kW, kH}))
                return "the window is not 800x600";
            const TPoint centred{(c.screen.X - kW) / 2, (c.screen.Y - kH) / 2};
            if (c.place == TRect{}) {
                const TPoint before = WindowPosition();
                if (window.SetFullScreen() || window.IsFullScreen())
                    return "full screen on a display smaller than the picture";
                Drain(window);
                if (WindowSize() != TPoint{kW, kH} || WindowPosition() != before ||
                    window.DesktopSize() != c.screen)
                    return "the refused switch changed the window";
                return {};
            }
            if (!window.SetFullScreen())
                return "full screen refused";
            if (!WaitForSize(window, c.screen))
                return "the full-screen window is " + Text(WindowSize());
            if (window.DesktopSize() != TPoint{kW, kH})
                return "the desktop in full screen is " + Text(window.DesktopSize());
            // Without a window manager the X server keeps the window's own
            // size (SDL only believes it full screen), so what the screen
            // shows there is not looked at; where input arrives is SDL's.
            const TPoint middle{c.screen.X / 2, c.screen.Y / 2};
            if (TPoint p = ClickAt(window, middle); p != TPoint{400, 300})
                return "a click at the screen's centre is at " + Text(p);
            if (TPoint p = ClickAt(window, {c.place.Left, c.place.Top}); p != TPoint{0, 0})
                return "a click at the picture's corner is at " + Text(p);

            window.RestoreDesktopMode();
            if (window.DesktopSize() != c.screen)
                return "the desktop after full screen is " + Text(window.DesktopSize());
            if (!window.SetWindowed() || !WaitForSize(window, {kW, kH}))
                return "the window is " + Text(WindowSize()) + " after full screen";
            window.PutPixels(bits.data(), kW * 3, kW, kH, 3, {0, 0, kW, kH});
            if (std::string s =
                    ScreenShows(x, {centred.X, centred.Y, centred.X + kW, centred.Y + kH});
                !s.empty())
                return "back in a window: " + s;
            if (TPoint p = MoveTo(window, {5, 6}); p != TPoint{5, 6})
                return "the pointer at 5,6 of the window is at " + Text(p);
            return {};
        });
        EXPECT_EQ(report, "") << Text(c.screen);
    }
}

TEST(CursorsOnX, TheGameCursorComesFromAPictureAndTheShapesSwitch) {
    TXvfb x;
    if (!x.Running())
        GTEST_SKIP() << "no X server for the cursor test: " << x.Problem();
    const std::string report = InChild([&x]() -> std::string {
        TUseXDisplay use(x);
        TGameWindow window;
        if (!window.Create("Pomu", true))
            return std::string("no window on the X server: ") + SDL_GetError();
        // 24x32, transparent but for an opaque column, rows 100 bytes apart.
        std::vector<uint8_t> bits(100 * 32);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t c = 0; c < 4; ++c)
                bits[size_t(y) * 100 + 4 * 3 + c] = 0xFF;
        const struct {
            const char* what;
            const uint8_t* bits;
            int32_t stride, width, height;
            TPoint hot;
        } refused[] = {
            {"no pixels", nullptr, 100, 24, 32, {0, 0}},
            {"no width", bits.data(), 100, 0, 32, {0, 0}},
            {"negative height", bits.data(), 100, 24, -32, {0, 0}},
            {"short stride", bits.data(), 95, 24, 32, {0, 0}},
            {"too wide", bits.data(), 4 * 257, 257, 1, {0, 0}},
            {"hot spot right of it", bits.data(), 100, 24, 32, {24, 0}},
            {"hot spot above it", bits.data(), 100, 24, 32, {0, -1}},
        };
        for (const auto& r : refused)
            if (window.SetGameCursor(r.bits, r.stride, r.width, r.height, r.hot))
                return std::string("a cursor from a picture with ") + r.what;

        window.ShowCursor(TCursorShape::Game);
        SDL_Cursor* arrow = SDL_GetCursor(); // no picture yet: the arrow
        window.ShowCursor(TCursorShape::Wait);
        SDL_Cursor* wait = SDL_GetCursor();
        if (!window.SetGameCursor(bits.data(), 100, 24, 32, {3, 31}))
            return std::string("no game cursor: ") + SDL_GetError();
        if (SDL_GetCursor() != wait)
            return "setting the picture changed the wait cursor";
        window.ShowCursor(TCursorShape::Game);
        SDL_Cursor* game = SDL_GetCursor();
        window.ShowCursor(TCursorShape::Arrow);
        if (SDL_GetCursor() != arrow || arrow == wait || game == arrow || game == wait)
            return "the three shapes are not three cursors";
        // A new picture while the game's cursor shows takes its place at once.
        window.ShowCursor(TCursorShape::Game);
        if (!window.SetGameCursor(bits.data(), 100, 24, 32, {0, 0}))
            return "no second game cursor";
        if (SDL_GetCursor() == game || SDL_GetCursor() == arrow || SDL_GetCursor() == wait)
            return "the new game cursor is not shown";
        window.Destroy();
        return {};
    });
    EXPECT_EQ(report, "");
}

} // namespace
