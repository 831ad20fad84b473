// The demo's story played through headless, as a player would: from the
// title into the story, each way at its choices, through its movies to an
// ending and back to the title; then, with the three scenes of both routes
// seen, the grand ending opens on the title and runs to the all-clear
// ending. Nothing may ask for a message box or log a refusal on the way.
#include "DemoCopy.h"
#include "GameFixture.h"

#include "platform/Log.h"
#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "tools/runner/InputList.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace {

struct TPoint2 {
    int32_t x, y;
};

struct TRgb {
    uint8_t r, g, b;
};

// The demo's buttons: the title menu's column, the script menu of the
// places after school, the two wish papers and the two route panels.
constexpr TPoint2 kTitleGrandEnding{660, 318};
constexpr TPoint2 kTitleStart{660, 362};
constexpr TPoint2 kRooftop{400, 188};
constexpr TPoint2 kLibrary{400, 258};
constexpr TPoint2 kRedPaper{310, 245};
constexpr TPoint2 kBluePaper{490, 245};
constexpr TPoint2 kKotoneRoute{400, 223};
constexpr TPoint2 kMioRoute{400, 293};
// Where a click only goes on: no button, link word or bar lies there.
constexpr TPoint2 kGoOn{400, 300};

// The title's sub-state while its menu waits; the player's states of a
// choice held and of a page waiting for its click.
constexpr int32_t kTitleMenuWaits = 3;
constexpr int32_t kChoiceWait = 10;
constexpr int32_t kPageWait = 12;

// One game from the title: the title button and the choices in order.
struct TPlay {
    const char* name;
    TPoint2 title;
    std::vector<TPoint2> choices;
};

const TPlay kPlays[] = {
    {"Kotone's route", kTitleStart, {kRooftop, kRedPaper, kKotoneRoute}},
    {"Mio's route", kTitleStart, {kLibrary, kBluePaper, kMioRoute}},
    {"the grand ending", kTitleGrandEnding, {}},
};

void Send(TGameRunner& run, const std::string& action) {
    std::vector<TRunInput> inputs;
    ASSERT_TRUE(ParseInputList("1:" + action, inputs, nullptr)) << action;
    for (const TRunInput& input : inputs)
        run.Deliver(input);
}

void Click(TGameRunner& run, TPoint2 at) {
    Send(run, "click " + std::to_string(at.x) + " " + std::to_string(at.y));
}

// Plays the games of kPlays one after the other, clicking on every few
// frames, and notes what the title and the pages show on the way.
class TStoryDriver {
public:
    struct TTitleVisit {
        int frame;
        bool grandEndingOpen;
    };

    void OnFrame(TGameRunner& run, int frame) {
        TMainForm* form = run.Form();
        if (!form || done_)
            return;
        if (form->ScreenState() == kScreenTitle && form->SubState() == kTitleMenuWaits &&
            form->TitleMenu()) {
            AtTitle(run, *form, frame);
            return;
        }
        TScnPlay* player = form->Player();
        if (form->ScreenState() != kScreenGame || !player)
            return;
        entered_ = entered_ || playing_;
        if (frame - lastClick_ < kClickEvery)
            return;
        if (player->State == kChoiceWait) {
            if (!inChoice_ && player->Menus.ScriptMenu)
                LookAtTheMenu(*form);
            inChoice_ = true;
            if (playing_ && choice_ < kPlays[game_].choices.size())
                Click(run, kPlays[game_].choices[choice_]);
            lastClick_ = frame;
            return;
        }
        if (inChoice_) {
            inChoice_ = false;
            ++choice_;
        }
        if (playing_)
            LookAtThePage(*form, *player);
        Click(run, kGoOn);
        lastClick_ = frame;
    }

    bool Done() const { return done_; }
    const char* Playing() const { return game_ < std::size(kPlays) ? kPlays[game_].name : "-"; }
    int DoneFrame() const { return doneFrame_; }
    const std::vector<TTitleVisit>& TitleVisits() const { return titleVisits_; }
    std::vector<size_t> ChoicesMade() const { return choicesMade_; }
    int FramedPages() const { return framedPages_; }
    int FramedPagesWithTheirFrame() const { return framedPagesWithFrame_; }
    int MenusShown() const { return menusShown_; }
    int MenusDrawn() const { return menusDrawn_; }
    int MenusWithoutBar() const { return menusWithoutBar_; }
    int FramedPagesWithBar() const { return framedPagesWithBar_; }

private:
    static constexpr int kClickEvery = 4;
    // Inside the face of the bar's first button, in the window's top edge.
    static constexpr TPoint2 kBarFace{580, 468};

    void AtTitle(TGameRunner& run, TMainForm& form, int frame) {
        if (playing_ && !entered_) { // the click on the title is still on its way
            if (frame - lastClick_ > 40) {
                Click(run, kPlays[game_].title);
                lastClick_ = frame;
            }
            return;
        }
        if (playing_) { // back from a game
            playing_ = false;
            entered_ = false;
            choicesMade_.push_back(choice_);
            ++game_;
        }
        if (titleVisits_.empty() || titleVisits_.back().frame < frame - 1)
            titleVisits_.push_back({frame, form.TitleMenu()->GetItemEnabled(0)});
        else
            titleVisits_.back().frame = frame;
        if (game_ == std::size(kPlays)) {
            done_ = true;
            doneFrame_ = frame;
            return;
        }
        if (frame - lastClick_ < kClickEvery * 4)
            return;
        Click(run, kPlays[game_].title);
        lastClick_ = frame;
        playing_ = true;
        choice_ = 0;
    }

    // A page of the game's framed window waiting for its click shows the
    // window's rim at the window's top left.
    void LookAtThePage(TMainForm& form, TScnPlay& player) {
        if (player.State != kPageWait || !player.WindowShown || player.NovelMode)
            return;
        ++framedPages_;
        framedPagesWithFrame_ += ShowsColour(form, 2, 461, {200, 210, 240});
        framedPagesWithBar_ += ShowsColour(form, kBarFace.x, kBarFace.y, {30, 30, 80});
    }

    // The script menu of the places stands on the screen with its panel's
    // rim; the message window closed before it, and the window bar inside
    // the window's rectangle went with it.
    void LookAtTheMenu(TMainForm& form) {
        ++menusShown_;
        menusDrawn_ += ShowsColour(form, 251, 141, {250, 230, 180});
        menusWithoutBar_ += !ShowsColour(form, kBarFace.x, kBarFace.y, {30, 30, 80});
    }

    static bool ShowsColour(TMainForm& form, int32_t x, int32_t y, TRgb colour) {
        const uint8_t* px = TDIBBox::PixelAddress(form.Box()->Screen.get(), x, y);
        return px && px[2] == colour.r && px[1] == colour.g && px[0] == colour.b;
    }

    size_t game_ = 0;
    bool playing_ = false; // the title's button was clicked
    bool entered_ = false; // and the game has begun
    size_t choice_ = 0;
    bool inChoice_ = false;
    int lastClick_ = -100;
    bool done_ = false;
    int doneFrame_ = 0;
    std::vector<TTitleVisit> titleVisits_;
    std::vector<size_t> choicesMade_;
    int framedPages_ = 0;
    int framedPagesWithFrame_ = 0;
    int menusShown_ = 0;
    int menusDrawn_ = 0;
    int menusWithoutBar_ = 0;
    int framedPagesWithBar_ = 0;
};

std::vector<std::string> Containing(const std::vector<std::string>& lines,
                                    const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

int FrameOf(const std::string& line) {
    return std::stoi(line.substr(0, line.find(' ')));
}

TEST(DemoStory, BothRoutesEndAtTheTitleAndThenTheGrandEndingOpens) {
    TDemoCopy demo;
    TGameOptions o = demo.Options(12000);
    o.SoundLog = true;
    TStoryDriver driver;
    std::vector<std::string> seenAtTheEnd;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        const bool before = driver.Done();
        driver.OnFrame(run, frame);
        if (before || !driver.Done())
            return;
        TScnPlay* player = run.Form()->Player();
        for (const char* name : {"エンディング１", "エンディング２", "オールクリア", "＋回想４",
                                 "＋回想５", "＋回想６"})
            if (player->IsScenarioSeen(Utf8ToSjis(name)))
                seenAtTheEnd.push_back(name);
        Send(run, "quit");
    };
    TLogCapture log("all");
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.ExitCode, 0) << "ended by the system's request after the last game";
    ASSERT_TRUE(driver.Done()) << "stopped in " << driver.Playing() << " at frame " << r.LastFrame
                               << "\n"
                               << testing::PrintToString(LinesOf(r.Lines, {"screen"}));

    std::vector<std::string> boxes;
    for (const std::string& line : LinesOf(r.Lines, {"message"}))
        if (FrameOf(line) <= driver.DoneFrame())
            boxes.push_back(line);
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_TRUE(log.Lines().empty()) << testing::PrintToString(log.Lines());

    // Every choice was met and taken; the title came back after each game,
    // its grand ending open only once both routes' scenes were seen.
    EXPECT_EQ(driver.ChoicesMade(), (std::vector<size_t>{3, 3, 0}));
    const auto& visits = driver.TitleVisits();
    ASSERT_EQ(visits.size(), 4u);
    EXPECT_FALSE(visits[0].grandEndingOpen);
    EXPECT_FALSE(visits[1].grandEndingOpen) << "after one route two of the three scenes";
    EXPECT_TRUE(visits[2].grandEndingOpen);
    EXPECT_TRUE(visits[3].grandEndingOpen);
    EXPECT_EQ(seenAtTheEnd,
              (std::vector<std::string>{"エンディング１", "エンディング２", "オールクリア",
                                        "＋回想４", "＋回想５", "＋回想６"}));

    // The host commands: the date and automatic saves of each day, the
    // in-game movie twice, each ending's movie.
    const std::vector<std::string> commands = LinesOf(r.Lines, {"host-command"});
    auto count = [&](const std::string& command) {
        return std::count_if(commands.begin(), commands.end(), [&](const std::string& line) {
            return line.substr(line.find(' ') + 1) == "host-command " + command;
        });
    };
    EXPECT_EQ(count("SetDate"), 6);
    EXPECT_EQ(count("AutoSave"), 8);
    EXPECT_EQ(count("Movie1"), 2);
    EXPECT_EQ(count("EndMovie"), 1);
    EXPECT_EQ(count("EndMovie2"), 2);
    const std::vector<std::string> screens = LinesOf(r.Lines, {"screen"});
    EXPECT_EQ(Containing(screens, "screen 20 ").size(), 2u) << "the in-game movie";
    EXPECT_EQ(Containing(screens, "screen 10 ").size(), 3u) << "the endings' movies";
    std::set<std::string> slots;
    for (const std::string& line : Containing(LinesOf(r.Lines, {"file"}), "Saves/POMU4"))
        slots.insert(line.substr(line.find("Saves/")));
    EXPECT_EQ(slots, (std::set<std::string>{"Saves/POMU45.Sav", "Saves/POMU46.Sav",
                                            "Saves/POMU47.Sav", "Saves/POMU48.Sav"}))
        << "the four automatic slots";

    // Music, effects and voices reached the sound library.
    const std::vector<std::string> sounds = LinesOf(r.Lines, {"sound"});
    for (const char* call : {"PlayMZS(20)", "FadeInMZS(21,2)", "PlayMZS(22)", "PlayMZS(23)",
                             "chime.wav", "door.wav", "kira.wav", "don.wav", "PlayVoice("})
        EXPECT_FALSE(Containing(sounds, call).empty()) << call;

    // Each framed page waited with the message window's frame on the screen.
    EXPECT_GT(driver.FramedPages(), 40);
    EXPECT_EQ(driver.FramedPagesWithTheirFrame(), driver.FramedPages());
    EXPECT_EQ(driver.MenusShown(), 2);
    EXPECT_EQ(driver.MenusDrawn(), 2);
    EXPECT_EQ(driver.MenusWithoutBar(), 2);
    EXPECT_GT(driver.FramedPagesWithBar(), 0);
}

} // namespace
