// The built program in a real window, driven from outside: under a private X
// server it starts on fixture data and shows its 800x600 window, a second
// instance started beside it ends at once with 1, and a signal ends the first
// with its system file written.
#include "GameFixture.h"
#include "GameProcess.h"

#include "support/TestSupport.h"
#include "support/Xvfb.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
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

} // namespace
