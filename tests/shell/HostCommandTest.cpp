// The scripts' host commands through the headless game: the in-game date,
// the automatic save's slot, the in-game and ending movies and who may cut
// them short, and texts that are no command.
#include "GameFixture.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/Main.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The game's scenario "スタート" runs the records given, then waits at a page;
// the date registers are named.
std::string Game(const std::string& records, bool dateRegisters = true) {
    return "scenario \"タイトル\"\n@\n"
           "scenario \"スタート\"\n" +
           records +
           "msgid d:1\n"
           "text \"waiting\"\n"
           "page\n"
           "@\n"
           "flags\n0 \"F0\"\n"
           "registers\n0 \"R0\"\n" +
           (dateRegisters ? "1 \"SYS.日付\"\n2 \"SYS.曜日\"\n" : "");
}

// The game starts in frame 2, as the title's start item starts it; its
// records run from frame 3.
constexpr int kGameFrame = 2;

void StartTheGame(TGameRunner& run, int frame) {
    if (frame != kGameFrame)
        return;
    TMainForm& form = *run.Form();
    form.StartFromTitle(Utf8ToSjis("スタート"));
    form.SetScreenState(kScreenGame);
}

// The first frame a line of that kind and text was told in; -1 when none.
int FrameOf(const TGameResult& r, const std::string& kindAndText) {
    for (const std::string& line : r.Lines) {
        const size_t space = line.find(' ');
        if (line.substr(space + 1) == kindAndText)
            return std::stoi(line.substr(0, space));
    }
    return -1;
}

TEST(HostCommand, SetDateTakesTheDayAndWeekdayRegistersOrNothingWithoutThem) {
    for (bool named : {true, false}) {
        TGameFixture game(Game("R '=' 1 -12\nR '=' 2 3\n> \"SetDate\"\n", named));
        TGameOptions o = game.Options(4);
        int32_t before = -1, day = -1, weekday = -1;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            StartTheGame(run, frame);
            if (frame == kGameFrame)
                before = run.Form()->Day();
            if (frame == 4) {
                day = run.Form()->Day();
                weekday = run.Form()->Weekday();
            }
        };
        ASSERT_TRUE(RunGame(o).Ok);
        EXPECT_EQ(before, 0);
        // Signed registers, widened with their sign.
        EXPECT_EQ(day, named ? -12 : 0) << named;
        EXPECT_EQ(weekday, named ? 3 : 0) << named;
    }
}

TEST(HostCommand, AutoSaveTakesTheFirstFreeSlotElseTheOldestTheLowerOnEqualDates) {
    struct Case {
        const char* name;
        // Days old of the files of slots 45 to 48; -1: no file.
        int age[4];
        const char* written;
    } cases[] = {
        {"45 and 47 missing", {-1, 3, -1, 5}, "Saves/POMU45.Sav"},
        {"all there: the oldest", {2, 3, 9, 5}, "Saves/POMU47.Sav"},
        {"45 and 46 the oldest alike", {9, 9, 3, 5}, "Saves/POMU45.Sav"},
        {"46 and 48 the oldest alike", {3, 9, 5, 9}, "Saves/POMU46.Sav"},
    };
    for (const Case& c : cases) {
        TGameFixture game(Game("> \"AutoSave\"\n"));
        fs::create_directories(game.Data() + "/Saves");
        const auto now = fs::file_time_type::clock::now();
        for (int i = 0; i < 4; ++i) {
            if (c.age[i] < 0)
                continue;
            const std::string file = game.Data() + "/Saves/POMU" + std::to_string(45 + i) + ".Sav";
            WriteBytesFile(file, {'o', 'l', 'd'});
            fs::last_write_time(file, now - std::chrono::hours(24 * c.age[i]));
        }
        TGameOptions o = game.Options(5);
        o.OnFrame = StartTheGame;
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        // Written once, and the system file is not.
        EXPECT_EQ(LinesOf(r.Lines, {"file"}),
                  std::vector<std::string>{"3 file " + std::string(c.written)})
            << c.name;
        EXPECT_GT(fs::file_size(game.Data() + "/" + c.written), 3u) << c.name;
    }
}

TEST(HostCommand, ACommandInAnotherCaseIsNoCommand) {
    TGameFixture game(Game("R '=' 1 12\n"
                           "> \"autosave\"\n"
                           "> \"movie1\"\n"
                           "> \"ENDMOVIE\"\n"
                           "> \"setdate\"\n"
                           "> \"SetDate \"\n"));
    game.AddMovie("pomu_i1.m1v");
    game.AddMovie("pomu_ed.mpg");
    TGameOptions o = game.Options(6);
    int32_t day = -1;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        StartTheGame(run, frame);
        if (frame == 6)
            day = run.Form()->Day();
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(LinesOf(r.Lines, {"host-command"}).size(), 5u);
    EXPECT_TRUE(LinesOf(r.Lines, {"file"}).empty());
    EXPECT_EQ(day, 0);
    for (const std::string& line : LinesOf(r.Lines, {"screen"}))
        EXPECT_EQ(line.find(" 20 "), std::string::npos) << line;
}

// The in-game movie: the script waits for it; a left click does not end it,
// a right click does. A missing movie changes nothing.
TEST(HostCommand, AnInGameMovieEndsByItselfOrByARightClickOnly) {
    struct Case {
        const char* name;
        bool movie;
        const char* input;
        int afterFrom, afterTo; // the frames "After" may reach the window in
    } cases[] = {
        {"to its end", true, "", 14, 20},
        {"a left click goes on", true, "6:click 400 300", 14, 20},
        {"a right click ends it", true, "6:rclick 400 300", 6, 6},
        {"missing: the script goes on", false, "", 3, 3},
    };
    for (const Case& c : cases) {
        TGameFixture game(Game("> \"Movie1\"\n> \"After\"\n"));
        if (c.movie)
            game.AddMovie("pomu_i1.m1v");
        TGameOptions o = game.Options(22);
        ASSERT_TRUE(ParseInputList(c.input, o.Inputs, nullptr));
        bool suspended = false;
        o.OnFrame = [&](TGameRunner& run, int frame) {
            StartTheGame(run, frame);
            if (frame == 5)
                suspended = run.Form()->Player()->Suspended != 0;
        };
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        const int after = FrameOf(r, "host-command After");
        EXPECT_GE(after, c.afterFrom) << c.name;
        EXPECT_LE(after, c.afterTo) << c.name;
        EXPECT_EQ(FrameOf(r, "screen 20 0") == 3, c.movie) << c.name;
        EXPECT_EQ(suspended, c.movie) << c.name;
    }
}

// An ending's movie can be cut short only once the title has recorded that
// ending as seen.
TEST(HostCommand, AnEndingMovieYieldsToARightClickOnlyOnceItsEndingWasSeen) {
    struct Case {
        const char* command;
        const char* file;
        uint8_t endingsSeen;
        bool cut;
    } cases[] = {
        {"EndMovie", "pomu_ed.mpg", 0, false},
        {"EndMovie", "pomu_ed.mpg", 1, true},
        {"EndMovie2", "pomu_ed2.mpg", 1, false},
        {"EndMovie2", "pomu_ed2.mpg", 2, true},
    };
    for (const Case& c : cases) {
        TGameFixture game(Game("> \"" + std::string(c.command) + "\"\n> \"After\"\n"));
        game.AddMovie(c.file, 20);
        tagSYSSAVE s = DefaultSysSave();
        s.EndingsSeen = c.endingsSeen;
        game.WriteSystemFile(s);
        TGameOptions o = game.Options(30);
        o.OnFrame = StartTheGame;
        ASSERT_TRUE(ParseInputList("6:rclick 400 300", o.Inputs, nullptr));
        const TGameResult r = RunGame(o);
        ASSERT_TRUE(r.Ok) << r.Error;
        const std::string what = std::string(c.command) + " " + std::to_string(c.endingsSeen);
        EXPECT_EQ(FrameOf(r, "screen 10 0"), 3) << what;
        const int after = FrameOf(r, "host-command After");
        if (c.cut) {
            EXPECT_EQ(after, 6) << what;
        } else {
            EXPECT_GT(after, 20) << what;
        }
    }
}

} // namespace
