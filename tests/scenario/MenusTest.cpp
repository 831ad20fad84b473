// The script menus run as scripts through the scenario runner: a click on an
// item continues the script at the item's name, items switched on, off and
// disabled, unseen pictures and scenarios greyed, what closing a menu leaves
// on the screen, and menus that go while their own events run. The banks
// come from the image-bank writer; the wait that follows a choice is moved
// on where the typewriter would.
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A picture of one colour at its drawing position; 32-bit ones opaque.
TPicture Solid(int32_t w, int32_t h, uint8_t tone, int16_t x = 0, int16_t y = 0, int bits = 24) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = bits;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, tone);
    if (bits == 32)
        for (int32_t row = 0; row < h; ++row)
            for (int32_t col = 0; col < w; ++col)
                p.Pixel(col, row)[3] = 255;
    p.X = x;
    p.Y = y;
    return p;
}

// An image bank of a base picture (or none) and named images.
std::vector<uint8_t> Bank(std::optional<TPicture> base,
                          const std::vector<std::pair<std::string, TPicture>>& images) {
    TMbfWriter bank;
    if (base)
        bank.SetBase(WriteBmp(*base));
    for (const auto& [name, picture] : images)
        bank.Add(name, WriteBmp(picture));
    return bank.Build();
}

// The pop-up: a 200 x 100 base at (300, 250) over the scene, drawn by its
// alpha as all of its images, three items to click, four to switch and a
// part.
constexpr int32_t kPopupX = 300, kPopupY = 250;
const TPicture kPopupBase = Solid(200, 100, 40, kPopupX, kPopupY, 32);
struct TSpot {
    int32_t X, Y;
};
constexpr TSpot kOne{305, 255}, kTwo{335, 255}, kGo{365, 255}, kBeside{450, 330};
const std::vector<std::string> kSwitchItems = {"ev_a", "ev_b", "xev_c", "other"};

std::vector<uint8_t> PopupBank() {
    std::vector<std::pair<std::string, TPicture>> images = {
        {"N_one", Solid(20, 20, 100, kOne.X - 5, kOne.Y - 5, 32)},
        {"F_one", Solid(20, 20, 110, kOne.X - 5, kOne.Y - 5, 32)},
        {"N_two", Solid(20, 20, 120, kTwo.X - 5, kTwo.Y - 5, 32)},
        {"N_@next:go", Solid(20, 20, 130, kGo.X - 5, kGo.Y - 5, 32)},
        {"P_mark", Solid(4, 4, 200, 10, 60, 32)},
    };
    int16_t x = 400;
    for (const std::string& item : kSwitchItems) {
        images.push_back({"N_" + item, Solid(10, 10, 140, x, 255, 32)});
        images.push_back({"S_" + item, Solid(10, 10, 150, x, 255, 32)});
        x += 20;
    }
    return Bank(kPopupBase, images);
}

// The gallery's items name pictures and scenarios alike.
const std::vector<std::string> kGalleryItems = {"EV\\p1", "EV\\p2", "EV\\p3", "EV\\p4"};

class MenusTest : public ::testing::Test {
protected:
    MenusTest() {
        TArcWriter system;
        // The frames of the game's layouts: with them no window shows
        // before a text opens it.
        system.Add("DATA\\MainWin.bmp", WriteBmp(Solid(798, 136, 20, 0, 0, 32)));
        system.Add("DATA\\NameWin.bmp", WriteBmp(Solid(170, 36, 20, 0, 0, 32)));
        system.Add("DATA\\N_SEL.BMP", WriteBmp(Solid(8, 8, 20, 0, 0, 32)));
        system.Add("DATA\\F_SEL.BMP", WriteBmp(Solid(8, 8, 20, 0, 0, 32)));
        system.Add("DATA\\popup.mbf", PopupBank());
        system.Add("DATA\\empty.mbf", Bank(std::nullopt, {}));
        system.Add("DATA\\full.mbf", Bank(Solid(800, 600, 70), {{"N_x", Solid(10, 10, 90, 5, 5)}}));
        system.Add("DATA\\sub.mbf",
                   Bank(Solid(100, 50, 60, 600, 20), {{"N_s1", Solid(20, 20, 80, 610, 25)}}));
        std::vector<std::pair<std::string, TPicture>> gallery;
        int16_t x = 0;
        for (const std::string& item : kGalleryItems)
            gallery.push_back({"N_" + item, Solid(10, 10, 90, x += 20, 5)});
        system.Add("DATA\\gallery.mbf", Bank(std::nullopt, gallery));
        system.Add("DATA\\" + LongName() + ".mbf", Bank(std::nullopt, {}));
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));

        TArcWriter pictures;
        pictures.Add("BG\\scene", WriteBmp(PatternPicture(800, 600, 24)));
        for (const std::string& item : kGalleryItems)
            pictures.Add(item, WriteBmp(Solid(4, 4, 10)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // 62 bytes and a double-byte character: one byte more than a save
    // image has room for.
    static std::string LongName() { return std::string(62, 'a') + Utf8ToSjis("メ"); }

    // Runs the scenarios with the input; a host command keeps the screen of
    // its moment in `seen` and goes into `commands`.
    void Run(const std::string& scenarios, const std::string& input = "") {
        TRunOptions o;
        o.ScenarioSource = scenarios;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = 12;
        commands.clear();
        seen.clear();
        std::string error;
        EXPECT_TRUE(ParseInputList(input, o.Inputs, &error)) << error;
        o.CommandAnswer = [this](const std::string& sjis) {
            const std::string name = SjisToUtf8(sjis);
            commands.push_back(name);
            seen[name] = runner->BackBuffer();
            if (onCommand)
                onCommand(name);
            return 0;
        };
        o.OnFrame = [](TScnRunner& r, int) {
            // A choice leaves the player waiting in state 0 for the
            // typewriter's "go on", which moves it to the interpreter.
            if (r.Player().State == TScnPlay::kStateMessageWait)
                r.Player().State = TScnPlay::kStateInterpreter;
        };
        runner.reset(); // one runner at a time
        runner = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner->Start()) << runner->Error();
        if (setUp)
            setUp(player());
        result = runner->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner->Player(); }
    TMenuMan* menu() { return player().Menus.ScriptMenu.get(); }
    bool HasLine(const std::string& line) const {
        for (const std::string& l : result.Lines)
            if (l.substr(l.find(' ') + 1) == line)
                return true;
        return false;
    }
    std::vector<uint8_t> Screen() { return runner->BackBuffer().Pixels; }
    std::vector<uint8_t> UnitPixels(const TDIBUnit* unit) {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < unit->Height; ++y)
            for (int32_t x = 0; x < unit->Width; ++x) {
                const uint8_t* p = TDIBBox::PixelAddress(unit, x, y);
                out.insert(out.end(), {p[2], p[1], p[0]});
            }
        return out;
    }

    TTempDir dir;
    std::unique_ptr<TScnRunner> runner;
    TRunResult result;
    std::vector<std::string> commands;
    std::map<std::string, TRgbImage> seen;
    std::function<void(TScnPlay&)> setUp;
    std::function<void(const std::string&)> onCommand;
};

std::string Click(TSpot at) {
    return "4:click " + std::to_string(at.X) + " " + std::to_string(at.Y);
}

// ---- A choice continues the script

struct TChoiceCase {
    const char* name;
    std::string open; // the records that open the menus
    std::string input;
    bool labelAll; // the scenario has a label "all"
    std::vector<std::string> commands;
};

TEST_F(MenusTest, AClickOnAnItemContinuesAtItsLabel) {
    const std::vector<TChoiceCase> cases = {
        // The close of the chosen item's branch reaches the shell too.
        {"item", ". b:20 \"popup.mbf\"\n", Click(kOne), true, {"MenuFocus", "one", "MenuClose"}},
        {"other item",
         ". b:20 \"popup.mbf\"\n",
         Click(kTwo),
         true,
         {"MenuFocus", "two", "MenuClose"}},
        {"disabled item", ". b:20 \"popup.mbf\"\n. b:33 \"one\"\n", Click(kOne), true, {}},
        {"beside the items", ". b:20 \"popup.mbf\"\n", Click(kBeside), true, {}},
        {"item in another scenario",
         ". b:20 \"popup.mbf\"\n",
         Click(kGo),
         true,
         {"MenuFocus", "go"}},
        {"no items, label all", ". b:20 \"empty.mbf\"\n", Click(kBeside), true, {"all"}},
        {"no items, no label all", ". b:20 \"empty.mbf\"\n", Click(kBeside), false, {"went-on"}},
        {"second menu", ". b:22 \"DATA\\\\sub.mbf\"\n", "4:click 615 30", true, {"s1"}},
        {"second menu gone", ". b:22 \"DATA\\\\sub.mbf\"\n. b:23\n", "4:click 615 30", true, {}},
        {"missing bank", ". b:20 \"none.mbf\"\n", Click(kOne), true, {}},
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = "scenario start\n" + c.open + ". b:5\n> \"went-on\"\n@\n";
        for (const char* label : {"one", "two", "s1"})
            script += ": \"" + std::string(label) + "\"\n> \"" + label + "\"\n. b:21\n. b:5\n";
        if (c.labelAll)
            script += ": \"all\"\n> \"all\"\n. b:5\n";
        script += "scenario next\n: \"go\"\n> \"go\"\n. b:5\n";
        Run(script, c.input);
        EXPECT_EQ(commands, c.commands);
    }
}

// ---- Items switched on, off and disabled

struct TSwitchCase {
    const char* name;
    std::string records;
    std::vector<bool> checked; // of kSwitchItems
    std::vector<bool> enabled;
};

TEST_F(MenusTest, ItemsAreSwitchedOnOffAndDisabledByNameAllAndPrefix) {
    std::string allOn;
    for (const std::string& item : kSwitchItems)
        allOn += ". b:27 \"" + item + "\"\n";
    const std::vector<bool> none(4, false), all(4, true);
    const std::vector<TSwitchCase> cases = {
        {"on", ". b:27 \"ev_a\"\n. b:27 \"other\"\n. b:27 \"missing\"\n", {1, 0, 0, 1}, all},
        {"ALL off", allOn + ". b:28 \"ALL\"\n", none, all},
        {"prefix off", allOn + ". b:28 \"*ev\"\n", {0, 0, 1, 1}, all},
        {"empty prefix off", allOn + ". b:28 \"*\"\n", none, all},
        {"name off", allOn + ". b:28 \"other\"\n", {1, 1, 1, 0}, all},
        {"no such name", allOn + ". b:28 \"ev\"\n", all, all},
        {"empty text", allOn + ". b:28 \"\"\n", all, all},
        {"all is not ALL", allOn + ". b:28 \"all\"\n", all, all},
        {"disabled", ". b:33 \"ev_b\"\n. b:33 \"missing\"\n", none, {1, 0, 1, 1}},
    };
    for (const TSwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run("scenario start\n. b:20 \"popup.mbf\"\n" + c.records + "> \"done\"\n. b:5\n");
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(commands, std::vector<std::string>{"done"});
        for (size_t i = 0; i < kSwitchItems.size(); ++i) {
            const int n = menu()->FindItem(kSwitchItems[i]);
            EXPECT_EQ(menu()->GetItemChecked(n), c.checked[i]) << kSwitchItems[i];
            EXPECT_EQ(menu()->GetItemEnabled(n), c.enabled[i]) << kSwitchItems[i];
        }
    }
}

TEST_F(MenusTest, SwitchedItemsShowTheirImagesAtTheWaitAndAPartGoesOntoTheBase) {
    Run("scenario start\n. b:20 \"popup.mbf\"\n. b:27 \"ev_a\"\n. b:41 \"mark\"\n"
        ". b:41 \"nothing\"\n. b:5\n");
    const TRgbImage shown = runner->BackBuffer();
    auto at = [&](int32_t x, int32_t y) { return shown.Pixels[(size_t(y) * shown.Width + x) * 3]; };
    EXPECT_EQ(at(405, 260), 150); // ev_a's selected image
    EXPECT_EQ(at(425, 260), 140); // ev_b's normal one
    // The part lies on the base picture at its own offset.
    EXPECT_EQ(at(kPopupX + 11, kPopupY + 61), 200);
    EXPECT_EQ(at(kPopupX + 20, kPopupY + 61), 40);
}

TEST_F(MenusTest, ItemRecordsWithoutAMenuDoNothing) {
    Run("scenario start\n. b:27 \"ev_a\"\n. b:28 \"ALL\"\n. b:28 \"*e\"\n. b:33 \"ev_a\"\n"
        ". b:41 \"mark\"\n. b:21\n. b:23\n> \"went-on\"\n");
    EXPECT_EQ(commands, std::vector<std::string>{"went-on"});
    EXPECT_TRUE(HasLine("system-value 0")); // closing no menu still clears the value
}

// ---- Unseen entries greyed

struct TGreyCase {
    const char* name;
    bool gallery, replay;
    std::vector<bool> enabled; // of kGalleryItems
};

// p1 is a seen picture and a seen scenario, p2 a seen picture only, p3 a
// seen scenario only, p4 neither.
TEST_F(MenusTest, GalleryAndReplayModesGreyTheUnseenEntries) {
    const std::vector<TGreyCase> cases = {
        {"neither mode", false, false, {1, 1, 1, 1}},
        {"gallery", true, false, {1, 1, 0, 0}},
        {"replay", false, true, {1, 0, 1, 0}},
        {"both", true, true, {1, 0, 0, 0}},
    };
    for (const TGreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUp = [](TScnPlay& p) {
            for (const char* name : {"EV\\p1", "EV\\p2"})
                p.MarkPictureSeen(name, p.PictureArchive->FindIndex(name));
            for (const char* name : {"EV\\p1", "EV\\p3"})
                p.MarkScenarioSeen(name, p.FindScenario(name));
        };
        std::string script = "scenario start\n";
        script += ". b:26 b:" + std::to_string(c.gallery) + "\n";
        script += ". b:30 b:" + std::to_string(c.replay) + "\n";
        script += ". b:20 \"gallery.mbf\"\n. b:5\n";
        for (const std::string& item : kGalleryItems)
            script += "scenario \"" + item.substr(0, 2) + "\\\\" + item.substr(3) + "\"\n@\n";
        Run(script);
        ASSERT_NE(menu(), nullptr);
        for (size_t i = 0; i < kGalleryItems.size(); ++i)
            EXPECT_EQ(menu()->GetItemEnabled(static_cast<int>(i)), c.enabled[i])
                << kGalleryItems[i];
    }
}

// ---- What closing leaves on the screen

struct TCloseCase {
    const char* name;
    const char* bank;
    bool hidesWindows;
    bool showsOnOpen; // the menu changes the screen when it opens
    bool leavesBase;  // else the scene as it was
};

TEST_F(MenusTest, ClosingAMenuLeavesTheSceneOrItsFullScreenBase) {
    const std::vector<TCloseCase> cases = {
        {"pop-up", "popup.mbf", false, true, false},
        {"no base picture", "empty.mbf", true, false, false},
        {"full-screen base", "full.mbf", true, true, true},
    };
    for (const TCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> shownWhileOpen;
        onCommand = [&](const std::string& name) {
            tagMSGWINDOW& w = player().PlayState.Windows[0];
            if (name == "before") {
                w.Flags |= tagMSGWINDOW::kFlagShown;
                // "Work" is a scratch surface: what it holds from before
                // must not come back.
                runner->Box().Fill(player().WorkUnit, 1, 2, 3);
            }
            if (name == "open")
                shownWhileOpen = (w.Flags & tagMSGWINDOW::kFlagShown) != 0;
        };
        Run(std::string("scenario start\nG 0 0 0 \"BG\\\\scene\"\n~ 0\n> \"before\"\n") +
            ". b:20 \"" + c.bank + "\"\n> \"open\"\n. b:21\n> \"closed\"\n. b:5\n");
        ASSERT_TRUE(seen.count("closed"));
        EXPECT_EQ(shownWhileOpen, !c.hidesWindows);
        EXPECT_EQ(seen.at("open").Pixels != seen.at("before").Pixels, c.showsOnOpen);
        if (c.leavesBase)
            EXPECT_EQ(seen.at("closed").Pixels, std::vector<uint8_t>(800 * 600 * 3, 70));
        else
            EXPECT_EQ(seen.at("closed").Pixels, seen.at("before").Pixels);
        EXPECT_EQ(UnitPixels(player().BgUnit), seen.at("closed").Pixels);
        EXPECT_EQ(menu(), nullptr);
        EXPECT_TRUE(HasLine("host-command MenuClose"));
    }
}

TEST_F(MenusTest, TheSecondMenuDrawsItsBaseIntoTheSceneAndTakesTheScreenOnAChoice) {
    Run("scenario start\nG 0 0 0 \"BG\\\\scene\"\n~ 0\n. b:22 \"DATA\\\\sub.mbf\"\n. b:5\n"
        ": \"s1\"\n> \"s1\"\n. b:5\n",
        "4:click 615 30");
    ASSERT_EQ(commands, std::vector<std::string>{"s1"});
    // The base went into "Bg" with the layers cleared; the choice copied
    // the screen, with the menu's item on it, into "Bg".
    EXPECT_EQ(player().Layers.LayerUnits[0], nullptr);
    const std::vector<uint8_t> bg = UnitPixels(player().BgUnit);
    EXPECT_EQ(bg[(30 * 800 + 605) * 3], 60);
    EXPECT_EQ(bg[(30 * 800 + 615) * 3], 80);
}

// ---- Names and lifetimes

TEST_F(MenusTest, AMenuNameIsCutToTheRoomOfASaveOnACharacterBoundary) {
    Run("scenario start\n. b:20 \"" + SjisToUtf8(LongName()) + ".mbf\"\n. b:5\n");
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->SourcePath, std::string(62, 'a'));
    Run("scenario start\n. b:20 \"popup.mbf\"\n. b:5\n");
    EXPECT_EQ(menu()->SourcePath, "popup.mbf");
}

TEST_F(MenusTest, StoppingOrTearingDownThePlayerSendsNoCloseEvent) {
    Run("scenario start\n. b:20 \"popup.mbf\"\n. b:22 \"DATA\\\\sub.mbf\"\n. b:0\n");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(player().Menus.SubMenu, nullptr);
    EXPECT_EQ(commands, std::vector<std::string>{});

    // A player destroyed with its menu open: the runner's own records are
    // gone before the player, so a close event would write into them.
    Run("scenario start\n. b:20 \"popup.mbf\"\n. b:5\n");
    ASSERT_NE(menu(), nullptr);
    std::vector<std::string> late;
    player().OnCommand = [&late](const std::string& text) {
        late.push_back(text);
        return 0;
    };
    runner.reset();
    EXPECT_EQ(late, std::vector<std::string>{});
}

struct TFreedCase {
    const char* name;
    std::string input;
    std::function<void(TScnPlay&)> setUp;
    bool stopOnFocus; // the shell stops the player when it hears of the focus
    std::vector<std::string> commands;
    bool ended;
};

// The shell may stop the player or free the menus from a hook that the
// menu's own hover or click set off; nothing of the menu is used after.
TEST_F(MenusTest, AMenuFreedFromInsideItsOwnEventsIsLeftAlone) {
    const auto stopOnChange = [](TScnPlay& p) {
        p.OnScenarioChanged = [&p](const std::string&) { p.Stop(); };
    };
    const auto freeOnChange = [](TScnPlay& p) {
        p.OnScenarioChanged = [&p](const std::string&) { p.FreeScriptMenus(); };
    };
    const std::vector<TFreedCase> cases = {
        {"stopped by the click's jump", Click(kGo), stopOnChange, false, {"MenuFocus"}, true},
        {"freed by the click's jump", Click(kGo), freeOnChange, false, {"MenuFocus", "go"}, false},
        {"stopped by the focus", Click(kOne), nullptr, true, {"MenuFocus"}, true},
    };
    for (const TFreedCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUp = c.setUp;
        onCommand = [this, &c](const std::string& name) {
            if (c.stopOnFocus && name == "MenuFocus")
                player().Stop();
        };
        Run("scenario start\n. b:20 \"popup.mbf\"\n. b:5\n> \"went-on\"\n: \"one\"\n> "
            "\"one\"\n@\nscenario next\n: \"go\"\n> \"go\"\n. b:5\n",
            c.input);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(menu(), nullptr);
        EXPECT_EQ(result.Ended, c.ended);
    }
}

} // namespace
