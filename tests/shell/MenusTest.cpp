// The message window's bar, the system menu and the yes/no dialogs through
// the headless game: the date display, the system menu's items by state and
// the screen under it, the quick save, the dialogs from the title and from
// the game with what they lock, and the game after a load.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "support/Golden.h"
#include "tools/runner/InputList.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

const char* const kGame = kGameWindowScenario;

// The bar's buttons stand in a row from (560, 560), 40 pixels apart.
constexpr int32_t kBarY = 575;
// Centre of a bar button: buttons are 30 pixels wide from 560 + 40i, so item 4 is clicked at 735,
// and kBarY is the centre row, 560 + 15.
constexpr int32_t BarButtonX(int item) {
    return 575 + item * 40;
}

constexpr int kPageFrame = kGamePageFrame;

// In frame 2, as the title's start item starts it.
void StartTheGame(TMainForm& form, int frame) {
    // The golden test calls this on every frame, so it acts on frame 2 only.
    if (frame != 2)
        return;
    form.StartFromTitle("game");
    form.SetScreenState(kScreenGame);
}

// Copies Stride times Height bytes, row padding included, so two copies compare byte for byte.
std::vector<uint8_t> ScreenBytes(const TMainForm& form) {
    const TDIBUnit& s = *form.Box()->Screen;
    return std::vector<uint8_t>(s.Bits, s.Bits + static_cast<size_t>(s.Stride) * s.Height);
}

bool SameColour(const uint8_t* pixel, TBgr c) {
    // A null address counts as no match; memory holds blue, green and red in that order.
    return pixel && pixel[0] == c.B && pixel[1] == c.G && pixel[2] == c.R;
}

// The names of the date parts the screen shows after a draw of the bar.
std::vector<std::string> DatePartsShown(TMainForm& form) {
    TDIBBox& box = *form.Box();
    // The screen is cleared to black first, so a part's colour found afterwards can only come from
    // this draw; each part is sampled 5 pixels in, at the middle of its 10-pixel block.
    box.Fill(box.Screen.get(), 0, 0, 0);
    form.WindowBar()->Draw();
    std::vector<std::string> shown;
    for (const TDatePart& part : kDateParts)
        if (SameColour(TDIBBox::PixelAddress(box.Screen.get(), part.X + 5, kDatePartsY + 5),
                       part.Colour))
            shown.push_back(SjisToUtf8(part.Name));
    return shown;
}

TEST(WindowBar, TheDateShowsThePlateTheDayAndAWeekdayOnlyFromOneToSeven) {
    struct Case {
        int16_t day, weekday;
        std::vector<std::string> shown;
    } cases[] = {
        {0, 3, {"某月某日"}},
        {12, 9, {"ベース", "12"}},
        {12, 0, {"ベース", "12"}},
        {1, 1, {"ベース", "1", "にちよう"}},
        {12, 7, {"ベース", "12", "どよう"}},
    };
    TGameFixture game(kGame);
    std::vector<std::vector<std::string>> shown;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        // All cases run in one look on the same form, each after its own SetDate, so each list
        // shows what the latest registers draw. Day 0 gives a single part even with weekday 3, and
        // weekdays 9 and 0, outside one to seven, add none.
        for (const Case& c : cases) {
            *form.Player()->FindRegister(GameName::kDayRegister) = c.day;
            *form.Player()->FindRegister(GameName::kWeekdayRegister) = c.weekday;
            form.OnSystemCommand("SetDate");
            shown.push_back(DatePartsShown(form));
        }
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].day << " " << cases[i].weekday;
}

TEST(WindowBar, TheSkipButtonShowsWhatThePlayerAccepted) {
    for (uint8_t readOnly : {1, 0}) {
        TGameFixture game(kGame);
        // Both flags start at the opposite of what the case expects, so a look that never ran
        // fails.
        bool checked = readOnly != 0, skipping = readOnly != 0;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            TScnPlay& p = *form.Player();
            p.SkipReadOnlyMode = 1;
            p.SkipReadOnly = readOnly;
            p.MessageRead = 0;
            // The toggle flips its mark before the click reaches the form.
            form.WindowBar()->SetItemChecked(1, true);
            // Item 1 is the skip toggle; with read-only skipping on and the message unread, the
            // click is expected to start skipping only when SkipReadOnly is 0, and the mark then
            // follows whether it did.
            form.OnWindowBar(1);
            checked = form.WindowBar()->GetItemChecked(1);
            skipping = p.SkipOn != 0;
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(skipping, readOnly == 0);
        EXPECT_EQ(checked, skipping) << int(readOnly);
    }
}

TEST(WindowBar, QuickSaveWritesSlot44InTheGameOnly) {
    for (int32_t state : {kScreenGame, kScreenReplay, kScreenTitle}) {
        TGameFixture game(kGame);
        // The look switches state only around the click on item 3 and returns to the game; the run
        // goes one frame past the page so the save's file line, told in frame 11, is in the log.
        const TGameResult r = RunToThePage(
            game,
            [&](TMainForm& form) {
                form.SetScreenState(state);
                form.OnWindowBar(3);
                form.SetScreenState(kScreenGame);
            },
            "", kPageFrame + 1);
        ASSERT_TRUE(r.Ok) << r.Error;
        const std::vector<std::string> written = LinesOf(r.Lines, {"file"});
        if (state == kScreenGame)
            EXPECT_EQ(written, std::vector<std::string>{"11 file Saves/POMU44.Sav"});
        else
            EXPECT_TRUE(written.empty()) << state;
    }
}

TEST(SystemMenu, SaveFollowsTheMessageWindowInTheGameAndBothAreClosedInReplay) {
    struct Case {
        int32_t state;
        uint8_t windowShown;
        bool save, load;
    } cases[] = {
        {kScreenGame, 1, true, true},
        {kScreenGame, 0, false, true},
        {kScreenReplay, 1, false, false},
    };
    for (const Case& c : cases) {
        TGameFixture game(kGame);
        // save and load start opposite their expected values, so a look that never ran fails.
        bool save = !c.save, load = !c.load, suspended = false;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            form.SetScreenState(c.state);
            form.Player()->WindowShown = c.windowShown;
            form.OpenSysMenu();
            // Item 0 is save and item 1 load; the menu is then closed and the window and state put
            // back so the run goes on to its end as a game.
            save = form.SystemMenu()->GetItemEnabled(0);
            load = form.SystemMenu()->GetItemEnabled(1);
            suspended = form.Player()->Suspended != 0;
            form.CloseSysMenu(true);
            form.Player()->WindowShown = 1;
            form.SetScreenState(kScreenGame);
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(save, c.save) << c.state << " " << int(c.windowShown);
        EXPECT_EQ(load, c.load) << c.state;
        EXPECT_TRUE(suspended);
    }
}

TEST(SystemMenu, ARightClickClosesItAndTheScreenUnderItComesBackWhole) {
    TGameFixture game(kGame);
    std::vector<uint8_t> before, open, after;
    bool shownOpen = false, suspendedOpen = false, shownAfter = true, suspendedAfter = true,
         barAfter = false, barWhileOpen = true;
    // Frame 11 moves to bar item 4 and clicks it, frame 13 right-clicks at (10, 10), away from
    // every button; the run lasts 14 frames so later sees frames 12 and 13.
    const std::string click = std::to_string(BarButtonX(4)) + " " + std::to_string(kBarY);
    const TGameResult r = RunToThePage(
        game, [&](TMainForm& form) { before = ScreenBytes(form); },
        "11:move " + click + "; 11:click " + click + "; 13:move 10 10; 13:rclick 10 10", 14,
        [&](TMainForm& form, int frame) {
            // Frame 12 sees the menu opened by frame 11's click; frame 13 sees the screen after
            // the right click closed it.
            if (frame == 12) {
                open = ScreenBytes(form);
                shownOpen = form.SystemMenu()->Shown && form.SystemMenu()->Active;
                suspendedOpen = form.Player()->Suspended != 0;
                barWhileOpen = form.WindowBar()->Shown;
            }
            if (frame == 13) {
                after = ScreenBytes(form);
                shownAfter = form.SystemMenu()->Active;
                suspendedAfter = form.Player()->Suspended != 0;
                barAfter = form.WindowBar()->Shown;
            }
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(shownOpen);
    EXPECT_TRUE(suspendedOpen);
    EXPECT_FALSE(barWhileOpen);
    EXPECT_NE(open, before) << "the menu shows over the game";
    EXPECT_FALSE(shownAfter);
    EXPECT_FALSE(suspendedAfter);
    EXPECT_TRUE(barAfter);
    EXPECT_TRUE(after == before) << "the screen under the menu comes back byte for byte";
}

TEST(SystemMenu, BackToTheTitleInReplayEndsTheReplayWithoutADialog) {
    TGameFixture game(kGame);
    std::vector<int32_t> states;
    bool dialog = true, running = true, quickSave = false, barLocked = false, menuLocked = false;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        form.SetScreenState(kScreenReplay, 5);
        // A replay takes the quick save away.
        form.WindowBar()->SetItemEnabled(3, false);
        form.OpenSysMenu();
        // Item 3 is back to the title; in replay it is expected to go straight to kScreenExtras
        // with sub-state 0, stop the player and give the quick save back while both menus stay
        // locked.
        form.OnSysMenu(3);
        states = {form.ScreenState(), form.SubState()};
        dialog = form.DialogMenu() != nullptr;
        running = form.Player()->Running;
        quickSave = form.WindowBar()->GetItemEnabled(3);
        barLocked = form.WindowBar()->InputLocked;
        menuLocked = form.SystemMenu()->InputLocked;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(states, (std::vector<int32_t>{kScreenExtras, 0}));
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(running);
    EXPECT_TRUE(quickSave);
    EXPECT_TRUE(barLocked);
    EXPECT_TRUE(menuLocked);
}

TEST(SystemMenu, AMissingDialogBankOpensNoDialogAndTheGameGoesOn) {
    TGameFixture::TParts parts;
    // Without the dialog banks, item 4 is expected to open nothing: the state stays the game's and
    // the player and the bar are let go again.
    parts.Dialogs = false;
    TGameFixture game(kGame, parts);
    int32_t state = 0;
    bool suspended = true, menuLocked = true;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        form.OpenSysMenu();
        form.OnSysMenu(4);
        state = form.ScreenState();
        suspended = form.Player()->Suspended != 0;
        menuLocked = form.WindowBar()->InputLocked;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(state, kScreenGame);
    EXPECT_FALSE(suspended);
    EXPECT_FALSE(menuLocked);
}

TEST(Dialog, FromTheGameItLocksTheBarAndTheSystemMenuAndNoUnlocksThem) {
    TGameFixture game(kGame);
    int32_t stateOpen = 0, purpose = 0, stateAfter = 0;
    bool barLocked = false, menuLocked = false, suspended = false;
    bool barAfter = true, menuAfter = true, suspendedAfter = true, dialogAfter = true;
    // The no button's centre, (355, 315), clicked in frame 11, the only frame later sees since the
    // run ends there.
    const std::string no = std::to_string(kDialogNoX) + " " + std::to_string(kDialogButtonY);
    const TGameResult r = RunToThePage(
        game,
        [&](TMainForm& form) {
            form.OpenSysMenu();
            form.OnSysMenu(3);
            stateOpen = form.ScreenState();
            purpose = form.DialogPurpose();
            barLocked = form.WindowBar()->InputLocked;
            menuLocked = form.SystemMenu()->InputLocked;
            suspended = form.Player()->Suspended != 0;
        },
        "11:move " + no + "; 11:click " + no, 11,
        [&](TMainForm& form, int) {
            stateAfter = form.ScreenState();
            barAfter = form.WindowBar()->InputLocked;
            menuAfter = form.SystemMenu()->InputLocked;
            suspendedAfter = form.Player()->Suspended != 0;
            dialogAfter = form.DialogMenu() != nullptr;
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(stateOpen, kScreenDialog);
    EXPECT_EQ(purpose, 2);
    EXPECT_TRUE(barLocked);
    EXPECT_TRUE(menuLocked);
    EXPECT_TRUE(suspended);
    EXPECT_EQ(stateAfter, kScreenGame);
    EXPECT_FALSE(barAfter);
    EXPECT_FALSE(menuAfter);
    EXPECT_FALSE(suspendedAfter);
    EXPECT_FALSE(dialogAfter);
}

TEST(Dialog, BackToTheTitleAnsweredYesFromTheGame) {
    TGameFixture game(kGame);
    std::string scenario;
    bool dialog = true;
    // The yes button's centre, (315, 315), clicked in frame 11 after the look opened the dialog in
    // frame 10.
    const std::string yes = std::to_string(kDialogYesX) + " " + std::to_string(kDialogButtonY);
    const TGameResult r = RunToThePage(
        game,
        [&](TMainForm& form) {
            form.OpenSysMenu();
            form.OnSysMenu(3);
        },
        "11:move " + yes + "; 11:click " + yes, 11,
        [&](TMainForm& form, int) {
            scenario = SjisToUtf8(form.Player()->ScenarioName);
            dialog = form.DialogMenu() != nullptr;
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    // The title without its opening movie: its scenario runs at once.
    EXPECT_EQ(scenario, "タイトル");
    EXPECT_FALSE(dialog);
    const std::vector<std::string> screens = LinesOf(r.Lines, {"screen"});
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), "11 screen 6 2");
}

// The title menu waits from frame 5; its exit item stands at (315, 515).
const std::string kClickExit = "7:move 315 515; 7:click 315 515";

// kClickExit's point is the title menu's sixth button: 100 + 5 × 40 + 15 = 315 across and 500 + 15
// = 515 down. No is clicked in frame 9, the run's last.
TEST(Dialog, ExitFromTheTitleAnsweredNoReturnsToTheTitleRestoredFromTheStore) {
    TGameFixture game(kGame);
    const std::string no = std::to_string(kDialogNoX) + " " + std::to_string(kDialogButtonY);
    TGameOptions o = game.Options(9);
    ASSERT_TRUE(
        ParseInputList(kClickExit + "; 9:move " + no + "; 9:click " + no, o.Inputs, nullptr));
    std::vector<uint8_t> stored, after;
    int32_t stateOpen = 0;
    bool titleLockedOpen = false, titleLockedAfter = true, barLockedBefore = false,
         barLockedOpen = false;
    std::vector<int32_t> states;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == 6) {
            // Unlocked, so that a lock by the dialog would show.
            form.WindowBar()->SetLock(false);
            barLockedBefore = form.WindowBar()->InputLocked;
        }
        // Frame 7 reads the dialog that frame's click opened and copies the stored screen for the
        // comparison in frame 9.
        if (frame == 7) {
            stateOpen = form.ScreenState();
            titleLockedOpen = form.TitleMenu()->InputLocked;
            barLockedOpen = form.WindowBar()->InputLocked;
            const TDIBUnit& s = *form.StoredScreen();
            stored.assign(s.Bits, s.Bits + static_cast<size_t>(s.Stride) * s.Height);
            // Whatever the dialog drew goes when it closes.
            form.Box()->Fill(form.Box()->Screen.get(), 1, 2, 3);
        }
        if (frame == 9) {
            after = ScreenBytes(form);
            states = {form.ScreenState(), form.SubState()};
            titleLockedAfter = form.TitleMenu()->InputLocked;
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(stateOpen, kScreenDialog);
    EXPECT_TRUE(titleLockedOpen);
    EXPECT_EQ(barLockedOpen, barLockedBefore) << "a dialog from the title leaves the bar";
    EXPECT_EQ(states, (std::vector<int32_t>{kScreenTitle, 3}));
    EXPECT_FALSE(titleLockedAfter);
    EXPECT_TRUE(after == stored);
    // No exit code: answering no keeps the program running.
    EXPECT_FALSE(r.ExitCode.has_value());
}

TEST(Dialog, ExitFromTheTitleAnsweredYesEndsTheProgramAndWritesTheSystemFile) {
    TGameFixture game(kGame);
    const std::string yes = std::to_string(kDialogYesX) + " " + std::to_string(kDialogButtonY);
    // Twenty frames are allowed, but the yes in frame 9 is expected to end the program by frame
    // 10, with the system file as its only write.
    TGameOptions o = game.Options(20);
    ASSERT_TRUE(
        ParseInputList(kClickExit + "; 9:move " + yes + "; 9:click " + yes, o.Inputs, nullptr));
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_TRUE(r.ExitCode.has_value());
    EXPECT_EQ(*r.ExitCode, 0);
    EXPECT_LE(r.LastFrame, 10);
    EXPECT_EQ(LinesOf(r.Lines, {"file"}).size(), 1u);
    for (const std::string& line : LinesOf(r.Lines, {"file"}))
        EXPECT_NE(line.find("POMUX.SAV"), std::string::npos) << line;
    EXPECT_TRUE(LinesOf(r.Lines, {"message"}).empty()) << "the close asks nothing more";
}

TEST(SavePanel, FromTheGameItLocksTheMenusAndItsCloseGivesTheGameBack) {
    TGameFixture game(kGame);
    std::vector<int32_t> states;
    bool lockedOpen = false, suspendedOpen = false, lockedAfter = true, suspendedAfter = true;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        // Opened from the game and closed in the same look, so both halves of the round trip are
        // seen before any frame passes.
        form.OpenSavePanel(true);
        states.push_back(form.ScreenState());
        lockedOpen = form.WindowBar()->InputLocked && form.SystemMenu()->InputLocked;
        suspendedOpen = form.Player()->Suspended != 0;
        form.CloseSavePanel();
        states.push_back(form.ScreenState());
        lockedAfter = form.WindowBar()->InputLocked || form.SystemMenu()->InputLocked;
        suspendedAfter = form.Player()->Suspended != 0;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(states, (std::vector<int32_t>{kScreenSaveLoad, kScreenGame}));
    EXPECT_TRUE(lockedOpen);
    EXPECT_TRUE(suspendedOpen);
    EXPECT_FALSE(lockedAfter);
    EXPECT_FALSE(suspendedAfter);
}

TEST(SavePanel, FromTheTitleItsCloseLeavesTheTitleMenuWaiting) {
    TGameFixture game(kGame);
    TGameOptions o = game.Options(6);
    std::vector<int32_t> states;
    bool lockedOpen = false, lockedAfter = true;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame != 6)
            return;
        // A failed ASSERT returns from the lambda, leaving states empty so the EXPECT_EQ below
        // fails too.
        ASSERT_NE(form.TitleMenu(), nullptr);
        form.OpenSavePanel(false);
        states = {form.ScreenState()};
        lockedOpen = form.TitleMenu()->InputLocked;
        form.CloseSavePanel();
        states.push_back(form.ScreenState());
        states.push_back(form.SubState());
        lockedAfter = form.TitleMenu()->InputLocked;
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // Closing from the title gives the same state and sub-state as the exit dialog answered no.
    EXPECT_EQ(states, (std::vector<int32_t>{kScreenSaveLoad, kScreenTitle, 3}));
    EXPECT_TRUE(lockedOpen);
    EXPECT_FALSE(lockedAfter);
}

TEST(AfterLoad, AGameWithItsMessageWindowShowsTheBarAgain) {
    TGameFixture game(kGame);
    bool shown = false, locked = true;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        // The panel is opened for loading and the bar hidden, so AfterLoad alone must show and
        // unlock it again.
        form.OpenSavePanel(false);
        form.WindowBar()->SetShow(false);
        form.AfterLoad();
        shown = form.WindowBar()->Shown;
        locked = form.WindowBar()->InputLocked;
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(locked);
}

TEST(AfterLoad, FromTheTitleTheGameRunsWithTheTitleMenuLocked) {
    TGameFixture game(kGame);
    TGameOptions o = game.Options(6);
    int32_t state = 0;
    bool titleLocked = false, suspended = true, barLocked = true, barShown = false;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame != 6)
            return;
        ASSERT_NE(form.TitleMenu(), nullptr);
        // The player is suspended first so that AfterLoad must resume it.
        form.Player()->SetSuspend(true);
        form.AfterLoad();
        state = form.ScreenState();
        titleLocked = form.TitleMenu()->InputLocked;
        suspended = form.Player()->Suspended != 0;
        barLocked = form.WindowBar()->InputLocked;
        barShown = form.WindowBar()->Shown;
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(state, kScreenGame);
    EXPECT_TRUE(titleLocked);
    EXPECT_FALSE(suspended);
    EXPECT_FALSE(barLocked);
    EXPECT_FALSE(barShown) << "the title's scene has no message window";
}

// The bar's row with a date, and the open system menu, as pictures.
TEST(MenusGolden, TheBarWithADateAndTheOpenSystemMenu) {
    TGameFixture game(kGame);
    TGameOptions o = game.Options(kPageFrame + 1);
    // Grabs frames 10 and 11: the bar after SetDate with day 12 and weekday 3, then the system
    // menu opened on the next frame.
    o.Grabs = {kPageFrame, kPageFrame + 1};
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        StartTheGame(form, frame);
        if (frame == kPageFrame) {
            *form.Player()->FindRegister(GameName::kDayRegister) = 12;
            *form.Player()->FindRegister(GameName::kWeekdayRegister) = 3;
            form.OnSystemCommand("SetDate");
            // Drawn at once so that frame 10's grab already holds the date.
            form.WindowBar()->Draw();
        }
        if (frame == kPageFrame + 1)
            form.OpenSysMenu();
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(r.Pictures.size(), 2u);
    // Rows 510 to 600 take in the date parts at y 520 and the bar's buttons at 560..590.
    ExpectGolden(GoldenBeside(__FILE__, "WindowBarWithDate.png"),
                 CropImage(r.Pictures.at(kPageFrame), 0, 510, 800, 600));
    // The system menu's base from MenuBank(6, 300, 200, true) covers 290..550 by 190..250, inside
    // this crop with at least 10 pixels to spare on each side.
    ExpectGolden(GoldenBeside(__FILE__, "SystemMenuOpen.png"),
                 CropImage(r.Pictures.at(kPageFrame + 1), 280, 180, 560, 270));
}

} // namespace
