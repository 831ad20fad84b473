// What the player asks of its screen manager: the text layouts the message
// windows name and whether a movie plays.
#include "PlayerFixture.h"

#include <cstring>

namespace {

using ScreenQueriesTest = PlayerFixture;

// With MoviePlaying set, three updates each return true and keep the player in kStateMovieWait,
// and the "probe" record does not run. Once MoviePlaying drops to 0, the first update only returns
// to kStateInterpreter, and the second update runs the record.
TEST_F(ScreenQueriesTest, TheMovieWaitHoldsWhileAMoviePlays) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    player.State = TScnPlay::kStateMovieWait;
    box.MoviePlaying = 1;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(player.Update(true));
        EXPECT_EQ(player.State, TScnPlay::kStateMovieWait);
    }
    EXPECT_TRUE(commands.empty()) << "nothing runs while the movie plays";
    box.MoviePlaying = 0;
    EXPECT_TRUE(player.Update(true));
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    player.Update(true);
    EXPECT_EQ(commands, std::vector<std::string>{"probe"});
}

TEST_F(ScreenQueriesTest, WindowsNameTheLayoutsOfTheScreenManager) {
    // Before any layout is added, a window record names layout -1.
    EXPECT_EQ(player.CurrentLayout, &box.DefaultLayout) << "the current layout when attached";
    // Without layouts a window record names none.
    EXPECT_EQ(player.NewWindowRecord(nullptr)->LayoutNumber, -1);

    tagTXTLAYOUT* first = box.AddTextLayout();
    first->Name = "first";
    tagTXTLAYOUT* win = box.AddTextLayout();
    win->Name = "win";
    TDIBBox other;
    tagTXTLAYOUT* foreign = other.AddTextLayout();
    // The foreign layout carries a list index, but it belongs to `other`, so it still maps to
    // number 0 below. A list index alone does not earn a layout number here.
    foreign->ListIndex = 1; // a list index that is not this box's layout
    struct Case {
        const char* name;
        tagTXTLAYOUT* layout;
        int16_t number;
    } cases[] = {
        {"its own layout", win, 1},
        {"no layout: layout 0", nullptr, 0},
        {"\"Default\" is in no list", &box.DefaultLayout, 0},
        {"another screen manager's layout", foreign, 0},
    };
    for (const Case& c : cases) {
        // Clearing the play state before each case means every NewWindowRecord call starts from
        // the same empty play state.
        player.PlayState.Clear();
        tagMSGWINDOW* w = player.NewWindowRecord(c.layout);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->LayoutNumber, c.number) << c.name;
    }

    Scenarios("scenario start\nL \"win\"\nL \"Win\"\ntext \"t\"\n");
    player.StartScenario("start");
    // "win" was the second layout added, so the first "L" finds number 1.
    EXPECT_EQ(player.FindNextWindowLayout(), 1);
    player.ScriptPos = 6; // the second "L": names are exact
    // "Win" differs from "win" only in case, and it finds nothing.
    EXPECT_EQ(player.FindNextWindowLayout(), -1);
}

// Rows, LineSpacing and Y are set before the scenario starts. The second text record then shows
// that the row survives into the next line of a page. TextPos, however, resets to 0, and LineY is
// recomputed from Y plus two line pitches.
TEST_F(ScreenQueriesTest, ATextRecordStartsItsLayoutsCursorAtTheCurrentRow) {
    tagTXTLAYOUT* layout = box.AddTextLayout();
    layout->Rows = 4;
    layout->LineSpacing = 30;
    layout->Y = 100;
    Scenarios("scenario start\nmsgid d:1\ntext \"first\"\ntext \"abc\"\n");
    player.StartScenario("start");
    player.Update(true);
    ASSERT_EQ(player.State, TScnPlay::kStateTypewriter);
    EXPECT_EQ(layout->Row, 0) << "the page starts on the first row";
    // Within the page, the next line starts wherever the typing left the row.
    layout->Row = 2;
    layout->TextPos = 7;
    player.State = TScnPlay::kStateInterpreter;
    player.Update(true);
    ASSERT_EQ(player.State, TScnPlay::kStateTypewriter);
    EXPECT_EQ(player.PlayState.Windows[0].LayoutNumber, 0);
    EXPECT_EQ(layout->Text, player.TextRecord.CStr(2)) << "the player's copy of the record";
    EXPECT_STREQ(layout->Text, "abc");
    EXPECT_EQ(layout->TextPos, 0);
    EXPECT_EQ(layout->Row, 2);
    EXPECT_EQ(layout->LineY, 100 + 2 * layout->LinePitch());
}

} // namespace
