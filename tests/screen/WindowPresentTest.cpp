/*
 * Drives the box's Present and Paint into a window under SDL's dummy video driver and reads the
 * client area back to see which pixels arrived. The fixture points SDL_VIDEODRIVER at the dummy
 * driver before the window is created and afterwards restores or removes it, so the rest of the
 * run keeps its environment. Present copies the dirty rectangle, its right and bottom edges
 * included and clipped to the screen, and then empties it; Paint copies the whole buffer whatever
 * is dirty.
 */
#include "ScreenFixtures.h"

#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class WindowPresent : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = old != nullptr;
        oldDriver_ = old ? old : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(window.Create("Pomu")) << SDL_GetError();
        box.CreateScreen(800, 600);
    }
    void TearDown() override {
        window.Destroy();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // The client copy is read as 800 pixels a row, three bytes each with no padding, in the same
    // B, G, R order as the unit.
    TBgr Shown(int32_t x, int32_t y) {
        const uint8_t* p = &client[(size_t(y) * 800 + x) * 3];
        return {p[0], p[1], p[2]};
    }

    TGameWindow window;
    TDIBBox box;
    std::vector<uint8_t> client;

private:
    bool hadDriver_ = false;
    std::string oldDriver_;
};

TEST_F(WindowPresent, PresentShowsTheDirtyRectangleWithItsInclusiveEdges) {
    // The whole buffer changes, but only a 10x10 draw marks it dirty.
    PaintPattern(*box.Screen, 0x90);
    auto tile = MakePattern(10, 10, 24, 0x91);
    box.Draw(nullptr, tile.get(), 10, 10);
    box.Present(window);
    EXPECT_EQ(box.Screen->DirtyRect, kEmptyDirty);
    ASSERT_TRUE(window.ReadClient(client));
    for (int32_t y = 5; y < 30; ++y)
        for (int32_t x = 5; x < 30; ++x) {
            // One column and one row beyond the drawn area come along.
            bool copied = x >= 10 && x <= 20 && y >= 10 && y <= 20;
            ASSERT_EQ(Shown(x, y), copied ? ColourAt(*box.Screen, x, y) : TBgr{}) << x << "," << y;
        }
    // The tile's first pixel lands at (10, 10), while (20, 20) lies past the 10 x 10 tile and
    // shows the buffer's own pattern, so the extra row and column come from the back buffer.
    EXPECT_EQ(Shown(10, 10), PatternColour(0, 0, 0x91));
    EXPECT_EQ(Shown(20, 20), PatternColour(20, 20, 0x90));

    // Paint sends everything, dirty or not.
    box.Paint(window);
    ASSERT_TRUE(window.ReadClient(client));
    EXPECT_EQ(Shown(0, 0), PatternColour(0, 0, 0x90));
    EXPECT_EQ(Shown(799, 599), PatternColour(799, 599, 0x90));
}

TEST_F(WindowPresent, ADirtyRectangleBeyondTheScreenIsClipped) {
    PaintPattern(*box.Screen, 0x92);
    // The left edge 790 stays, the right edge 5000 is cut at column 799 and the top -40 at row 0.
    box.Screen->DirtyRect = {790, -40, 5000, 3};
    box.Present(window);
    ASSERT_TRUE(window.ReadClient(client));
    EXPECT_EQ(Shown(799, 0), PatternColour(799, 0, 0x92));
    // The height comes from the unclamped top: -40 .. 3 is 44 rows from row 0.
    EXPECT_EQ(Shown(790, 43), PatternColour(790, 43, 0x92));
    // Column 789 lies left of the rectangle, and row 44 lies below the 44 rows copied.
    EXPECT_EQ(Shown(789, 0), TBgr{});
    EXPECT_EQ(Shown(790, 44), TBgr{});
}

} // namespace
