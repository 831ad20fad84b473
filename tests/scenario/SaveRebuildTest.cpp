// A loaded game makes again what its play state and menu record name: the
// select buttons of every kind in their places and looks, the choice texts,
// and the open script menu, which answers a click as before.
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Picture.h"
#include "tools/writers/PngFile.h"
#include "tools/writers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The buttons' records and places, as "image/name/target/kind/l,t,r,b".
std::vector<std::string> ButtonsOf(const TScnPlay& p) {
    std::vector<std::string> out;
    for (const auto& b : p.Buttons.SelectButtons)
        out.push_back(SjisToUtf8(b->ImageName) + "/" + SjisToUtf8(b->Name) + "/" + b->Target + "/" +
                      std::to_string(b->Kind) + "/" + std::to_string(b->Left) + "," +
                      std::to_string(b->Top) + "," + std::to_string(b->Right) + "," +
                      std::to_string(b->Bottom));
    return out;
}

class SaveRebuildTest : public ::testing::Test {
protected:
    SaveRebuildTest() {
        TArcWriter system;
        // The frames of the message window and of the choice panels' layout.
        system.Add("DATA\\MainWin.bmp", WriteBmp(PatternPicture(798, 136, 32, 3)));
        system.Add("DATA\\N_SEL.BMP",
                   WriteBmp(SolidPicture(200, 40, {120, 40, 20}, 32, 160, 0, 0, 2)));
        system.Add("DATA\\F_SEL.BMP",
                   WriteBmp(SolidPicture(200, 40, {20, 120, 230}, 32, 220, 0, 0, 2)));
        TMbfWriter bank;
        bank.Add("focus", WriteBmp(SolidPicture(60, 30, {0, 200, 0}, 24, 255, 10, 10)));
        bank.Add("normal", WriteBmp(SolidPicture(60, 30, {200, 0, 0}, 24, 255, 10, 10)));
        system.Add("Data\\choice.mbf", bank.Build());
        TMbfWriter menu;
        menu.SetBase(WriteBmp(SolidPicture(200, 100, {40, 40, 40}, 32, 255, 300, 250)));
        menu.Add("N_one", WriteBmp(SolidPicture(20, 20, {100, 0, 0}, 32, 255, 300, 250)));
        menu.Add("F_one", WriteBmp(SolidPicture(20, 20, {0, 100, 0}, 32, 255, 300, 250)));
        system.Add("DATA\\popup.mbf", menu.Build());
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
        TArcWriter pictures;
        pictures.Add("BG\\room", WriteBmp(GradientPicture(800, 600)));
        pictures.Add("BG\\other", WriteBmp(PatternPicture(800, 600, 24, 9)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // Runs "start", saves at frame 6, plays "other" from frame 7 and loads
    // the slot back at frame 12; `look` sees the player right after the save
    // and right after the load.
    void SaveOtherLoad(const std::string& start, const std::string& input = "", int frames = 16) {
        TRunOptions o;
        o.ScenarioSource = start + kOther;
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = frames;
        std::string error;
        EXPECT_TRUE(ParseInputList(input, o.Inputs, &error)) << error;
        o.CommandAnswer = [this](const std::string& sjis) {
            commands.push_back(SjisToUtf8(sjis));
            return 0;
        };
        o.OnFrame = [this](TScnRunner& r, int frame) {
            TScnPlay& p = r.Player();
            if (frame == 6) {
                ASSERT_TRUE(p.SaveToFile(TNativePath(dir.file("POMU1.Sav"))));
                savedScreen = r.BackBuffer();
                savedButtons = ButtonsOf(p);
                savedChoices = p.Buttons.ChoiceTexts;
            } else if (frame == 7) {
                p.StartScenario("other");
            } else if (frame == 12) {
                loaded = p.LoadFromFile(TNativePath(dir.file("POMU1.Sav")));
                loadedScreen = r.BackBuffer();
                loadedButtons = ButtonsOf(p);
                loadedChoices = p.Buttons.ChoiceTexts;
                menuName = p.Menus.ScriptMenu ? p.Menus.ScriptMenu->SourcePath : "";
                menuShown = p.Menus.ScriptMenu && p.Menus.ScriptMenu->Shown;
            }
        };
        runner = std::make_unique<TScnRunner>(std::move(o));
        ASSERT_TRUE(runner->Start()) << runner->Error();
        const TRunResult result = runner->Run();
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    static constexpr const char* kOther = "scenario other\n"
                                          "G 0 0 0 \"BG\\\\other\"\n"
                                          "~ 0\n"
                                          ". b:5\n";

    TTempDir dir;
    std::unique_ptr<TScnRunner> runner;
    std::vector<std::string> commands;
    TRgbImage savedScreen, loadedScreen;
    std::vector<std::string> savedButtons, loadedButtons, savedChoices, loadedChoices;
    bool loaded = false;
    std::string menuName;
    bool menuShown = false;
};

TEST_F(SaveRebuildTest, TheButtonsOfEveryKindComeBackInTheirPlacesAndLooks) {
    SaveOtherLoad("scenario start\n"
                  "G 0 0 0 \"BG\\\\room\"\n"
                  "~ 0\n"
                  "$ '[' 40 300 0 50\n"
                  "$ 0 0 \"はい\" \"@one\" \"選択パネル\"\n"
                  "$ 0 0 \"いいえ\" \"@two\" \"選択パネル\"\n"
                  "$ 500 100 \"bank\" \"@three\" \"MData\\\\choice.mbf\"\n"
                  ". b:5\n");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(savedButtons.size(), 3u);
    EXPECT_EQ(loadedButtons, savedButtons);
    EXPECT_EQ(loadedChoices, savedChoices);
    // Above the message window, which loading draws again from its record.
    EXPECT_EQ(CropImage(loadedScreen, 0, 0, 800, 460).Pixels,
              CropImage(savedScreen, 0, 0, 800, 460).Pixels)
        << "the buttons drawn as they were";
    // The bank button shows its normal look (image 1), blue as BGR 200, 0, 0.
    const size_t at = (size_t(100 + 10 + 5) * loadedScreen.Width + 500 + 10 + 5) * 3;
    EXPECT_EQ(loadedScreen.Pixels[at + 2], 200) << "blue is the third byte of the grab";
}

TEST_F(SaveRebuildTest, AMissingLayoutOrBankDropsOnlyThatButton) {
    // The bank goes from the archive between saving and loading: the two
    // panels come back, the bank button does not, and the records follow.
    SaveOtherLoad("scenario start\n"
                  "G 0 0 0 \"BG\\\\room\"\n"
                  "~ 0\n"
                  "$ '[' 40 300 0 50\n"
                  "$ 0 0 \"はい\" \"@one\" \"選択パネル\"\n"
                  "$ 500 100 \"bank\" \"@three\" \"MData\\\\choice.mbf\"\n"
                  "$ 0 0 \"いいえ\" \"@two\" \"選択パネル\"\n"
                  ". b:5\n");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadedButtons, savedButtons) << "nothing is missing yet";

    TArcWriter system;
    system.Add("DATA\\N_SEL.BMP", WriteBmp(SolidPicture(200, 40, {120, 40, 20}, 32, 160, 0, 0, 2)));
    ASSERT_TRUE(system.Write(dir.file("Pomu.arc")));
    ASSERT_TRUE(runner->Player().LoadFromFile(TNativePath(dir.file("POMU1.Sav"))));
    const std::vector<std::string> after = ButtonsOf(runner->Player());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], savedButtons[0]);
    EXPECT_EQ(after[1], savedButtons[2]);
    EXPECT_EQ(runner->Player().PlayState.ButtonCount, 2);
}

TEST_F(SaveRebuildTest, TheOpenScriptMenuComesBackAndAnswersAClick) {
    SaveOtherLoad("scenario start\n"
                  "G 0 0 0 \"BG\\\\room\"\n"
                  "~ 0\n"
                  ". b:20 \"popup.mbf\"\n"
                  ". b:5\n"
                  ": \"one\"\n"
                  "> \"one\"\n"
                  ". b:5\n",
                  "14:click 305 255; 15:click 305 255", 18);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(menuName, "popup.mbf");
    EXPECT_TRUE(menuShown);
    // The pop-up's rectangle: its base and its item as they were drawn.
    EXPECT_EQ(CropImage(loadedScreen, 300, 250, 500, 350).Pixels,
              CropImage(savedScreen, 300, 250, 500, 350).Pixels)
        << "the menu drawn as it was";
    // Its focus and close notices are not restored; its click is (the
    // first press after loading is the one that chose the slot).
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "one");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "MenuFocus"), 0);
}

} // namespace
