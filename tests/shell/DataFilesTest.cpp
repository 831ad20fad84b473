/*
 * Tests how TDataFiles finds the game's data files and what it shows when they are missing. The
 * scenario and system archives must be in the data folder, and the install folder does not stand
 * in for them. The picture archive, voice pack and music file are looked for in the data folder,
 * then the install folder, then the optical drives. TSite builds those folders under a temporary
 * root and wires in fake messages, a fake clock and a fake drive list. Each case checks the
 * returned paths, the texts shown, the time slept and how many times the drives were listed.
 */
#include "shell/DataFiles.h"
#include "platform/Files.h"
#include "platform/OpticalDrives.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A drive list on which the discs show up only from a given search on, as
// when the user inserts one while the question is up.
class TDiscsFromSearch : public TOpticalDrives {
public:
    std::vector<TOpticalDrive> List() override {
        ++searches;
        // Counts every listing, then hides the discs until the count reaches firstSearchWithDiscs.
        // With 3, the first two searches find nothing and the third finds the discs; with the
        // default 1, the first search already finds them.
        return searches >= firstSearchWithDiscs ? drives : std::vector<TOpticalDrive>{};
    }
    std::vector<TOpticalDrive> drives;
    int firstSearchWithDiscs = 1;
    int searches = 0;
};

// The tables expect this text whenever the scenario or system archive is missing from the data
// folder, even when the install folder holds it.
const std::string kRequired = "ゲームの実行に必要なファイルが不足しています。\n『ポムレア』のインス"
                              "トールをやりなおしてください。";
const std::string kAskPictures = "画像データがありません。『ポムレア』のDVD-ROMを挿入してください";
const std::string kAskVoices = "音声データがありません。『ポムレア』のDVD-ROMを挿入してください";
const std::string kNoMusic = "音楽データファイル[Pomu.mzs]が見つかりません";

using TFiles = std::vector<std::string>;
const TFiles kAll = {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX", "Pomu.VPK", "Pomu.MZS"};

struct TDisc {
    std::string folder; // under the temporary root
    TFiles files;
};

// A data folder, an install folder and discs, each a folder under one
// temporary root; paths are told relative to the root.
class TSite {
public:
    TSite(const TFiles& data, const TFiles& install, const std::vector<TDisc>& discs) {
        Fill("data", data);
        Fill("install", install);
        for (const TDisc& disc : discs) {
            Fill(disc.folder, disc.files);
            // Drives are listed in the order the case gives its discs, which
            // TheFirstDiscInMountOrderWins relies on.
            drives.drives.push_back({root.file(disc.folder), "iso9660"});
        }
    }
    TDataFiles Files() {
        return TDataFiles(messages, clock, drives, TNativePath(root.file("data")),
                          TNativePath(root.file("install")));
    }
    // Drops the root and its separator. For example, a root of "/tmp/r" turns
    // "/tmp/r/data/Pomu.BMX" into "data/Pomu.BMX". An empty path gives "", which the tables use
    // for "no file".
    std::string Relative(const TNativePath& path) const {
        if (path.empty())
            return "";
        return path.str().substr(root.path().size() + 1);
    }

    TTempDir root;
    TFakeMessages messages;
    TFakeClock clock;
    TDiscsFromSearch drives;

private:
    // Each file's content is its own name, so every file is non-empty.
    void Fill(const std::string& folder, const TFiles& files) {
        std::filesystem::create_directories(root.file(folder));
        for (const std::string& name : files)
            WriteFile(root.file(folder + "/" + name), name);
    }
};

struct TPlacementCase {
    const char* name;
    TFiles data;
    TFiles install;
    std::vector<TDisc> discs;
    // Copied into drives.firstSearchWithDiscs before the check runs.
    int firstSearchWithDiscs;
    // Answers to the message boxes, used in order. Every one must be used by the end of the test.
    std::vector<TMsgResult> answers;
    // Expected.
    bool goesOn;
    std::vector<std::string> shown;
    std::string pictures, voices, music; // relative to the root
    // Total time slept on the fake clock. The tables expect 500 ms for each Ok answer before the
    // next search: one Ok gives 500, two give 1000.
    uint64_t sleptMs;
    // Expected number of drive listings. It is 0 only when nothing had to be looked for on a disc.
    int searches;
};

// A music-only lack shows its text without a question, yet still costs one drive search. For
// example, MusicMissing expects searches of 1 and no answers.
const TPlacementCase kPlacements[] = {
    {"EverythingInTheDataFolderProbesNoDrive",
     kAll,
     {},
     {{"dvd", kAll}},
     1,
     {},
     true,
     {},
     "data/Pomu.BMX",
     "data/Pomu.VPK",
     "data/Pomu.MZS",
     0,
     0},
    {"NamesAreFoundWhateverTheirCase",
     {"pomu.scb", "POMU.ARC", "pomu.bmx", "Pomu.vpk", "POMU.mzs"},
     {},
     {},
     1,
     {},
     true,
     {},
     "data/pomu.bmx",
     "data/Pomu.vpk",
     "data/POMU.mzs",
     0,
     0},
    {"ScenarioArchiveMissing",
     {"Pomu.ARC", "Pomu.BMX", "Pomu.VPK", "Pomu.MZS"},
     kAll,
     {},
     1,
     {},
     false,
     {kRequired},
     "",
     "",
     "",
     0,
     0},
    {"SystemArchiveMissing",
     {"Pomu.SCB", "Pomu.BMX", "Pomu.VPK", "Pomu.MZS"},
     kAll,
     {},
     1,
     {},
     false,
     {kRequired},
     "",
     "",
     "",
     0,
     0},
    {"TheInstallFolderServesWhatTheDataFolderLacks",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX"},
     {"Pomu.BMX", "Pomu.VPK", "Pomu.MZS"},
     {},
     1,
     {},
     true,
     {},
     "data/Pomu.BMX",
     "install/Pomu.VPK",
     "install/Pomu.MZS",
     0,
     0},
    {"OkTwiceThenTheDiscAppears",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.MZS"},
     {},
     {{"dvd", {"Pomu.BMX", "Pomu.VPK"}}},
     3,
     {TMsgResult::Ok, TMsgResult::Ok},
     true,
     {kAskPictures, kAskPictures},
     "dvd/Pomu.BMX",
     "dvd/Pomu.VPK",
     "data/Pomu.MZS",
     1000,
     3},
    {"CancelEndsTheProgram",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.VPK", "Pomu.MZS"},
     {},
     {},
     1,
     {TMsgResult::Cancel},
     false,
     {kAskPictures},
     "",
     "",
     "",
     0,
     1},
    // The voice pack is taken from the pictures' disc without a look, even
    // when another disc holds it: the player then finds no file and the
    // game runs silent.
    {"TheVoicePackIsTakenFromThePicturesDisc",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.MZS"},
     {},
     {{"discE", {"Pomu.BMX"}}, {"discF", {"Pomu.VPK"}}},
     1,
     {},
     true,
     {},
     "discE/Pomu.BMX",
     "discE/Pomu.VPK",
     "data/Pomu.MZS",
     0,
     1},
    {"TheVoicePackIsSearchedForWhenThePicturesAreAtHome",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX", "Pomu.MZS"},
     {},
     {{"dvd", {"Pomu.VPK"}}},
     2,
     {TMsgResult::Ok},
     true,
     {kAskVoices},
     "data/Pomu.BMX",
     "dvd/Pomu.VPK",
     "data/Pomu.MZS",
     500,
     2},
    {"CancelForTheVoices",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX", "Pomu.MZS"},
     {},
     {},
     1,
     {TMsgResult::Cancel},
     false,
     {kAskVoices},
     "",
     "",
     "",
     0,
     1},
    {"MusicMissing",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX", "Pomu.VPK"},
     {},
     {},
     1,
     {},
     false,
     {kNoMusic},
     "",
     "",
     "",
     0,
     1},
    {"MusicOnADisc",
     {"Pomu.SCB", "Pomu.ARC", "Pomu.BMX", "Pomu.VPK"},
     {},
     {{"dvd", {"Pomu.MZS"}}},
     1,
     {},
     true,
     {},
     "data/Pomu.BMX",
     "data/Pomu.VPK",
     "dvd/Pomu.MZS",
     0,
     1},
    // Once the pictures' disc is known, the music is looked for there only.
    {"MusicIsLookedForOnThePicturesDiscOnly",
     {"Pomu.SCB", "Pomu.ARC"},
     {},
     {{"discE", {"Pomu.BMX", "Pomu.VPK"}}, {"discF", {"Pomu.MZS"}}},
     1,
     {},
     false,
     {kNoMusic},
     "",
     "",
     "",
     0,
     1},
    {"TheFirstDiscInMountOrderWins",
     {"Pomu.SCB", "Pomu.ARC"},
     {},
     {{"discA", {"Pomu.BMX", "Pomu.VPK", "Pomu.MZS"}},
      {"discB", {"Pomu.BMX", "Pomu.VPK", "Pomu.MZS"}}},
     1,
     {},
     true,
     {},
     "discA/Pomu.BMX",
     "discA/Pomu.VPK",
     "discA/Pomu.MZS",
     0,
     1},
};

class Placement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(Placement, FindsTheFilesOrEndsWithTheRightMessage) {
    const TPlacementCase& c = GetParam();
    TSite site(c.data, c.install, c.discs);
    site.drives.firstSearchWithDiscs = c.firstSearchWithDiscs;
    // The fake takes the answers in this order. A case that needs more answers than it scripts
    // leaves the fake to decide the rest.
    site.messages.answers.assign(c.answers.begin(), c.answers.end());

    std::optional<TDataFilePaths> paths = site.Files().CheckDataFiles();

    EXPECT_EQ(paths.has_value(), c.goesOn);
    EXPECT_EQ(site.messages.Texts(), c.shown);
    // Catches a question that was expected but never asked, since its scripted answer would still
    // be waiting.
    EXPECT_TRUE(site.messages.answers.empty()) << "a scripted answer was not asked for";
    EXPECT_EQ(site.clock.slept, c.sleptMs);
    EXPECT_EQ(site.drives.searches, c.searches);
    // Paths are compared only when the check goes on; a failed check has nothing to compare.
    if (!paths)
        return;
    EXPECT_EQ(site.Relative(paths->PictureArchive), c.pictures);
    EXPECT_EQ(site.Relative(paths->VoicePack), c.voices);
    EXPECT_EQ(site.Relative(paths->MusicFile), c.music);
    // The two archives are only checked for existence, because the tables give no expected place
    // for them.
    EXPECT_TRUE(FileExists(paths->ScenarioArchive));
    EXPECT_TRUE(FileExists(paths->SystemArchive));
}

// gtest builds each test's name from the case's name, so every name must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFiles, TheDiscQuestionIsAnOkCancelBoxWithTheGamesCaption) {
    // Only the two archives are present, so the first thing asked for is the pictures. Cancel then
    // ends the check after exactly one box.
    TSite site({"Pomu.SCB", "Pomu.ARC"}, {}, {});
    site.messages.answers = {TMsgResult::Cancel};
    EXPECT_FALSE(site.Files().CheckDataFiles());
    ASSERT_EQ(site.messages.shown.size(), 1u);
    EXPECT_EQ(site.messages.shown[0].caption, "『ポムレア』");
    EXPECT_EQ(site.messages.shown[0].buttons, TMsgButtons::OkCancel);
}

TEST(DataFiles, TheDiscRootIsRememberedForTheMusic) {
    TSite site({"Pomu.SCB", "Pomu.ARC"}, {}, {{"dvd", {"Pomu.BMX", "Pomu.VPK", "Pomu.MZS"}}});
    std::optional<TDataFilePaths> paths = site.Files().CheckDataFiles();
    ASSERT_TRUE(paths);
    // The disc root is kept with the paths, so the music is found on the remembered disc.
    EXPECT_EQ(site.Relative(paths->DiscRoot), "dvd");
    // A second listing would mean the music was searched for again.
    EXPECT_EQ(site.drives.searches, 1) << "the music should come from the remembered disc";
}

TEST(DataFiles, LocateFileLooksInTheDataFolderTheInstallFolderThenTheDiscs) {
    TSite site({"pomu_op.mpg"}, {"pomu_op.mpg", "POMU_I1.M1V"},
               {{"dvd", {"pomu_i1.m1v", "pomu_i2.m1v"}}});
    TDataFiles files = site.Files();
    // Found in the data folder, so the drives are never listed.
    EXPECT_EQ(site.Relative(files.LocateFile("pomu_op.mpg")), "data/pomu_op.mpg");
    EXPECT_EQ(site.drives.searches, 0);
    // The install folder's upper-case name still matches the lower-case request.
    EXPECT_EQ(site.Relative(files.LocateFile("pomu_i1.m1v")), "install/POMU_I1.M1V");
    EXPECT_EQ(site.Relative(files.LocateFile("pomu_i2.m1v")), "dvd/pomu_i2.m1v");
    EXPECT_EQ(files.LocateFile("pomu_ed.mpg"), TNativePath());
    // One listing for pomu_i2.m1v, found on the disc, and one for pomu_ed.mpg, found nowhere. The
    // nowhere case returns an empty path.
    EXPECT_EQ(site.drives.searches, 2);
}

TEST(DataFiles, OnlyRegularFilesCount) {
    TSite site({"Pomu.SCB"}, {}, {});
    // A folder that carries the archive's name must not count as the archive, so this counts as a
    // missing required file.
    std::filesystem::create_directories(site.root.file("data/Pomu.ARC"));
    EXPECT_FALSE(site.Files().CheckDataFiles());
    EXPECT_EQ(site.messages.Texts(), std::vector<std::string>{kRequired});
}

} // namespace
