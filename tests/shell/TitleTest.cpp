// The title screen through the headless game: the opening movie once per
// run, else the title scenario, then the title picture, its menu and music
// track 1; the grand ending opened by three scenes; the endings the title
// records; the start item's game and its return to the title.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "tools/runner/InputList.h"
#include "tools/writers/FakeSound.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A title scenario that ends at once, a start that ends at once, and the
// scenes and endings whose seen marks the title reads.
const std::string kTitleScenarios = "scenario \"タイトル\"\n"
                                    "@\n"
                                    "scenario \"スタート\"\n"
                                    "@\n"
                                    "scenario \"グランドエンディング\"\n"
                                    "@\n"
                                    "scenario \"＋回想４\"\n@\n"
                                    "scenario \"＋回想５\"\n@\n"
                                    "scenario \"＋回想６\"\n@\n"
                                    "scenario \"エンディング１\"\n@\n"
                                    "scenario \"エンディング２\"\n@\n"
                                    "scenario \"エンディング３\"\n@\n"
                                    "scenario \"オールクリア\"\n@\n"
                                    "flags\n0 \"F0\"\nregisters\n0 \"R0\"\n";

// The title menu's items stand in a row from (100, 500), 40 pixels apart.
std::string ClickItem(int frame, int item) {
    // Item n's left edge is at x = 100 + 40 * n, and 15 pixels in gives 115 for item 0 and 155 for
    // item 1, at y = 515. The move and the click happen in the same frame.
    const std::string at = std::to_string(115 + item * 40) + " 515";
    return std::to_string(frame) + ":move " + at + "; " + std::to_string(frame) + ":click " + at;
}

std::vector<std::string> Screens(const TGameResult& r) {
    return LinesOf(r.Lines, {"screen"});
}

// The calls of the fake sound table that start music (every stop of the
// player stops it too).
std::vector<std::string> MusicCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const std::string& c) { return c.rfind("PlayMZS(", 0) == 0; });
    return out;
}

void MarkSeen(TScnPlay& p, const std::vector<std::string>& utf8Names) {
    for (const std::string& name : utf8Names) {
        // Scenarios are looked up by their Shift-JIS names, so the UTF-8 names are converted
        // first.
        const std::string sjis = Utf8ToSjis(name);
        p.MarkScenarioSeen(sjis, p.FindScenario(sjis));
    }
}

TEST(Title, WithoutTheOpeningMovieTheTitleScenarioRunsThenTheMenuShowsWithItsMusic) {
    TGameFixture game(kTitleScenarios);
    TGameOptions o = game.Options(8);
    std::vector<std::string> music;
    bool menuShown = false;
    uint8_t picture[3] = {};
    o.OnFrame = [&](TGameRunner& run, int frame) {
        // Everything is read at frame 8, once the menu is up.
        if (frame != 8)
            return;
        music = MusicCalls(run.Sound().calls);
        TMainForm& form = *run.Form();
        // The menu must exist, be shown and take input.
        menuShown = form.TitleMenu() && form.TitleMenu()->Shown && !form.TitleMenu()->InputLocked;
        // Pixel (10, 10) lies outside the menu row, so it shows the title picture.
        const uint8_t* px = TDIBBox::PixelAddress(form.Box()->Screen.get(), 10, 10);
        std::copy(px, px + 3, picture);
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Screens(r),
              (std::vector<std::string>{"0 screen 9 0", "1 screen 2 0", "2 screen 2 2",
                                        "3 screen 6 2", "4 screen 2 4", "5 screen 2 3"}));
    EXPECT_TRUE(LinesOf(r.Lines, {"message"}).empty());
    // Track 1 starts exactly once.
    EXPECT_EQ(music, std::vector<std::string>{"PlayMZS(1)"});
    EXPECT_TRUE(menuShown);
    // The title picture under the menu.
    EXPECT_EQ(picture[0], 40);
    EXPECT_EQ(picture[1], 20);
    EXPECT_EQ(picture[2], 80);
}

TEST(Title, TheOpeningMovieLeavesTheTitleScenarioOutAndARightClickEndsItEarly) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<std::string> screens;
    } cases[] = {
        {"to its end",
         "",
         {"0 screen 9 0", "1 screen 2 0", "2 screen 2 1", "16 screen 2 4", "17 screen 2 3"}},
        {"cut short",
         "5:rclick 400 300",
         {"0 screen 9 0", "1 screen 2 0", "2 screen 2 1", "5 screen 2 4", "6 screen 2 3"}},
    };
    // The right click at frame 5 moves the menu's two screen lines from frames 16 and 17 to frames
    // 5 and 6.
    for (const Case& c : cases) {
        TGameFixture game(kTitleScenarios);
        // With the movie present, the title scenario does not run.
        game.AddMovie(GameName::kOpeningMovie);
        TGameOptions o = game.Options(20);
        ASSERT_TRUE(ParseInputList(c.input, o.Inputs, nullptr));
        std::vector<std::string> music;
        bool movieReleased = false;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            if (frame == 20) {
                music = MusicCalls(run.Sound().calls);
                const TDIBBox& box = *run.Form()->Box();
                // By frame 20 the movie is closed and its primary surface is gone, in both cases.
                movieReleased = !box.MovieOpen && !box.PrimarySurface;
            }
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(Screens(r), c.screens) << c.name;
        EXPECT_EQ(music, std::vector<std::string>{"PlayMZS(1)"}) << c.name;
        EXPECT_TRUE(movieReleased) << c.name;
    }
}

TEST(Title, AMissingTitleScenarioIsToldAndTheMenuShowsAtOnce) {
    // The only scenario is named start, so the title scenario is not found.
    TGameFixture game("scenario start\n@\nflags\n0 \"F0\"\nregisters\n0 \"R0\"\n");
    const TGameResult r = RunGame(game.Options(6));
    // The message comes at frame 3, and the menu's screens follow in that same frame.
    EXPECT_EQ(LinesOf(r.Lines, {"message"}),
              std::vector<std::string>{"3 message ファイルが見つかりません:タイトル"});
    // The run ends as it starts, right after the archive's message.
    EXPECT_EQ(Screens(r),
              (std::vector<std::string>{"0 screen 9 0", "1 screen 2 0", "2 screen 2 2",
                                        "3 screen 6 2", "3 screen 2 4", "4 screen 2 3"}));
}

TEST(Title, TheStartItemsGameReturnsToTheTitleScenarioAndTheMenuIsBuiltAgain) {
    TGameFixture game(kTitleScenarios);
    TGameOptions o = game.Options(14);
    // Item 1, the start item, is clicked at frame 7.
    ASSERT_TRUE(ParseInputList(ClickItem(7, 1), o.Inputs, nullptr));
    std::vector<std::string> music;
    std::string scenario;
    TMenuMan* menuBefore = nullptr;
    bool rebuilt = false;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        // menuBefore shows that a menu was up before the click.
        if (frame == 6)
            menuBefore = form.TitleMenu();
        if (frame == 7)
            scenario = SjisToUtf8(form.Player()->ScenarioName);
        if (frame == 14) {
            music = MusicCalls(run.Sound().calls);
            // At frame 14 the menu exists again and track 1 has started twice, once for each time
            // the title comes up.
            rebuilt = form.TitleMenu() != nullptr;
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_NE(menuBefore, nullptr);
    EXPECT_EQ(scenario, "スタート");
    // Frames 8 to 11 repeat frames 2 to 5: the title scenario, then the menu.
    EXPECT_EQ(Screens(r), (std::vector<std::string>{"0 screen 9 0", "1 screen 2 0", "2 screen 2 2",
                                                    "3 screen 6 2", "4 screen 2 4", "5 screen 2 3",
                                                    "7 screen 6 3", "8 screen 2 2", "9 screen 6 2",
                                                    "10 screen 2 4", "11 screen 2 3"}));
    EXPECT_EQ(music, (std::vector<std::string>{"PlayMZS(1)", "PlayMZS(1)"}));
    EXPECT_TRUE(rebuilt);
}

TEST(Title, AMissingStartScenarioIsToldAndGoesBackToTheTitle) {
    // Only the title scenario exists, so the start item finds nothing to run.
    TGameFixture game("scenario \"タイトル\"\n@\nflags\n0 \"F0\"\nregisters\n0 \"R0\"\n");
    TGameOptions o = game.Options(10);
    ASSERT_TRUE(ParseInputList(ClickItem(7, 1), o.Inputs, nullptr));
    std::string scenario;
    std::vector<std::string> music;
    bool menu = false;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == 7)
            scenario = SjisToUtf8(run.Form()->Player()->ScenarioName);
        if (frame == 10) {
            music = MusicCalls(run.Sound().calls);
            menu = run.Form()->TitleMenu() != nullptr;
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(LinesOf(r.Lines, {"message"}),
              std::vector<std::string>{"7 message ファイルが見つかりません:スタート"});
    // Back to the title in the same frame: its scenario runs, then the menu
    // is built again.
    EXPECT_EQ(scenario, "タイトル");
    const std::vector<std::string> screens = Screens(r);
    // Nine screen lines in all; the last three are the title's return at frames 7 to 9.
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(screens.begin() + 6, screens.end()),
              (std::vector<std::string>{"7 screen 6 2", "8 screen 2 4", "9 screen 2 3"}));
    EXPECT_EQ(music, (std::vector<std::string>{"PlayMZS(1)", "PlayMZS(1)"}));
    EXPECT_TRUE(menu);
}

TEST(Title, TheGrandEndingOpensOnlyWhenItsThreeScenesWereAllSeen) {
    struct Case {
        std::vector<std::string> seen;
        bool opened;
    } cases[] = {
        {{}, false},
        {{"＋回想４", "＋回想６"}, false},
        {{"＋回想４", "＋回想５", "＋回想６"}, true},
    };
    for (const Case& c : cases) {
        TGameFixture game(kTitleScenarios);
        TGameOptions o = game.Options(9);
        // Item 0 is the grand ending.
        ASSERT_TRUE(ParseInputList(ClickItem(7, 0), o.Inputs, nullptr));
        // It starts opposite to the expected value, so a read that never happens fails the check.
        bool enabled = !c.opened;
        std::string scenario;
        int32_t state = -1;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            TMainForm& form = *run.Form();
            if (frame == 0)
                MarkSeen(*form.Player(), c.seen);
            if (frame == 6)
                enabled = form.TitleMenu()->GetItemEnabled(0);
            if (frame == 7) {
                scenario = SjisToUtf8(form.Player()->ScenarioName);
                state = form.ScreenState();
            }
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(enabled, c.opened) << c.seen.size();
        if (c.opened) {
            EXPECT_EQ(scenario, "グランドエンディング");
            EXPECT_EQ(state, kScreenGame);
        } else {
            // A disabled item ignores the click, so the screen is still the title at frame 7.
            EXPECT_EQ(state, kScreenTitle) << "a closed item takes no click";
        }
    }
}

TEST(Title, TheMenuBuildRecordsTheEndingsSeenAndNeverClearsABit) {
    struct Case {
        const char* name;
        uint8_t before;
        std::vector<std::string> seen;
        uint8_t after;
    } cases[] = {
        {"nothing seen", 0, {}, 0},
        {"a heroine's ending", 0, {"エンディング２"}, 1},
        {"a heroine's ending seen again", 1, {"エンディング１"}, 1},
        {"the all-clear ending", 0, {"オールクリア"}, 2},
        {"both", 0, {"エンディング３", "オールクリア"}, 3},
        {"bits stay when nothing is seen", 3, {}, 3},
    };
    // Any of the three heroine endings sets bit 0 (value 1) and the all-clear ending sets bit 1
    // (value 2). Bits already set stay set.
    for (const Case& c : cases) {
        TGameFixture game(kTitleScenarios);
        tagSYSSAVE s = DefaultSysSave();
        // The bits already in the file; the menu build only adds to them.
        s.EndingsSeen = c.before;
        game.WriteSystemFile(s);
        TGameOptions o = game.Options(6);
        // 0xFF matches no case, so a value that is never read fails the check.
        uint8_t after = 0xFF;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            if (frame == 0)
                MarkSeen(*run.Form()->Player(), c.seen);
            if (frame == 6)
                after = run.Form()->SystemFile()->Image.EndingsSeen;
        };
        ASSERT_TRUE(RunGame(o).Ok);
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST(Title, AnEndingSeenInAGameIsRecordedAtTheNextReturnToTheTitle) {
    // The start item's game runs into a heroine's ending; its return to the
    // title records it, and a second time changes nothing.
    TGameFixture game("scenario \"タイトル\"\n@\n"
                      "scenario \"スタート\"\n! \"@エンディング１\"\n"
                      "scenario \"エンディング１\"\n@\n"
                      "flags\n0 \"F0\"\nregisters\n0 \"R0\"\n");
    TGameOptions o = game.Options(24);
    // The start item is clicked twice, at frames 7 and 16, each time after the title has come
    // back.
    ASSERT_TRUE(ParseInputList(ClickItem(7, 1) + "; " + ClickItem(16, 1), o.Inputs, nullptr));
    std::vector<uint8_t> bytes;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        // Read before the first game, after its return, and after the second game.
        if (frame == 6 || frame == 15 || frame == 24)
            bytes.push_back(run.Form()->SystemFile()->Image.EndingsSeen);
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // 0 before the game, 1 once the ending has been seen, and still 1 after seeing it again.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 1})) << testing::PrintToString(Screens(r));
}

// The dialogs and screens that open over the title or the game keep the
// screen in "Store" and give it back when they close.
TEST(Title, TheStoredScreenComesBackWhole) {
    TGameFixture game(kTitleScenarios);
    TGameOptions o = game.Options(6);
    std::vector<uint8_t> before, over, after;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame != 6)
            return;
        TMainForm& form = *run.Form();
        TDIBBox& box = *form.Box();
        auto pixel = [&] {
            // (400, 100) lies away from the menu row, so it holds the title picture.
            const uint8_t* px = TDIBBox::PixelAddress(box.Screen.get(), 400, 100);
            return std::vector<uint8_t>(px, px + 3);
        };
        before = pixel();
        form.StoreScreen();
        // Fill's 1, 2, 3 come back from this pixel as 3, 2, 1.
        box.Fill(nullptr, 1, 2, 3);
        over = pixel();
        // RestoreScreen puts back what StoreScreen kept, so the pixel matches the first read.
        form.RestoreScreen();
        after = pixel();
    };
    ASSERT_TRUE(RunGame(o).Ok);
    EXPECT_EQ(before, (std::vector<uint8_t>{40, 20, 80})) << "the title picture";
    EXPECT_EQ(over, (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(after, before);
}

} // namespace
