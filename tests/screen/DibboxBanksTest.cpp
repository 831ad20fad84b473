/*
 * Builds an archive holding two copies of one image bank, opens each entry, and loads it into a
 * TDIBBox through the archive's entry handle. It then checks three things: the name a bank keeps
 * is its path after the folder, lookup by that name ignores case, and DeleteMBF removes only a
 * bank the box holds.
 */
#include "resource/Arcload.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(DibboxBanks, BanksAreNamedByTheirFileNameAndFoundWithoutCase) {
    TTempDir dir;
    TMbfWriter bank;
    bank.Add("N_OK", WriteBmp(PatternPicture(2, 2, 24)));
    TArcWriter w;
    w.Add("data\\Btn.mbf", bank.Build());
    // The second entry has a non-ASCII name and a differently cased folder, so the stored name
    // must come from the bytes after the backslash.
    w.Add("Data\\\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F.mbf", bank.Build()); // コンフィグ.mbf
    std::string path = dir.file("Pomu.arc");
    ASSERT_TRUE(w.Write(path));
    TFakeMessages messages;
    TArcLoad arc(messages);
    ASSERT_TRUE(arc.OpenArchive(path));

    TDIBBox box;
    ASSERT_TRUE(arc.Open("data\\Btn.mbf"));
    TMBF* btn = box.LoadMBF(path, arc.EntryHandle, "data\\Btn.mbf");
    // Detach comes before the next Open, so each LoadMBF reads through the handle of its own
    // entry.
    arc.Detach();
    const std::string config = "Data\\\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F.mbf";
    ASSERT_TRUE(arc.Open(config));
    TMBF* conf = box.LoadMBF(path, arc.EntryHandle, config);
    arc.Detach();

    EXPECT_EQ(btn->BankName, "Btn.mbf");
    // substr(5) drops the five characters of "Data\\", leaving the bank's file name.
    EXPECT_EQ(conf->BankName, config.substr(5));
    EXPECT_EQ(box.FindMBF("BTN.MBF"), btn);
    EXPECT_EQ(box.FindMBF(config.substr(5)), conf);
    EXPECT_EQ(btn->GetUnitByName("N_OK")->Width, 2);

    TMBF stranger;
    // A bank the box never loaded is ignored, so the count stays at two.
    box.DeleteMBF(&stranger);
    EXPECT_EQ(box.Banks.size(), 2u);
    box.DeleteMBF(btn);
    EXPECT_EQ(box.FindMBF("btn.mbf"), nullptr);
    EXPECT_EQ(box.Banks.size(), 1u);
}

} // namespace
