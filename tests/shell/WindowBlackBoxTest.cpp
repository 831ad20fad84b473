// The built program in a real window, driven from outside: under a private X
// server it starts on fixture data and shows its 800x600 window, a second
// instance started beside it ends at once with 1, and a signal ends the first
// with its system file written. Under a window manager, a quick Alt+Enter
// switches between the window and full screen every time.
#include "GameFixture.h"
#include "GameProcess.h"

#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "support/Xvfb.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The pixels that are not the white root: where the window shows.
struct TShown {
    int Count = 0;
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
};

TShown WhatShows(const TXvfb::TShot& shot) {
    TShown s;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            const uint8_t* p = shot.At(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                continue;
            ++s.Count;
            s.Left = std::min(s.Left, x);
            s.Top = std::min(s.Top, y);
            s.Right = std::max(s.Right, x + 1);
            s.Bottom = std::max(s.Bottom, y + 1);
        }
    return s;
}

TEST(WindowBlackBox, TheGameShowsItsWindowAndASecondInstanceEndsAtOnce) {
    TXvfb x(1024, 768, true);
    if (!x.Running())
        GTEST_SKIP() << "no X server for the black-box run: " << x.Problem();
    TGameFixture game;
    const std::string home = game.Other("home");
    TGameProcess first(x, home, game.Data());
    ASSERT_TRUE(first.Started());

    // The window comes up centred on the desktop with the game's picture.
    TShown shown;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        TXvfb::TShot shot;
        ASSERT_TRUE(x.Screenshot(shot)) << x.Problem();
        shown = WhatShows(shot);
        if (shown.Count >= 800 * 600)
            break;
        ASSERT_EQ(first.WaitExit(200ms), -1) << "the game ended before it showed";
    }
    EXPECT_GE(shown.Count, 800 * 600) << "no window appeared";
    EXPECT_EQ(shown.Right - shown.Left, 800);
    EXPECT_EQ(shown.Bottom - shown.Top, 600);
    EXPECT_EQ(shown.Left, (1024 - 800) / 2);

    // A second game beside it ends at once with 1 and shows nothing more.
    {
        TGameProcess second(x, home, game.Data());
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitExit(10s), 1);
    }
    TXvfb::TShot after;
    ASSERT_TRUE(x.Screenshot(after)) << x.Problem();
    EXPECT_EQ(WhatShows(after).Count, shown.Count);

    // A signal ends the game without a question, its system file written.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.WaitExit(10s), 0);
    EXPECT_TRUE(std::filesystem::exists(game.Data() + "/Saves/POMUX.SAV"));
}

// A window's place on the screen as the X server has it.
struct TPlace {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

std::optional<TPlace> PlaceOf(TXvfb& x, const std::string& window) {
    std::string printed;
    if (!x.Read({"xdotool", "getwindowgeometry", "--shell", window}, printed))
        return std::nullopt;
    TPlace place;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X")
            place.X = value;
        else if (name == "Y")
            place.Y = value;
        else if (name == "WIDTH")
            place.Width = value;
        else if (name == "HEIGHT")
            place.Height = value;
    }
    return place;
}

std::string Describe(const TPlace& p) {
    return std::to_string(p.Width) + "x" + std::to_string(p.Height) + " at " + std::to_string(p.X) +
           "," + std::to_string(p.Y);
}

// Alt let go at once after Enter: with the release already read when the
// game takes the Enter, the Enter must still count as Alt+Enter.
TEST(WindowBlackBox, AQuickAltEnterSwitchesBetweenTheWindowAndFullScreenEveryTime) {
    constexpr int kScreenWidth = 1024, kScreenHeight = 768;
    TXvfb x(kScreenWidth, kScreenHeight);
    if (!x.Running())
        GTEST_SKIP() << "no X server for the black-box run: " << x.Problem();
    if (!x.Run({"xdotool", "version"}))
        GTEST_SKIP() << "no xdotool for the black-box run";
    // Full screen is a request to the window manager.
    TWindowManager wm(x);
    if (!wm.Running())
        GTEST_SKIP() << wm.Problem();
    TGameFixture game;
    TGameProcess process(x, game.Other("home"), game.Data());
    ASSERT_TRUE(process.Started());

    // The game's window, once it shows.
    std::string window;
    auto end = std::chrono::steady_clock::now() + 60s;
    while (window.empty() && std::chrono::steady_clock::now() < end) {
        std::string printed;
        if (x.Read({"xdotool", "search", "--onlyvisible", "--classname", "Pomu"}, printed)) {
            window = printed.substr(0, printed.find('\n'));
        } else {
            ASSERT_EQ(process.WaitExit(100ms), -1) << "the game ended before it showed";
        }
    }
    ASSERT_FALSE(window.empty()) << "no window of the game appeared";
    // The keys go to the window that has the focus.
    ASSERT_TRUE(x.Run({"xdotool", "windowactivate", "--sync", window})) << x.Problem();

    bool fullScreen = false;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        ASSERT_TRUE(x.Run({"xdotool", "keydown", "alt", "key", "Return", "keyup", "alt"}))
            << x.Problem();
        fullScreen = !fullScreen;
        // Full screen covers the screen from its corner; the window is the
        // picture's size.
        auto inMode = [&](const TPlace& p) {
            return fullScreen ? p.X == 0 && p.Y == 0 && p.Width == kScreenWidth &&
                                    p.Height == kScreenHeight
                              : p.Width == 800 && p.Height == 600;
        };
        TPlace last;
        bool reached = false;
        end = std::chrono::steady_clock::now() + 60s;
        while (!reached && std::chrono::steady_clock::now() < end) {
            if (const std::optional<TPlace> place = PlaceOf(x, window))
                last = *place;
            reached = inMode(last);
            if (!reached) {
                ASSERT_EQ(process.WaitExit(100ms), -1) << "the game ended at try " << attempt;
            }
        }
        ASSERT_TRUE(reached) << "try " << attempt << ": the game stayed "
                             << (fullScreen ? "in its window" : "in full screen") << " ("
                             << Describe(last) << ")";
    }
}

} // namespace
