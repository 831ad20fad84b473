// Loading saved games leaves no file open: every archive lookup a load makes
// (the scenario and each call level, the layers and the rule picture, the
// stand animation, the script menu, the face, the wait marks) closes what it
// opened, however often a player loads and however deep the call stack.
#include "tools/runner/ScnRunner.h"

#include "platform/ShiftJis.h"
#include "scenario/Scnplay.h"
#include "support/OpenDescriptors.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Picture.h"
#include "tools/writers/SaveImageWriter.h"
#include "tools/writers/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TPage = TSaveImageWriter::TPage;

// Every entry a load looks up is there, so that each lookup succeeds and
// opens what it opens. The wait-mark and stand-animation bundles do not
// read, so that no load keeps them and every load looks them up again.
class SaveDescriptorsTest : public ::testing::Test {
protected:
    SaveDescriptorsTest() {
        TArcWriter system;
        system.Add("DATA\\MainWin.bmp", WriteBmp(PatternPicture(798, 136, 32, 3)));
        system.Add("DATA\\Cursor.bal", "no bundle");
        system.Add("stan\\anim.bal", "no bundle");
        TMbfWriter menu;
        menu.SetBase(WriteBmp(GradientPicture(40, 20)));
        menu.Add("N_one", WriteBmp(GradientPicture(10, 10)));
        system.Add("data\\menu.mbf", menu.Build());
        EXPECT_TRUE(system.Write(dir.file("Pomu.arc")));
        TArcWriter pictures;
        pictures.Add("BG\\a", WriteBmp(GradientPicture(64, 48)));
        pictures.Add("FACE\\face", WriteBmp(GradientPicture(48, 48)));
        EXPECT_TRUE(pictures.Write(dir.file("Pomu.BMX")));
    }

    // A runner whose second frame calls `act` with the player.
    std::unique_ptr<TScnRunner> Runner(std::function<void(TScnPlay&)> act) {
        TRunOptions o;
        o.ScenarioSource = "scenario start\n"
                           "text \"\xe3\x81\x82\"\n"
                           "page\n"
                           "! \"!@sub\"\n"
                           "@\n"
                           "scenario sub\n"
                           "text \"\xe3\x81\x84\"\n"
                           "@\n";
        o.System = dir.file("Pomu.arc");
        o.Pictures = dir.file("Pomu.BMX");
        o.Frames = 3;
        o.OnFrame = [act = std::move(act)](TScnRunner& r, int frame) {
            if (frame == 2)
                act(r.Player());
        };
        return std::make_unique<TScnRunner>(std::move(o));
    }

    TNativePath Slot(const std::string& name) const { return TNativePath(dir.file(name)); }

    TTempDir dir;
};

TEST_F(SaveDescriptorsTest, LoadsLeaveTheOpenFilesAsTheyWere) {
    const TPage page{TSaveImageWriter::TextRecord(Utf8ToSjis("あい")),
                     TSaveImageWriter::TextRecord(Utf8ToSjis("う"))};
    const std::vector<uint8_t> everyFamily = TSaveImageWriter()
                                                 .Position("sub", 0)
                                                 .Call("start", 0)
                                                 .Call("start", 0)
                                                 .Layer(0, "BG\\a", 1, 10, 20)
                                                 .Layer(8, "BG\\a", 1, 0, 0)
                                                 .Window(0, 0, page, Utf8ToSjis("あ"), "face")
                                                 .Part(0, "anim", "seq", 2)
                                                 .PartCount(1)
                                                 .Menu("menu.mbf", 1, 40, 50)
                                                 .Build();
    TSaveImageWriter deep;
    deep.Position("start", 0);
    for (int level = 0; level < 1024; ++level)
        deep.Call("start", 0);
    ASSERT_TRUE(WriteBytesFile(Slot("POMU1.Sav").str(), everyFamily));
    ASSERT_TRUE(WriteBytesFile(Slot("POMU2.Sav").str(), deep.Build()));

    int before = -1, afterMany = -1, afterDeep = -1;
    bool rebuilt = false;
    size_t deepCalls = 0;
    auto runner = Runner([&](TScnPlay& p) {
        before = OpenDescriptorCount();
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(p.LoadFromFile(Slot("POMU1.Sav"))) << "load " << i;
        rebuilt = p.Menus.ScriptMenu && p.Layers.EffectLayerUnit && p.CallStack.size() == 2;
        afterMany = OpenDescriptorCount();
        ASSERT_TRUE(p.LoadFromFile(Slot("POMU2.Sav")));
        deepCalls = p.CallStack.size();
        afterDeep = OpenDescriptorCount();
    });
    ASSERT_TRUE(runner->Start()) << runner->Error();
    ASSERT_TRUE(runner->Run().Ok);
    ASSERT_GT(before, 0);
    EXPECT_TRUE(rebuilt) << "the menu, the rule picture and the call stack came back";
    EXPECT_EQ(afterMany, before) << "500 loads of one save";
    EXPECT_EQ(deepCalls, 1024u);
    EXPECT_EQ(afterDeep, before) << "one load of 1024 call levels";
}

} // namespace
