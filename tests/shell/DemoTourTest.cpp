// The demo toured headless through every screen, one step after another as a
// player clicks them: the title, the game's pages, the window bar's text
// history, quick save, skip and auto, the system menu's save into slot 1,
// the config screen, back to the title, the load of slot 1 (the same screen
// as saved), the extras' rooms and the exit through its dialog. At
// every step: the screen state it settles in, the files it wrote, the sound
// calls it made and what its screen shows.
#include "DemoCopy.h"
#include "GameFixture.h"

#include "platform/ByteIO.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/Main.h"
#include "shell/SysSave.h"
#include "support/TestSupport.h"
#include "tools/runner/InputList.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct TRgb {
    uint8_t R, G, B;
    bool operator==(const TRgb&) const = default;
};

// A rectangle of the screen where a word stands in its ink: the word is
// there when the ink covers at least kWordPixels of its pixels whole.
struct TWordInk {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    TRgb Ink = {};
};
constexpr int kWordPixels = 20;

// A pixel the step's screen shows, and the word it shows nearby.
struct TProbe {
    int32_t X, Y;
    TRgb Colour;
    std::optional<TWordInk> Word = std::nullopt;
};

// What the tour keeps from one step for a later one.
struct TTourMemory {
    std::vector<uint8_t> SavedScreen; // the game's screen when slot 1 was saved
    int32_t HistoryLines = 0;         // lines the text history took
};

struct TStep {
    const char* What;
    const char* Action;                   // input items without frames, ';' between them
    int32_t State;                        // the screen state it settles in
    std::vector<std::string> Files = {};  // written while it settles
    std::vector<std::string> Sounds = {}; // parts of sound calls made meanwhile
    std::optional<TProbe> Probe = std::nullopt;
    // Further looks at the window once settled.
    std::function<void(TMainForm&, TTourMemory&)> Look = nullptr;
    int Settle = 60; // frames
};

// Where the demo's buttons lie.
const char* const kGoOn = "click 400 300";
const char* const kBarAuto = "click 600 475";
const char* const kBarHistory = "click 688 475";
const char* const kBarQuickSave = "click 732 475";
const char* const kBarSystemMenu = "click 776 475";

// The system menu's panel rim and its first button's word; the save
// screen's captions, by the face and the word of each; the config screen's
// sample plate and the screen's name; the yes/no dialog's panel rim
// and its question.
const TProbe kSystemMenuShown = {
    281, 300, {180, 170, 230}, TWordInk{303, 175, 497, 205, {200, 200, 240}}};
const TProbe kSaveCaption = {14, 16, {150, 50, 40}, TWordInk{12, 14, 88, 56, {250, 200, 160}}};
const TProbe kLoadCaption = {14, 16, {40, 80, 150}, TWordInk{12, 14, 88, 56, {160, 210, 250}}};
const TProbe kConfigSample = {
    121, 369, {150, 160, 200}, TWordInk{40, 500, 440, 556, {235, 225, 255}}};
const TProbe kDialogQuestion = {
    251, 300, {180, 170, 230}, TWordInk{266, 248, 534, 288, {240, 236, 255}}};

int InkedPixels(TMainForm& form, const TWordInk& word) {
    int inked = 0;
    for (int32_t y = word.Top; y < word.Bottom; ++y)
        for (int32_t x = word.Left; x < word.Right; ++x) {
            const uint8_t* px = TDIBBox::PixelAddress(form.Box()->Screen.get(), x, y);
            inked += px && TRgb{px[2], px[1], px[0]} == word.Ink;
        }
    return inked;
}

std::vector<uint8_t> ScreenOf(TMainForm& form) {
    const TDIBUnit* screen = form.Box()->Screen.get();
    const uint8_t* first = TDIBBox::PixelAddress(screen, 0, 0);
    const uint8_t* last = TDIBBox::PixelAddress(screen, 799, 599);
    const auto [low, high] = std::minmax(first, last);
    return std::vector<uint8_t>(low, high + 3);
}

const std::vector<TStep>& TourSteps() {
    static const std::vector<TStep> steps = {
        {"the title", "", kScreenTitle, {}, {"PlayMZS(1)"}, std::nullopt, nullptr, 130},
        {"start", "click 660 362", kScreenGame, {"Saves/POMU45.Sav"}},
        {"a page on", kGoOn, kScreenGame},
        {"another page", kGoOn, kScreenGame},
        {"the text history",
         kBarHistory,
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory&) { EXPECT_NE(form.Player()->BacklogOpen, 0); }},
        {"the history closed",
         "rclick 400 300",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory&) { EXPECT_EQ(form.Player()->BacklogOpen, 0); }},
        {"the system menu for the config",
         kBarSystemMenu,
         kScreenGame,
         {},
         {},
         kSystemMenuShown,
         nullptr,
         30},
        {"the config screen", "click 400 278", kScreenConfig, {}, {}, kConfigSample, nullptr, 30},
        {"skipping unread text too",
         "click 330 45",
         kScreenConfig,
         {},
         {},
         std::nullopt,
         nullptr,
         10},
        {"the fastest text", "click 240 95", kScreenConfig, {}, {}, std::nullopt, nullptr, 10},
        {"music at volume 5",
         "click 472 195",
         kScreenConfig,
         {},
         {"SetMZSVolume("},
         std::nullopt,
         nullptr,
         10},
        {"the next face", "click 485 388", kScreenConfig, {}, {}, std::nullopt, nullptr, 10},
        {"back from the config", "click 670 535", kScreenGame, {}, {}, std::nullopt, nullptr, 30},
        {"the quick save", kBarQuickSave, kScreenGame, {"Saves/POMU44.Sav"}},
        {"the system menu",
         kBarSystemMenu,
         kScreenGame,
         {},
         {},
         kSystemMenuShown,
         [](TMainForm& form, TTourMemory& memory) {
             ASSERT_NE(form.StoredScreen(), nullptr);
             memory.SavedScreen.clear();
         },
         30},
        {"the save screen", "click 400 190", kScreenSaveLoad, {}, {}, kSaveCaption, nullptr, 30},
        {"saved into slot 1",
         "dblclick 446 83",
         kScreenSaveLoad,
         {"Saves/POMU1.Sav", "Saves/POMUX.SAV"},
         {},
         kSaveCaption,
         nullptr,
         30},
        {"back to the game",
         "rclick 446 83",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory& memory) { memory.SavedScreen = ScreenOf(form); },
         30},
        // Skipping unread text too since the config: a line wait that shows
        // already stays until the click that ends it, and the skip runs on
        // to the places' choice.
        {"skip to the places",
         "click 644 475; click 400 300",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory&) {
             EXPECT_NE(form.Player()->Menus.ScriptMenu, nullptr) << "skipped to the choice";
         },
         200},
        {"the rooftop and the movie after it",
         "click 400 188",
         kScreenGameMovie,
         {},
         {},
         std::nullopt,
         nullptr,
         30},
        {"the next day",
         "",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory& memory) {
             memory.HistoryLines = form.Player()->Backlog.WriteIndex();
         },
         200},
        {"auto",
         kBarAuto,
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory& memory) {
             EXPECT_GT(form.Player()->Backlog.WriteIndex(), memory.HistoryLines)
                 << "pages went on by themselves";
         },
         60},
        {"auto off", kBarAuto, kScreenGame, {}, {}, std::nullopt, nullptr, 10},
        {"the wish papers' choice",
         "",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory&) {
             EXPECT_EQ(form.Player()->State, TScnPlay::kStateMenuWait);
         },
         90},
        {"the system menu for the title",
         kBarSystemMenu,
         kScreenGame,
         {},
         {},
         kSystemMenuShown,
         nullptr,
         30},
        {"the title's question",
         "click 400 322",
         kScreenDialog,
         {},
         {},
         kDialogQuestion,
         nullptr,
         30},
        // The title's own scene plays before its menu.
        {"back to the title's scene",
         "click 335 318",
         kScreenGame,
         {},
         {},
         std::nullopt,
         nullptr,
         90},
        {"back to the title", kGoOn, kScreenTitle, {}, {"PlayMZS(1)"}, std::nullopt, nullptr, 90},
        {"the load screen", "click 660 406", kScreenSaveLoad, {}, {}, kLoadCaption, nullptr, 30},
        {"slot 1 loaded",
         "dblclick 446 83",
         kScreenGame,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory& memory) {
             EXPECT_TRUE(ScreenOf(form) == memory.SavedScreen) << "the screen as it was saved";
         },
         30},
        {"the system menu for the title again",
         kBarSystemMenu,
         kScreenGame,
         {},
         {},
         kSystemMenuShown,
         nullptr,
         30},
        {"the title's question again",
         "click 400 322",
         kScreenDialog,
         {},
         {},
         kDialogQuestion,
         nullptr,
         30},
        {"the title's scene again",
         "click 335 318",
         kScreenGame,
         {},
         {},
         std::nullopt,
         nullptr,
         90},
        {"the title again", kGoOn, kScreenTitle, {}, {}, std::nullopt, nullptr, 90},
        {"the extras",
         "click 660 494",
         kScreenExtras,
         {},
         {},
         std::nullopt,
         [](TMainForm& form, TTourMemory&) { EXPECT_NE(form.ExtrasMenu(), nullptr); },
         30},
        {"the music room", "click 400 260", kScreenExtras, {}, {}, std::nullopt, nullptr, 30},
        {"track 3", "click 405 120", kScreenExtras, {}, {"PlayMZS(3)"}, std::nullopt, nullptr, 30},
        {"stop", "click 370 440", kScreenExtras, {}, {"StopMZS"}, std::nullopt, nullptr, 30},
        {"back to the option menu",
         "rclick 400 300",
         kScreenExtras,
         {},
         {},
         std::nullopt,
         nullptr,
         30},
        {"the scene list", "click 400 320", kScreenExtras, {}, {}, std::nullopt, nullptr, 30},
        {"back from the scenes",
         "rclick 400 300",
         kScreenExtras,
         {},
         {},
         std::nullopt,
         nullptr,
         30},
        {"the gallery", "click 400 380", kScreenExtras, {}, {}, std::nullopt, nullptr, 30},
        {"back from the gallery",
         "rclick 400 300",
         kScreenExtras,
         {},
         {},
         std::nullopt,
         nullptr,
         30},
        {"the title's scene after the extras",
         "rclick 400 300",
         kScreenGame,
         {},
         {},
         std::nullopt,
         nullptr,
         90},
        {"the title after the extras", kGoOn, kScreenTitle, {}, {}, std::nullopt, nullptr, 90},
        {"the exit's question",
         "click 660 538",
         kScreenDialog,
         {},
         {},
         kDialogQuestion,
         nullptr,
         30},
    };
    return steps;
}

// Runs the steps one after the other on the frames of the run.
class TTourDriver {
public:
    void OnFrame(TGameRunner& run, int frame) {
        TMainForm* form = run.Form();
        if (!form || step_ >= TourSteps().size())
            return;
        const TStep& step = TourSteps()[step_];
        if (!started_) {
            Send(run, step.Action);
            started_ = true;
            startFrame_ = frame;
            return;
        }
        if (frame - startFrame_ < step.Settle)
            return;
        Check(run, *form, step);
        ++step_;
        started_ = false;
    }

    // The exit dialog's yes comes after the last step.
    bool Done() const { return step_ >= TourSteps().size(); }

private:
    static void Send(TGameRunner& run, const std::string& actions) {
        if (actions.empty())
            return;
        std::vector<TRunInput> inputs;
        std::string list;
        for (size_t from = 0; from < actions.size();) {
            const size_t end = std::min(actions.find(';', from), actions.size());
            list += (list.empty() ? "1:" : "; 1:") + actions.substr(from, end - from);
            from = end + 1;
        }
        ASSERT_TRUE(ParseInputList(list, inputs, nullptr)) << actions;
        for (const TRunInput& input : inputs)
            run.Deliver(input);
    }

    // The run's lines of one kind since the step began.
    std::vector<std::string> LinesSince(TGameRunner& run, const std::string& kind) const {
        std::vector<std::string> found;
        for (const std::string& line : run.Lines()) {
            const size_t space = line.find(' ');
            if (std::stoi(line.substr(0, space)) > startFrame_ &&
                line.compare(space + 1, kind.size() + 1, kind + " ") == 0)
                found.push_back(line.substr(space + kind.size() + 2));
        }
        return found;
    }

    void Check(TGameRunner& run, TMainForm& form, const TStep& step) {
        SCOPED_TRACE(step.What);
        EXPECT_EQ(form.ScreenState(), step.State);
        const std::vector<std::string> files = LinesSince(run, "file");
        for (const std::string& file : step.Files)
            EXPECT_NE(std::find(files.begin(), files.end(), file), files.end())
                << file << " among " << testing::PrintToString(files);
        const std::vector<std::string> sounds = LinesSince(run, "sound");
        for (const std::string& call : step.Sounds)
            EXPECT_TRUE(std::any_of(
                sounds.begin(), sounds.end(),
                [&](const std::string& s) { return s.find(call) != std::string::npos; }))
                << call << " among " << testing::PrintToString(sounds);
        if (step.Probe) {
            const uint8_t* px =
                TDIBBox::PixelAddress(form.Box()->Screen.get(), step.Probe->X, step.Probe->Y);
            ASSERT_NE(px, nullptr);
            EXPECT_EQ((TRgb{px[2], px[1], px[0]}), step.Probe->Colour)
                << "at " << step.Probe->X << ", " << step.Probe->Y;
            if (const std::optional<TWordInk>& word = step.Probe->Word) {
                EXPECT_GE(InkedPixels(form, *word), kWordPixels)
                    << "the word from " << word->Left << ", " << word->Top;
            }
        }
        if (step.Look)
            step.Look(form, memory_);
    }

    size_t step_ = 0;
    bool started_ = false;
    int startFrame_ = 0;
    TTourMemory memory_;
};

TEST(DemoTour, EveryScreenInTurnWithItsFilesSoundsAndPictures) {
    TDemoCopy demo;
    TGameOptions o = demo.Options(4000);
    o.SoundLog = true;
    TTourDriver driver;
    bool answered = false;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        driver.OnFrame(run, frame);
        if (driver.Done() && !answered) {
            std::vector<TRunInput> yes;
            ASSERT_TRUE(ParseInputList("1:click 335 318", yes, nullptr));
            run.Deliver(yes[0]);
            answered = true;
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_TRUE(driver.Done()) << "stopped at frame " << r.LastFrame;
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(LinesOf(r.Lines, {"message"}).empty())
        << testing::PrintToString(LinesOf(r.Lines, {"message"}));

    // The slot: the save image and a record per call level.
    const std::vector<uint8_t> slot = ReadWholeFile(demo.data + "/Saves/POMU1.Sav");
    ASSERT_GE(slot.size(), 113352u);
    EXPECT_EQ((slot.size() - 113352) % 132, 0u) << slot.size();
    // The system file with the settings the config screen changed.
    const std::vector<uint8_t> system = ReadWholeFile(demo.data + "/Saves/POMUX.SAV");
    ASSERT_EQ(system.size(), 9728u);
    EXPECT_EQ(std::string(system.begin(), system.begin() + 4), "PMS2");
    const std::optional<tagSYSSAVE> image = ParseSysSave(TByteView(system.data(), system.size()));
    ASSERT_TRUE(image.has_value());
    const tagSYSSAVE defaults = DefaultSysSave();
    EXPECT_EQ(image->MessageSpeed, 0);
    EXPECT_NE(image->MusicVolume, defaults.MusicVolume);
    EXPECT_NE(std::string(image->FaceName.data()), std::string(defaults.FaceName.data()));
}

} // namespace
