// Select buttons, choices and link words run as scripts through the scenario
// runner: the forms of the "$" record, text panels placed by the placement
// record, text choices in their numbered layouts, register selectors, the
// focus moved by the keys and the pointer, selection, the animated buttons'
// wait, the play state's records of the buttons, and the link word under
// the pointer. Frames, bundles and banks come from archives made by the
// writers; the runner draws every character from its code.
#include "tools/runner/ScnRunner.h"

#include "tools/runner/InputList.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/MbfWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

using TColour = TBgr;

// An 8-bit cel wholly of palette index 1 in the colour.
std::vector<uint8_t> SolidCel(int32_t size, TColour c) {
    TPicture p;
    p.Width = size;
    p.Height = size;
    p.Bits = 8;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * size, 1);
    p.Palette.assign(1024, 0);
    p.Palette[4] = c.B;
    p.Palette[5] = c.G;
    p.Palette[6] = c.R;
    return TDb0Writer::CelBitmap(p);
}

TAnmStep Step(int16_t command, int16_t argument, int16_t wait) {
    return TAnmStep{command, argument, wait, 0, 0, 0, 0, 0};
}

// The bundle "btn": cels 0 red, 1 green, 2 blue, 20 pixels square.
// Patterns: 0 "normal" (cel 0), 1 "focus" (cel 1), 2 "sel", three parts of
// cel 2 at (100, 500), (140, 500) and (180, 500). Sequences: 0 shows cel 0
// and holds, 1 cel 1 and holds, 2 shows cels 1, 0, 1 three frames each and
// stops.
std::vector<uint8_t> ButtonBundle() {
    TAnmWriter anm;
    anm.AddPattern({"normal", {{0, 0, 0, 0}}});
    anm.AddPattern({"focus", {{1, 0, 0, 0}}});
    anm.AddPattern({"sel", {{2, 0, 100, 500}, {2, 0, 140, 500}, {2, 0, 180, 500}}});
    anm.AddSequence({"idle", {Step(1, 0, 1), Step(4, 0, 0)}});
    anm.AddSequence({"hover", {Step(1, 1, 1), Step(4, 0, 0)}});
    anm.AddSequence({"chosen", {Step(1, 1, 3), Step(1, 0, 3), Step(1, 1, 3), Step(0, 0, 0)}});
    TDb0Writer db;
    db.Add({0, 0, 1, 0, SolidCel(20, {0, 0, 255})});
    db.Add({0, 0, 1, 0, SolidCel(20, {0, 255, 0})});
    db.Add({0, 0, 1, 0, SolidCel(20, {255, 0, 0})});
    return BuildBal(anm.Build(), db.Build());
}

const TRect kWhole{0, 0, 800, 600};
// The text panels' frames: 330 x 40 at the layout's frame position (0, 0).
constexpr int32_t kPanelW = 330;
constexpr int32_t kPanelH = 40;

// The records of a scene: a picture over the whole screen, shown at once.
const std::string kScene = "G 0 0 0 \"BG\\\\room\"\n~ 0\n";
// Three text panels from (40, 300) down by 50, then the wait for a choice.
const std::string kThreePanels = "$ '[' 40 300 0 50\n"
                                 "$ 0 0 \"はい\" \"@one\" \"選択パネル\"\n"
                                 "$ 0 0 \"いいえ\" \"@two\" \"選択パネル\"\n"
                                 "$ 0 0 \"たぶん\" \"@three\" \"選択パネル\"\n";
const std::string kWait = ". b:5\n";
const std::string kTargets =
    "scenario one\n@\nscenario two\n@\nscenario three\n@\nscenario four\n@\n";

TRgbImage Part(const TRgbImage& whole, const TRect& r) {
    return CropImage(whole, r.Left, r.Top, r.Right, r.Bottom);
}

// The rectangle of the n-th panel (0-based) on the screen.
TRect PanelRect(int n) {
    return {40, 300 + 50 * n, 40 + kPanelW, 300 + 50 * n + kPanelH};
}

class ButtonsRunTest : public ::testing::Test {
protected:
    ButtonsRunTest() {
        TArcWriter system;
        system.Add("DATA\\N_SEL.BMP",
                   WriteBmp(SolidPicture(kPanelW, kPanelH, {120, 40, 20}, 32, 160, 0, 0, 2)));
        system.Add("DATA\\F_SEL.BMP",
                   WriteBmp(SolidPicture(kPanelW, kPanelH, {20, 120, 230}, 32, 220, 0, 0, 2)));
        system.Add("DATA\\btn", ButtonBundle());
        TMbfWriter bank;
        bank.Add("focus", WriteBmp(SolidPicture(60, 30, {0, 200, 0}, 24, 255, 10, 10)));
        bank.Add("normal", WriteBmp(SolidPicture(60, 30, {200, 0, 0}, 24, 255, 10, 10)));
        system.Add("Data\\choice.mbf", bank.Build());
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
        TArcWriter pictures;
        pictures.Add("BG\\room", WriteBmp(GradientPicture(800, 600)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // Runs the records of the scenario "start" (UTF-8) and the target
    // scenarios with the input; the back buffer of every frame is kept.
    void Run(const std::string& records, const std::string& input = "", int frames = 12) {
        TRunOptions o;
        o.ScenarioSource = "scenario start\n" + records + kTargets;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = frames;
        std::string error;
        EXPECT_TRUE(ParseInputList(input, o.Inputs, &error)) << error;
        o.OnFrame = [this](TScnRunner& r, int frame) {
            if (frame == 0 && setUp)
                setUp(r);
            shots[frame] = r.BackBuffer();
            if (look)
                look(r, frame);
        };
        shots.clear();
        runner_ = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner_->Start()) << runner_->Error();
        result = runner_->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    TScnPlay& player() { return runner_->Player(); }
    TDIBBox& box() { return runner_->Box(); }

    // The names of the live buttons, in list order.
    Strings Names() {
        Strings out;
        for (const auto& b : player().Buttons.SelectButtons)
            out.push_back(SjisToUtf8(b->Name));
        return out;
    }
    // The play state's button records in use, as "image/name/kind".
    Strings Records() {
        Strings out;
        const tagPLAYSTATE& ps = player().PlayState;
        for (int i = 0; i < ps.ButtonCount; ++i) {
            const tagSBUTTONREC& r = ps.Buttons[static_cast<size_t>(i)];
            out.push_back(SjisToUtf8(r.ImageName.Get()) + "/" + SjisToUtf8(r.Name.Get()) + "/" +
                          std::to_string(r.Kind));
        }
        return out;
    }
    // The scenarios the run jumped to.
    Strings Jumps() const {
        Strings out;
        for (const std::string& l : result.Lines)
            if (const size_t at = l.find(" scenario "); at != std::string::npos)
                out.push_back(l.substr(at + 10));
        return out;
    }
    std::vector<uint8_t> Shot(int frame, const TRect& r = kWhole) {
        return Part(shots.at(frame), r).Pixels;
    }
    std::vector<uint8_t> Work(const TRect& r) {
        TRgbImage img;
        img.Width = r.Right - r.Left;
        img.Height = r.Bottom - r.Top;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                const uint8_t* p = TDIBBox::PixelAddress(player().WorkUnit, x, y);
                img.Pixels.insert(img.Pixels.end(), {p[2], p[1], p[0]});
            }
        return img.Pixels;
    }

    // Loads the bundle "btn" of the system archive into the screen manager,
    // as a script's earlier records would have.
    static void LoadButtonBundleInto(TScnRunner& r) {
        std::optional<TReadStream> in = r.Player().SystemArchive->OpenStream("DATA\\btn");
        ASSERT_TRUE(in);
        auto bal = std::make_shared<TBal>();
        ASSERT_TRUE(bal->LoadFromStream(*in));
        bal->Name = "btn";
        r.Box().Bundles.push_back(bal);
    }

    TTempDir dir;
    std::unique_ptr<TScnRunner> runner_;
    TRunResult result;
    std::map<int, TRgbImage> shots;
    std::function<void(TScnRunner&)> setUp;           // at frame 0, before the first update
    std::function<void(TScnRunner&, int frame)> look; // after every frame
};

} // namespace

// ---- The records

// The forms of "$" are told apart by the length, then "[" at offset 2, then
// "-" at offset 6, whatever the rest of the record holds.
TEST_F(ButtonsRunTest, TheFormsOfTheButtonRecordAreToldApartInOrder) {
    setUp = LoadButtonBundleInto;
    const struct {
        const char* what;
        std::string records;
        Strings names;
        int16_t originX, originY;
    } cases[] = {
        {"a pattern button", "$ 10 20 \"ok\" \"@one\" \"Obtn\"\n", {"ok"}, 0, 0},
        {"length 3 clears", "$ 10 20 \"ok\" \"@one\" \"Obtn\"\n$ b:0\n", {}, 0, 0},
        // x = 91: the low byte 0x5B is "[", so the origin is read from the
        // x's high byte and the y, the step from the name.
        {"an x of 91 reads as a placement",
         "$ 91 200 \"ok\" \"@one\" \"Obtn\"\n",
         {},
         static_cast<int16_t>(0xC800),
         static_cast<int16_t>(0x6F00)},
        {"a name after \"-\" removes that button",
         "$ 10 20 \"ok\" \"@one\" \"Obtn\"\n$ 30 40 \"no\" \"@two\" \"Obtn\"\n"
         "$ 10 20 \"-ok\" \"@three\" \"Obtn\"\n",
         {"no"},
         0,
         0},
        {"removing a name that no button has",
         "$ 10 20 \"ok\" \"@one\" \"Obtn\"\n$ 0 0 \"-x\"\n",
         {"ok"},
         0,
         0},
        {"a missing bundle makes nothing", "$ 10 20 \"ok\" \"@one\" \"Ogone\"\n", {}, 0, 0},
        {"a missing layout makes nothing", "$ 10 20 \"ok\" \"@one\" \"nolayout\"\n", {}, 0, 0},
        {"a missing bank makes nothing",
         "$ 10 20 \"ok\" \"@one\" \"MData\\\\gone.mbf\"\n",
         {},
         0,
         0},
        {"a bundle of the system archive animates",
         "$ 10 20 \"anim\" \"@one\" \"Abtn\"\n",
         {"anim"},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.records + "@\n", "", 2);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(player().Buttons.ButtonOrigin.X, c.originX);
        EXPECT_EQ(player().Buttons.ButtonOrigin.Y, c.originY);
        EXPECT_EQ(static_cast<size_t>(player().PlayState.ButtonCount), c.names.size());
    }
}

TEST_F(ButtonsRunTest, ButtonRecordsTurnSkipOff) {
    for (const char* record : {"$ b:0\n", "? b:0\n"}) {
        SCOPED_TRACE(record);
        bool skipBefore = false;
        setUp = [&](TScnRunner& r) { r.Player().SkipOn = 1; };
        look = [&](TScnRunner& r, int frame) {
            if (frame == 0)
                skipBefore = r.Player().SkipOn;
        };
        Run(std::string(record) + kWait, "", 2);
        EXPECT_TRUE(skipBefore);
        EXPECT_EQ(player().SkipOn, 0);
    }
}

// ---- Text panels

// Three panels on the choice layout stand at its frame position plus the
// origin, the origin moving by the step; their looks are the two frames
// with the name typed in (golden/ThreePanels.png).
TEST_F(ButtonsRunTest, ThreePanelsStandWhereThePlacementPutsThem) {
    Run(kScene + kThreePanels + kWait, "", 4);
    EXPECT_EQ(Names(), (Strings{"はい", "いいえ", "たぶん"}));
    EXPECT_EQ(player().Buttons.ChoiceTexts.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        const tagSBUTTON& b = *player().Buttons.SelectButtons[static_cast<size_t>(n)];
        const TRect r = PanelRect(n);
        EXPECT_EQ((TRect{b.Left, b.Top, b.Right, b.Bottom}), r) << n;
        EXPECT_EQ(b.X, r.Left);
        EXPECT_EQ(b.Y, r.Top);
    }
    EXPECT_EQ(Records(),
              (Strings{"選択パネル/はい/0", "選択パネル/いいえ/0", "選択パネル/たぶん/0"}));
    EXPECT_EQ(player().State, TScnPlay::kStateMenuWait);
    ExpectGolden(GoldenBeside(__FILE__, "ThreePanels.png"),
                 Part(shots.at(4), {30, 290, 40 + kPanelW + 10, 450}));
}

// The pointer over a panel draws its focused look; moving on and away puts
// back exactly the screen there was.
TEST_F(ButtonsRunTest, HoveringPanelsPutsTheScreenBackByteForByte) {
    Run(kScene + kThreePanels + kWait, "4:move 100 320; 5:move 100 370; 6:move 700 100", 7);
    const TRect first = PanelRect(0), second = PanelRect(1);
    EXPECT_NE(Shot(4, first), Shot(3, first)) << "the first panel's focused look";
    EXPECT_EQ(Shot(4, second), Shot(3, second));
    EXPECT_EQ(Shot(5, first), Shot(3, first)) << "back to its normal look";
    EXPECT_NE(Shot(5, second), Shot(3, second));
    EXPECT_EQ(Shot(6), Shot(3));
    EXPECT_EQ(player().Buttons.FocusedButton, nullptr);
}

// The pointer exactly on an edge of a panel is outside it.
TEST_F(ButtonsRunTest, AClickOnAPanelsEdgeSelectsNothing) {
    const TRect r = PanelRect(1);
    const struct {
        const char* what;
        int32_t x, y;
        Strings jumps;
    } cases[] = {
        {"left edge", r.Left, r.Top + 10, {}},
        {"top edge", r.Left + 10, r.Top, {}},
        {"right edge", r.Right, r.Top + 10, {}},
        {"bottom edge", r.Left + 10, r.Bottom, {}},
        {"just inside the top left", r.Left + 1, r.Top + 1, {"two"}},
        {"just inside the bottom right", r.Right - 1, r.Bottom - 1, {"two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run(kScene + kThreePanels + kWait,
            "4:click " + std::to_string(c.x) + " " + std::to_string(c.y), 6);
        EXPECT_EQ(Jumps(), c.jumps);
        EXPECT_EQ(Names().size(), c.jumps.empty() ? 3u : 0u);
    }
}

// The keys move the focus through the list, wrapping at both ends, and Enter
// selects: the buttons go, the script jumps to the target.
TEST_F(ButtonsRunTest, TheKeysMoveTheFocusAndEnterSelects) {
    const struct {
        const char* keys;
        Strings jumps;
    } cases[] = {
        {"DOWN DOWN RETURN", {"two"}},
        {"DOWN RETURN", {"one"}},
        {"UP RETURN", {"three"}},
        {"DOWN DOWN DOWN DOWN RETURN", {"one"}},
        {"UP UP RETURN", {"two"}},
        {"NUMPAD2 NUMPAD8 NUMPAD8 NUMPAD0", {"two"}},
        {"RETURN", {}},
        {"DOWN SPACE", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string input;
        int frame = 4;
        std::istringstream keys(c.keys);
        for (std::string key; keys >> key;)
            input += std::to_string(frame++) + ":key " + key + ";";
        Run(kScene + kThreePanels + kWait, input, frame + 1);
        EXPECT_EQ(Jumps(), c.jumps);
        if (c.jumps.empty()) {
            EXPECT_EQ(Names().size(), 3u);
            EXPECT_EQ(player().State, TScnPlay::kStateMenuWait);
        } else {
            EXPECT_TRUE(Names().empty());
            EXPECT_EQ(player().PlayState.ButtonCount, 0);
            EXPECT_TRUE(player().Buttons.ChoiceTexts.empty());
            EXPECT_EQ(Part(shots.rbegin()->second, PanelRect(0)).Pixels, Work(PanelRect(0)))
                << "the panels are erased back to the screen they were put on";
        }
    }
}

// A removed panel leaves its place to what was under it; the play state's
// records are the live buttons in list order.
TEST_F(ButtonsRunTest, RemovingAPanelErasesItAndItsRecord) {
    Run(kScene + kThreePanels + "$ 0 0 \"-いいえ\"\n" + kWait, "", 4);
    EXPECT_EQ(Names(), (Strings{"はい", "たぶん"}));
    EXPECT_EQ(Records(), (Strings{"選択パネル/はい/0", "選択パネル/たぶん/0"}));
    EXPECT_EQ(Shot(4, PanelRect(1)), Work(PanelRect(1)));
    EXPECT_NE(Shot(4, PanelRect(0)), Work(PanelRect(0)));
}

// No more than the play state's 64 records of buttons are made.
TEST_F(ButtonsRunTest, NoMoreButtonsThanThePlayStateHasRecordsFor) {
    setUp = LoadButtonBundleInto;
    std::string records;
    for (int i = 0; i < 70; ++i)
        records +=
            "$ " + std::to_string(i) + " 0 \"b" + std::to_string(i) + "\" \"@one\" \"Obtn\"\n";
    Run(records + kWait, "", 2);
    EXPECT_EQ(player().Buttons.SelectButtons.size(), 64u);
    EXPECT_EQ(player().PlayState.ButtonCount, 64);
    EXPECT_EQ(Names().back(), "b63");
}

// ---- Text choices

// The n-th choice takes the layout "SELECT" + n; without it nothing is made
// and no record is taken.
TEST_F(ButtonsRunTest, TextChoicesTakeTheirNumberedLayouts) {
    setUp = [](TScnRunner& r) {
        for (int n : {1, 2}) {
            TGameLayoutRow row = kGameLayoutRows[4];
            const std::string name = SelectLayoutName(n);
            row.Name = name.c_str();
            row.FrameX = 40;
            row.FrameY = 100 * n;
            AddGameLayout(r.Box(), r.Player().SystemArchive.get(), kGothicFace, row);
        }
    };
    Run(kScene + "? \"あ\" \"@one\"\n? \"い\" \"@two\"\n? \"う\" \"@three\"\n" + kWait,
        "4:move 50 210; 5:click", 6);
    EXPECT_EQ(Jumps(), Strings{"two"});
    ASSERT_TRUE(shots.count(3));
    EXPECT_NE(Shot(3, {40, 100, 40 + kPanelW, 100 + kPanelH}), Shot(0, {40, 100, 370, 140}));
    EXPECT_EQ(Shot(3, {40, 300, 40 + kPanelW, 340}), Shot(2, {40, 300, 370, 340}))
        << "no third choice";
}

// ---- Register selectors

// The part under the pointer goes into the register; moving on within the
// same selector changes nothing until the pointer has left every button,
// and the selector keeps the pattern it was named with.
TEST_F(ButtonsRunTest, ARegisterSelectorWritesThePartUnderThePointer) {
    setUp = LoadButtonBundleInto;
    std::vector<int16_t> seen;
    look = [&](TScnRunner& r, int frame) {
        if (frame >= 1)
            seen.push_back(r.Player().Registers[7]);
    };
    Run("R '=' 7 -5\nB 7 \"btn.sel\" \"@one\" \"r\"\n" + kWait,
        "2:move 150 510; 3:move 190 510; 4:move 400 100; 5:move 110 510; 6:move 190 510", 7);
    EXPECT_EQ(seen, (std::vector<int16_t>{-5, 1, 1, 1, 0, 0, 0}));
    ASSERT_EQ(player().Buttons.SelectButtons.size(), 1u);
    EXPECT_EQ(player().Buttons.SelectButtons[0]->Pattern, 2) << "\"sel\"";
    EXPECT_EQ(player().PlayState.ButtonCount, 0) << "a register selector has no record";
    const TRgbImage& screen = shots.at(2);
    const uint8_t* blue = &screen.Pixels[(size_t(505) * 800 + 105) * 3];
    EXPECT_EQ((std::vector<uint8_t>(blue, blue + 3)), (std::vector<uint8_t>{0, 0, 255}))
        << "the pattern is drawn at (0, 0)";
}

TEST_F(ButtonsRunTest, ARegisterSelectorNeedsItsBundle) {
    Run("B 7 \"btn.sel\" \"@one\" \"r\"\n" + kWait, "", 2);
    EXPECT_TRUE(player().Buttons.SelectButtons.empty());
}

// ---- Pattern, bank and animated buttons

TEST_F(ButtonsRunTest, PatternAndBankButtonsShowTheirTwoLooks) {
    setUp = LoadButtonBundleInto;
    Run(kScene + "$ 300 100 \"pat\" \"@one\" \"Obtn\"\n$ 500 100 \"bank\" \"@two\" " +
            "\"MData\\\\choice.mbf\"\n" + kWait,
        "4:move 310 110; 5:move 530 120; 6:move 700 500; 7:click 530 120", 8);
    const TRect pat{300, 100, 320, 120}, bank{510, 110, 570, 140};
    EXPECT_EQ(Shot(5, pat), Shot(3, pat));
    EXPECT_NE(Shot(5, bank), Shot(3, bank));
    const auto colourAt = [&](int frame, int32_t x, int32_t y) {
        const uint8_t* p = &shots.at(frame).Pixels[(size_t(y) * 800 + x) * 3];
        return std::vector<uint8_t>(p, p + 3);
    };
    EXPECT_EQ(colourAt(3, 305, 105), (std::vector<uint8_t>{255, 0, 0})) << "pattern 0";
    EXPECT_EQ(colourAt(4, 305, 105), (std::vector<uint8_t>{0, 255, 0})) << "pattern 1";
    EXPECT_EQ(colourAt(3, 520, 120), (std::vector<uint8_t>{0, 0, 200})) << "image 1";
    EXPECT_EQ(colourAt(5, 520, 120), (std::vector<uint8_t>{0, 200, 0})) << "image 0";
    EXPECT_EQ(Shot(6), Shot(3)) << "every look back as it was";
    EXPECT_EQ(Jumps(), Strings{"two"});
    EXPECT_EQ(box().FindMBF("choice.mbf"), nullptr) << "the bank goes with the buttons";
}

// An animated button chosen with a target after "." plays its chosen
// sequence and stays, the choice still open; the wait for the animation
// (entered here as its sub-command enters it) then ends with it.
TEST_F(ButtonsRunTest, AChosenAnimationIsWaitedForThenTheButtonsGo) {
    std::map<int, int32_t> states, sequences;
    std::map<int, size_t> buttons;
    look = [&](TScnRunner& r, int frame) {
        TScnPlay& p = r.Player();
        states[frame] = p.State;
        buttons[frame] = p.Buttons.SelectButtons.size();
        if (!p.Buttons.SelectButtons.empty())
            sequences[frame] = p.Buttons.SelectButtons[0]->Animation->Sequence;
        if (frame == 6)
            p.State = TScnPlay::kStateButtonAnimation;
    };
    Run(kScene + "$ 300 100 \"anim\" \".stay\" \"Abtn\"\n" + kWait, "4:move 310 110; 5:click", 30);
    EXPECT_EQ(sequences.at(3), 0);
    EXPECT_EQ(sequences.at(4), 1) << "the focused look";
    EXPECT_EQ(sequences.at(5), 2) << "the chosen sequence";
    EXPECT_EQ(states.at(5), TScnPlay::kStateMenuWait) << "a \".\" target goes nowhere";
    EXPECT_EQ(buttons.at(7), 1u) << "the chosen sequence still plays";
    EXPECT_EQ(states.at(7), TScnPlay::kStateButtonAnimation);
    EXPECT_NE(states.rbegin()->second, TScnPlay::kStateButtonAnimation);
    EXPECT_TRUE(Jumps().empty());
    EXPECT_TRUE(player().Buttons.SelectButtons.empty());
    EXPECT_EQ(player().Buttons.ChosenButton, nullptr);
}

// ---- Link words

// The word under the pointer is underlined in yellow along its bottom row;
// away from it the screen comes back byte for byte; a click on it reaches
// the link-word handler and goes nowhere else.
TEST_F(ButtonsRunTest, ALinkWordIsUnderlinedUnderThePointerAndClicked) {
    Strings clicked;
    // After the scene's picture, which takes the link words of the page
    // before with it.
    look = [&](TScnRunner& r, int frame) {
        if (frame != 3)
            return;
        auto w = std::make_unique<LINKWORDS>();
        w->Word = "Word";
        w->Left = 100;
        w->Top = 100;
        w->Right = 160;
        w->Bottom = 124;
        r.Player().Input.LinkWords.push_back(std::move(w));
        r.Player().OnLinkWordClick = [&](const std::string& word) { clicked.push_back(word); };
    };
    Run(kScene + kWait, "4:move 120 110; 5:move 300 300; 6:click 120 110", 7);
    const std::vector<uint8_t> line = Shot(4, {100, 124, 161, 125});
    for (size_t i = 0; i < line.size(); i += 3)
        ASSERT_EQ((std::vector<uint8_t>{line[i], line[i + 1], line[i + 2]}),
                  (std::vector<uint8_t>{255, 255, 0}))
            << i / 3;
    EXPECT_EQ(Shot(4, {100, 100, 161, 124}), Shot(3, {100, 100, 161, 124})) << "above the line";
    EXPECT_EQ(Shot(4, {0, 125, 800, 600}), Shot(3, {0, 125, 800, 600}));
    EXPECT_EQ(Shot(5), Shot(3));
    EXPECT_EQ(clicked, Strings{"Word"});
    EXPECT_TRUE(Jumps().empty());
    EXPECT_EQ(player().State, TScnPlay::kStateMenuWait);
}

// A word that wrapped onto the next row ends left of where it began: it is
// not underlined, and no screen is kept for it.
TEST_F(ButtonsRunTest, AWrappedLinkWordIsNotUnderlined) {
    look = [](TScnRunner& r, int frame) {
        if (frame != 4)
            return;
        TScnPlay& p = r.Player();
        auto w = std::make_unique<LINKWORDS>();
        w->Left = 700;
        w->Top = 100;
        w->Right = 60;
        w->Bottom = 160;
        p.Input.HotLinkWord = w.get();
        p.Input.LinkWords.push_back(std::move(w));
        p.HighlightLinkWord();
        EXPECT_EQ(p.Input.LinkWordBackup, nullptr);
    };
    Run(kScene + kWait, "", 5);
    EXPECT_EQ(Shot(4), Shot(3));
}
