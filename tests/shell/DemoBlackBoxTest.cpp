// The demo played through in the built program's real window, driven from
// outside with xdotool under a private X server, with SDL's disk audio: from
// the title into the game, a few pages, the system menu, a save into slot 1,
// and the exit through its dialog. The headless game plays the same input
// first, with the same installed fonts; at every step the real window must
// show what the headless game showed at that point, to the pixel (but for the
// saved slot's date and time, which are the clock's), and hold it still
// before the black box acts on it.
#include "DemoCopy.h"
#include "GameProcess.h"

#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "tools/runner/InputList.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kLeft = (kScreenWidth - 800) / 2, kTop = (kScreenHeight - 600) / 2;

// One step of the play: the picture the window shows once it is reached
// (the headless game's back buffer after `Frame`), then the player's action
// on the window.
struct TStep {
    const char* What;
    int Frame;
    const char* Action; // "click", "rclick" or "dblclick"
    int X, Y;
    std::optional<TRect> Unmatched = std::nullopt; // what the clock decides
};

// The saved slot's date and time on the first slot of the page.
constexpr TRect kSlotDate = {336, 24, 560, 56};

const TStep kSteps[] = {
    {"the title", 110, "click", 660, 362},                 // start
    {"the first page", 200, "click", 400, 300},            // on
    {"the second page", 290, "click", 776, 475},           // the bar's system menu button
    {"the system menu", 310, "click", 400, 190},           // save
    {"the save screen", 330, "dblclick", 446, 83},         // into slot 1
    {"the saved slot", 350, "rclick", 446, 83, kSlotDate}, // back to the game
    {"the game again", 370, "click", 776, 475},            // the system menu
    {"the system menu again", 390, "click", 400, 366},     // exit
    {"the exit dialog", 410, "click", 335, 318},           // yes
};

// The headless game's picture of a step is the one it settled on: the same
// this many frames before.
constexpr int kSettledFrames = 8;

// The input list of the headless game: each step's action one frame after
// its picture.
std::string HeadlessInput() {
    std::string input;
    for (const TStep& s : kSteps)
        input += (input.empty() ? "" : "; ") + std::to_string(s.Frame + 1) + ":" + s.Action + " " +
                 std::to_string(s.X) + " " + std::to_string(s.Y);
    return input;
}

// The game takes a click only once it waits for one. A page's last
// character shows three frames before the typewriter reads the end of its
// line and the page waits; a click in between only hurries the line already
// typed, and the page never turns. So the black box acts on a step's picture
// only once the window has shown it for this long, many times those frames
// even on a busy machine that slows the game down.
constexpr auto kHeldStill = 500ms;

// The step's action on the real window, in screen coordinates, the pointer
// coming from where the previous step left it (none before the first).
// xdotool's --sync waits for the pointer to leave where it was, and on the
// game's window gives up only after some 15 s when it is already in place:
// a pointer in place is not moved.
std::vector<std::string> XdotoolAction(const TStep& s, const TStep* previous) {
    std::vector<std::string> args = {"xdotool"};
    if (!previous || previous->X != s.X || previous->Y != s.Y)
        args.insert(args.end(), {"mousemove", "--sync", std::to_string(kLeft + s.X),
                                 std::to_string(kTop + s.Y)});
    args.push_back("click");
    const std::string action = s.Action;
    if (action == "dblclick")
        args.insert(args.end(), {"--repeat", "2", "--delay", "60", "1"});
    else
        args.push_back(action == "rclick" ? "3" : "1");
    return args;
}

// Where the window's place on the screen differs from the picture, outside
// the rectangle left out: how many pixels, and the rectangle around them.
struct TDifference {
    int Pixels = 0;
    TRect Around = {800, 600, 0, 0};
};

TDifference Differences(const TXvfb::TShot& shot, const TRgbImage& picture,
                        const std::optional<TRect>& leftOut) {
    TDifference d;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (leftOut && x >= leftOut->Left && x < leftOut->Right && y >= leftOut->Top &&
                y < leftOut->Bottom)
                continue;
            const uint8_t* shown = shot.At(kLeft + x, kTop + y);
            const uint8_t* wanted = &picture.Pixels[(size_t(y) * 800 + x) * 3];
            if (shown[0] == wanted[0] && shown[1] == wanted[1] && shown[2] == wanted[2])
                continue;
            ++d.Pixels;
            d.Around = {std::min(d.Around.Left, x), std::min(d.Around.Top, y),
                        std::max(d.Around.Right, x + 1), std::max(d.Around.Bottom, y + 1)};
        }
    return d;
}

// How the window came to show a step's picture.
struct TShowing {
    bool HeldStill = false; // the picture, for kHeldStill at least
    TDifference Last;       // what the last screenshot showed of it
    std::string Problem;    // why the watch ended early, "" when it did not
};

// Watches the window until it shows the picture, outside the rectangle
// left out, twice kHeldStill apart, for a minute at most.
TShowing WatchUntilHeldStill(TXvfb& x, TGameProcess& game, const TRgbImage& picture,
                             const std::optional<TRect>& leftOut) {
    TShowing showing;
    bool shown = false; // by the screenshot before
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        TXvfb::TShot shot;
        if (!x.Screenshot(shot)) {
            showing.Problem = x.Problem();
            return showing;
        }
        showing.Last = Differences(shot, picture, leftOut);
        if (showing.Last.Pixels == 0 && shown) {
            showing.HeldStill = true;
            return showing;
        }
        shown = showing.Last.Pixels == 0;
        if (game.WaitExit(shown ? kHeldStill : 200ms) != -1) {
            showing.Problem = "the game ended";
            return showing;
        }
    }
    return showing;
}

int64_t FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : int64_t(size);
}

TEST(DemoBlackBox, APlayIntoTheGameASaveAndTheExitShowWhatTheHeadlessGameShows) {
    TXvfb x(kScreenWidth, kScreenHeight);
    if (!x.Running())
        GTEST_SKIP() << "no X server for the black-box run: " << x.Problem();
    if (!x.Run({"xdotool", "version"}))
        GTEST_SKIP() << "no xdotool for the black-box run";

    // The headless game's pictures of every step, with the installed fonts.
    TDemoCopy headlessDemo;
    TGameOptions o = headlessDemo.Options(kSteps[std::size(kSteps) - 1].Frame + 30);
    o.RealFonts = true;
    ASSERT_TRUE(ParseInputList(HeadlessInput(), o.Inputs, nullptr));
    for (const TStep& s : kSteps)
        o.Grabs.insert({s.Frame - kSettledFrames, s.Frame});
    const TGameResult headless = RunGame(o);
    ASSERT_EQ(headless.ExitCode, 0) << testing::PrintToString(headless.Lines);
    for (const TStep& s : kSteps)
        ASSERT_TRUE(headless.Pictures.at(s.Frame - kSettledFrames).Pixels ==
                    headless.Pictures.at(s.Frame).Pixels)
            << s.What << " had not settled in the headless game";
    const std::string slot = "/Saves/POMU1.Sav", system = "/Saves/POMUX.SAV";
    const int64_t headlessSlot = FileSize(headlessDemo.data + slot);
    ASSERT_GT(headlessSlot, 0);

    // The same play in the real window.
    TDemoCopy demo;
    const std::string home = demo.root.file("home");
    std::filesystem::create_directories(home);
    const std::string sound = home + "/sound.raw";
    TGameProcess game(x, home, demo.data, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound});
    ASSERT_TRUE(game.Started());
    const TStep* previous = nullptr;
    for (const TStep& s : kSteps) {
        const TShowing showing =
            WatchUntilHeldStill(x, game, headless.Pictures.at(s.Frame), s.Unmatched);
        ASSERT_EQ(showing.Problem, "") << "before " << s.What;
        const TDifference& differing = showing.Last;
        ASSERT_EQ(differing.Pixels, 0)
            << s.What << " never showed as in the headless game, in the pixels from ("
            << differing.Around.Left << ", " << differing.Around.Top << ") to ("
            << differing.Around.Right << ", " << differing.Around.Bottom << ")";
        ASSERT_TRUE(showing.HeldStill) << s.What << " never held still";
        ASSERT_TRUE(x.Run(XdotoolAction(s, previous))) << x.Problem();
        previous = &s;
    }

    EXPECT_EQ(game.WaitExit(30s), 0);
    // The slot is the headless game's size: the save image and a record per
    // call level.
    const int64_t saved = FileSize(demo.data + slot);
    EXPECT_EQ(saved, headlessSlot);
    EXPECT_GE(saved, 113352);
    EXPECT_EQ((saved - 113352) % 132, 0);
    const std::vector<uint8_t> systemFile = ReadWholeFile(demo.data + system);
    ASSERT_EQ(systemFile.size(), 9728u);
    EXPECT_EQ(std::string(systemFile.begin(), systemFile.begin() + 4), "PMS2");
    // The music went to the sound device.
    EXPECT_GT(FileSize(sound), 0);
}

} // namespace
