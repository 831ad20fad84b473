// The player's hooks that keep the message window's button bar in step with
// the game, through the headless game: the bar shows with the game's own
// message window only, its skip button follows the skip setting on unread
// text, and the player's requests hide and show it.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSkipButton = 1;

const char* const kGame = kGameWindowScenario;

// Starts the game in frame 2, as the title's start item does, and lets
// `look` see the window in frame 10, when the page waits.
void AtThePage(TGameFixture& game, const std::function<void(TMainForm&)>& look) {
    TGameOptions o = game.Options(10);
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == 2) {
            form.StartFromTitle("game");
            form.SetScreenState(kScreenGame);
        }
        if (frame == 10) {
            ASSERT_EQ(form.Player()->State, TScnPlay::kStatePageWait);
            look(form);
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
}

TEST(WindowBarHook, TheBarShowsWithTheGamesMessageWindowInTheGameOnly) {
    TGameFixture game(kGame);
    bool shownByThePlayer = false, locked = true;
    std::vector<bool> answers, shown;
    AtThePage(game, [&](TMainForm& form) {
        shownByThePlayer = form.WindowBar()->Shown;
        locked = form.WindowBar()->InputLocked;
        // Told again in another screen state, the window bar stays away.
        for (int32_t state : {kScreenReplay, kScreenGame}) {
            form.WindowBar()->SetShow(false);
            form.SetScreenState(state);
            answers.push_back(form.OnMessageWindowShow(true));
            shown.push_back(form.WindowBar()->Shown);
        }
        form.OnMessageWindowShow(false);
        shown.push_back(form.WindowBar()->Shown);
    });
    EXPECT_TRUE(shownByThePlayer);
    EXPECT_FALSE(locked) << "the title locked it; the game's window opens it";
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
}

TEST(WindowBarHook, TheSkipButtonIsOffOnUnreadTextWhenSkippingStopsThere) {
    for (uint8_t readOnly : {1, 0}) {
        TGameFixture game(kGame);
        tagSYSSAVE s = DefaultSysSave();
        s.SkipReadOnly = readOnly;
        game.WriteSystemFile(s);
        bool enabled = readOnly != 0;
        AtThePage(game, [&](TMainForm& form) {
            form.OnPlayerRefresh(*form.Player());
            enabled = form.WindowBar()->GetItemEnabled(kSkipButton);
        });
        EXPECT_EQ(enabled, readOnly == 0) << int(readOnly);
    }
}

TEST(WindowBarHook, ThePlayersRequestsHideAndShowTheBarAndTellWhetherTheUserHidIt) {
    TGameFixture game(kGame);
    std::vector<bool> answers, shown, hidden;
    AtThePage(game, [&](TMainForm& form) {
        for (bool show : {false, true}) {
            answers.push_back(form.OnWindowBarToggle(show));
            shown.push_back(form.WindowBar()->Shown);
            hidden.push_back(form.BarHidden());
        }
        // A suspended player asks in vain.
        form.Player()->SetSuspend(true);
        answers.push_back(form.OnWindowBarToggle(false));
        shown.push_back(form.WindowBar()->Shown);
        hidden.push_back(form.BarHidden());
        form.Player()->SetSuspend(false);
    });
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, false}));
}

} // namespace
