// Window and full screen through the headless game: the first frame's switch
// from the system file, the deactivation a switch brings, leaving and coming
// back, and a desktop no larger than the game's screen.
#include "GameFixture.h"

#include "shell/Main.h"
#include "tools/fakes/FakeDisplay.h"
#include "tools/runner/InputList.h"

#include <gtest/gtest.h>

namespace {

struct TModeRun {
    std::vector<std::string> calls; // of the display, from frame 2 on
    bool fullScreen = false;
    uint8_t fileByte = 0;
};

// Starts the game in the mode of the system file, then replays the input
// from frame 2 on.
TModeRun RunModes(TPoint desktop, uint8_t fullScreenByte, const std::string& input,
                  bool refuse = false) {
    TGameFixture game;
    tagSYSSAVE s = DefaultSysSave();
    s.FullScreen = fullScreenByte;
    game.WriteSystemFile(s);
    TGameOptions o = game.Options(8);
    o.Desktop = desktop;
    o.RefuseFullScreen = refuse;
    EXPECT_TRUE(ParseInputList(input.empty() ? "7:paint" : input, o.Inputs, nullptr));
    TModeRun run;
    o.OnFrame = [&](TGameRunner& r, int frame) {
        if (frame == 1)
            r.Display().calls.clear();
        run.calls = r.Display().calls;
        run.fullScreen = r.Form()->IsFullScreen();
        run.fileByte = r.Form()->SystemFile()->Image.FullScreen;
    };
    RunGame(o);
    return run;
}

TEST(DisplayMode, TheFirstFrameTakesTheModeOfTheSystemFile) {
    const TModeRun full = RunModes({1024, 768}, 1, "");
    EXPECT_TRUE(full.fullScreen);
    EXPECT_EQ(full.fileByte, 1);
    const TModeRun window = RunModes({1024, 768}, 0, "");
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(window.fileByte, 0);
    // A display that refuses leaves a window; the file keeps its wish.
    const TModeRun refused = RunModes({1024, 768}, 1, "", true);
    EXPECT_FALSE(refused.fullScreen);
    EXPECT_EQ(refused.fileByte, 1);
}

TEST(DisplayMode, TheDeactivationAfterASwitchIsSwallowedOnceThenLeavingGivesAWindow) {
    // Full screen since the first frame: the first deactivation is the
    // switch's own; the second is the user leaving.
    const TModeRun once = RunModes({1024, 768}, 1, "3:unfocus");
    EXPECT_TRUE(once.fullScreen);
    EXPECT_TRUE(once.calls.empty());
    const TModeRun twice = RunModes({1024, 768}, 1, "3:unfocus; 4:unfocus");
    EXPECT_FALSE(twice.fullScreen);
    EXPECT_EQ(twice.calls, (std::vector<std::string>{"restore", "windowed"}));
    EXPECT_EQ(twice.fileByte, 0) << "the system file then says window mode";
    // Coming back in a window on a large desktop stays a window.
    const TModeRun back = RunModes({1024, 768}, 1, "3:unfocus; 4:unfocus; 5:focus");
    EXPECT_FALSE(back.fullScreen);
}

TEST(DisplayMode, OnADesktopOfTheGamesSizeTheGameStaysFullScreen) {
    // Alt+Enter from full screen asks for a window, which turns into full
    // screen again; every activation switches to full screen.
    const TModeRun altEnter = RunModes({800, 600}, 0, "3:keydown ALT; 3:key RETURN; 3:keyup ALT");
    EXPECT_TRUE(altEnter.fullScreen);
    EXPECT_EQ(altEnter.calls, (std::vector<std::string>{"restore", "full"}));
    EXPECT_EQ(altEnter.fileByte, 1);
    const TModeRun activated = RunModes({800, 600}, 1, "3:focus");
    EXPECT_TRUE(activated.fullScreen);
    EXPECT_EQ(activated.calls, std::vector<std::string>{"full"});
}

TEST(DisplayMode, AnActivationInFullScreenKeepsItSinceTheDisplayReportsTheGamesSize) {
    // The display reports the game's 800x600 while full screen, so only the
    // full-screen flag decides here.
    const TModeRun run = RunModes({1280, 1024}, 1, "3:unfocus; 4:focus");
    EXPECT_TRUE(run.fullScreen) << "the swallowed deactivation left it full screen, the "
                                   "activation at 800x600 keeps it";
    EXPECT_EQ(run.calls, std::vector<std::string>{"full"});
}

} // namespace
