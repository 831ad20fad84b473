// The parameter window's rows through the headless game: registers then
// flags in the name tables' order with their values, a name without a
// variable, empty tables, and the refresh by the player's change hooks only
// while the window shows.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "shell/Main.h"
#include "shell/Params.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A game that sets a flag and a register before each of its two pages. The
// tables list register 3 before register 0, and a name of each kind whose
// record carries -1.
const char* const kGame = "scenario \"タイトル\"\n@\n"
                          "scenario game\n"
                          "F '+' 5\n"
                          "R '=' 3 7\n"
                          "msgid d:1\ntext \"one\"\npage\n"
                          "F '-' 5\n"
                          "R '=' 3 9\n"
                          "msgid d:2\ntext \"two\"\npage\n"
                          "@\n"
                          "flags\n0 \"F0\"\n5 \"F5\"\n-1 \"FNone\"\n"
                          "registers\n3 \"R3\"\n0 \"R0\"\n-1 \"RNone\"\n";

// Rows with UTF-8 names.
std::vector<TParaRow> RowsOf(const TParaForm& window) {
    std::vector<TParaRow> rows = window.Rows();
    for (TParaRow& row : rows)
        row.Name = SjisToUtf8(row.Name);
    return rows;
}

// The game starts in frame 2; `look` sees the window at its first page and,
// after a click, at its second.
TGameResult AtThePages(TGameFixture& game, const std::function<void(TMainForm&, int page)>& look) {
    return RunToThePage(
        game, [&](TMainForm& form) { look(form, 1); }, "11:click 400 300", kGamePageFrame * 2,
        [&](TMainForm& form, int frame) {
            if (frame == kGamePageFrame * 2)
                look(form, 2);
        });
}

TEST(ParaForm, RegistersThenFlagsInTableOrderWithSignedValuesAndEmptyForNoVariable) {
    TGameFixture game(kGame);
    std::vector<TParaRow> rows;
    const TGameResult r = AtThePages(game, [&](TMainForm& form, int page) {
        if (page != 1)
            return;
        form.Player()->Registers[3] = -5;
        form.Player()->Flags[5] = 2;
        form.ParaForm()->Show();
        rows = RowsOf(*form.ParaForm());
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(rows, (std::vector<TParaRow>{
                        {"R3", "R", "-5"},
                        {"R0", "R", "0"},
                        {"RNone", "R", ""},
                        {"F0", "F", "-"},
                        {"F5", "F", "+"},
                        {"FNone", "F", ""},
                    }));
}

TEST(ParaForm, TheScriptsChangesRefreshTheRowsOnlyWhileTheWindowShows) {
    for (bool shown : {false, true}) {
        TGameFixture game(kGame);
        std::vector<TParaRow> first, second;
        const TGameResult r = AtThePages(game, [&](TMainForm& form, int page) {
            TParaForm& window = *form.ParaForm();
            if (page == 1) {
                EXPECT_FALSE(window.Visible()) << "nothing in the game shows it";
                first = RowsOf(window);
                if (shown)
                    window.Show();
                return;
            }
            second = RowsOf(window);
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        // Hidden, the hooks of the first page's changes rebuilt nothing.
        EXPECT_TRUE(first.empty());
        if (!shown) {
            EXPECT_TRUE(second.empty());
            continue;
        }
        ASSERT_EQ(second.size(), 6u);
        EXPECT_EQ(second[0], (TParaRow{"R3", "R", "9"}));
        EXPECT_EQ(second[4], (TParaRow{"F5", "F", "-"}));
    }
}

TEST(ParaForm, EmptyNameTablesGiveNoRows) {
    TGameFixture game("scenario \"タイトル\"\n@\nscenario game\nmsgid d:1\ntext \"one\"\npage\n@\n"
                      "flags\nregisters\n");
    size_t rows = 1;
    const TGameResult r = AtThePages(game, [&](TMainForm& form, int page) {
        if (page != 1)
            return;
        form.ParaForm()->Show();
        rows = form.ParaForm()->Rows().size();
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(rows, 0u);
}

} // namespace
