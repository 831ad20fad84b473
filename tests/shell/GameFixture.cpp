/*
 * Builds a data folder in a temporary root that the whole game can start on, and helpers that run
 * the headless game on it. The constructor assembles the test's scenarios into Pomu.SCB, then
 * writes the system archive Pomu.ARC with window pictures and the banks the parts ask for, the
 * picture archive Pomu.BMX, and Pomu.VPK and Pomu.MZS. Any failed step throws, so no test runs on
 * a half-made folder. Options points a run at that folder and RunToThePage hooks its frames to
 * start the game and hand it to the test at its waiting page.
 */
#include "GameFixture.h"

#include "ConfigBank.h"
#include "SaveBanks.h"

#include "scenario/Scnplay.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/BundleWriters.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/MovieWriter.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/Picture.h"
#include "tools/writers/ScnAssembler.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

const char* const kWaitingScenario = "scenario start\n"
                                     "msgid d:1\n"
                                     "text \"waiting\"\n"
                                     "page\n"
                                     "@\n"
                                     "scenario \"タイトル\"\n"
                                     "@\n"
                                     "flags\n"
                                     "0 \"F0\"\n"
                                     "registers\n"
                                     "0 \"R0\"\n";

const char* const kGameWindowScenario = "scenario \"タイトル\"\n@\n"
                                        "scenario game\n"
                                        "L \"イベント\"\n"
                                        "msgid d:7\n"
                                        "text \"waiting\"\n"
                                        "page\n"
                                        "@\n"
                                        "flags\n0 \"F0\"\n"
                                        "registers\n0 \"R0\"\n1 \"SYS.日付\"\n2 \"SYS.曜日\"\n";

// Built by a lambda run once so that the weekday parts can be appended in a loop to a const table.
// The four fixed parts sit at X 0, 20, 40 and 60; weekday part i gets X 80 + 20i and a first
// colour channel of 30 + 30i, so i = 2 lands at X 120 with 90. With 10-pixel blocks 20 apart, no
// two parts touch.
const std::vector<TDatePart> kDateParts = [] {
    std::vector<TDatePart> parts = {
        {GameName::kDatePlatePart, {10, 20, 250}, 0},
        {GameName::kNoDatePart, {250, 20, 10}, 20},
        {"1", {20, 250, 20}, 40},
        {"12", {250, 250, 20}, 60},
    };
    for (size_t i = 0; i < GameName::kWeekdayParts.size(); ++i)
        parts.push_back({std::string(GameName::kWeekdayParts[i]),
                         {static_cast<uint8_t>(30 + i * 30), 90, 200},
                         static_cast<int32_t>(80 + i * 20)});
    return parts;
}();

namespace {

// A solid 24-bit picture of w by h in one colour, placed at (x, y), as BMP bytes; the other
// SolidPicture arguments are the same for every picture the fixture makes.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, TBgr colour, int32_t x = 0, int32_t y = 0) {
    return WriteBmp(SolidPicture(w, h, colour, 24, 255, x, y));
}

// A menu bank of `count` buttons in a row at (x, y), with a base picture
// when asked.
std::vector<uint8_t> MenuBank(int count, int32_t x, int32_t y, bool base) {
    TMbfWriter bank;
    // The base reaches 10 pixels past the buttons on the left and top and 20 on the right and
    // bottom: for 6 buttons at (300, 200) it is 260 by 60 at (290, 190), while the last button
    // ends at x 530.
    if (base)
        bank.SetBase(Bmp(count * 40 + 20, 60, {60, 40, 40}, x - 10, y - 10));
    for (int i = 0; i < count; ++i) {
        const std::string name = "item" + std::to_string(i);
        // Button i's normal and focused pictures share one 30-pixel square at x + 40i, so two
        // buttons at (300, 300) put yes at 300..330 and no at 340..370, whose centres are the
        // header's kDialogYesX and kDialogNoX.
        bank.Add("N_" + name, Bmp(30, 30, {200, 100, 50}, x + i * 40, y));
        bank.Add("F_" + name, Bmp(30, 30, {50, 200, 250}, x + i * 40, y));
    }
    return bank.Build();
}

// The window bar's date parts, each a solid block of its own colour in a
// place of its own at the bar's left, so that a test sees which were drawn.
void AddDateParts(TMbfWriter& bar) {
    for (const TDatePart& part : kDateParts)
        bar.Add("P_" + part.Name, Bmp(10, 10, part.Colour, part.X, kDatePartsY));
}

std::vector<uint8_t> WindowBarBank() {
    TMbfWriter bar;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "item" + std::to_string(i);
        bar.Add("N_" + name, Bmp(30, 30, {200, 100, 50}, 560 + i * 40, 560));
        bar.Add("F_" + name, Bmp(30, 30, {50, 200, 250}, 560 + i * 40, 560));
    }
    AddDateParts(bar);
    return bar.Build();
}

// Turns a writer's false result into an exception that names the file.
void Check(bool written, const std::string& what) {
    if (!written)
        throw std::runtime_error("cannot write " + what);
}

} // namespace

TGameFixture::TGameFixture(const std::string& scenarios, TParts parts) {
    std::filesystem::create_directories(Data());
    TScnAssembler scenarioArchive;
    std::string error;
    if (!scenarioArchive.Assemble(scenarios, &error))
        throw std::runtime_error("the fixture's scenarios: " + error);
    Check(scenarioArchive.WriteArchive(Data() + "/Pomu.SCB"), "Pomu.SCB");

    TArcWriter system;
    system.Add("DATA\\MainWin.bmp", Bmp(798, 136, {90, 60, 30}));
    system.Add("DATA\\NameWin.bmp", Bmp(200, 40, {30, 60, 90}));
    system.Add("DATA\\N_SEL.BMP", Bmp(200, 40, {120, 40, 20}));
    system.Add("DATA\\F_SEL.BMP", Bmp(200, 40, {20, 120, 230}));
    if (parts.Menus) {
        system.Add("DATA\\VscrBar.mbf", MenuBank(2, 760, 40, false));
        system.Add("DATA\\SysMenu.mbf", MenuBank(6, 300, 200, true));
        system.Add("DATA\\WinMenu.mbf", WindowBarBank());
    }
    // Both dialog banks share one two-button layout at (300, 300), which is where the header's yes
    // and no coordinates point.
    if (parts.Dialogs) {
        for (const char* bank : {GameName::kExitDialogBank, GameName::kTitleDialogBank})
            system.Add(std::string("DATA\\").append(bank), MenuBank(2, 300, 300, false));
    }
    // The title menu's name is used as GameName gives it, without the "DATA\\" prefix added above;
    // its six buttons from (100, 500) put the last at 300..330 by 500..530.
    if (parts.Menus)
        system.Add(GameName::kTitleMenuBank, MenuBank(6, 100, 500, false));
    if (parts.Config)
        system.Add(kConfigBankName, ConfigMenuBank());
    if (parts.WaitMarks)
        system.Add("DATA\\cursor.bal", BuildBal(TAnmWriter().Build(), TDb0Writer().Build()));
    for (const auto& [name, bytes] : parts.System)
        system.Add(name, bytes);
    AddSaveBanks(system, parts.SaveFrame, parts.SavePages);
    Check(system.Write(Data() + "/Pomu.ARC"), "Pomu.ARC");

    TArcWriter pictures;
    pictures.Add("BG\\room", Bmp(800, 600, {100, 150, 200}));
    pictures.Add(GameName::kTitlePicture, Bmp(800, 600, {40, 20, 80}));
    for (const auto& [name, bytes] : parts.Pictures)
        pictures.Add(name, bytes);
    Check(pictures.Write(Data() + "/Pomu.BMX"), "Pomu.BMX");
    Check(WriteBytesFile(Data() + "/Pomu.VPK", {'V', 'P', 'K', 0}), "Pomu.VPK");
    Check(WriteBytesFile(Data() + "/Pomu.MZS", TMzsWriter().Build()), "Pomu.MZS");
}

std::string TGameFixture::Other(const std::string& name) const {
    std::filesystem::create_directories(root.file(name));
    return root.file(name);
}

void TGameFixture::WriteSystemFile(const tagSYSSAVE& image) const {
    std::filesystem::create_directories(Data() + "/Saves");
    Check(WriteBytesFile(Data() + "/Saves/POMUX.SAV", BuildSysSave(image)), "POMUX.SAV");
}

void TGameFixture::AddMovie(const std::string& name, int frames) const {
    TMovieRecipe recipe;
    recipe.Frames = frames;
    // Only a name longer than the suffix counts: "pomu_i1.m1v" becomes raw video, while
    // "pomu_ed.mpg" or a bare ".m1v" keep the recipe's default kind.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".m1v")
        recipe.Kind = TMovieRecipe::TKind::RawVideo;
    Check(WriteMovieFile(Data() + "/" + name, recipe), name);
}

TGameOptions TGameFixture::Options(int frames) const {
    TGameOptions o;
    o.DataFolder = Data();
    o.Frames = frames;
    // Settings and lock file sit in the fixture's own root beside the data folder, so runs of
    // different fixtures never share them.
    o.SettingsFile = root.file("registry.ini");
    o.LockFile = root.file("game.lock");
    return o;
}

TGameResult RunToThePage(TGameFixture& game, const std::function<void(TGameRunner&)>& look,
                         const std::string& input, int frames,
                         const std::function<void(TGameRunner&, int)>& later) {
    TGameOptions o = game.Options(frames);
    // An empty input list skips parsing; a list that fails to parse is only an EXPECT failure, so
    // the run still goes ahead.
    if (!input.empty()) {
        EXPECT_TRUE(ParseInputList(input, o.Inputs, nullptr));
    }
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == 2) {
            form.StartFromTitle("game");
            form.SetScreenState(kScreenGame);
        }
        if (frame == kGamePageFrame) {
            // A failed ASSERT returns only from this lambda, so look is skipped while the run goes
            // on and the test fails.
            ASSERT_EQ(form.Player()->State, TScnPlay::kStatePageWait);
            look(run);
        }
        // later runs at each frame after the page; with the default frame count, equal to
        // kGamePageFrame, it never runs.
        if (frame > kGamePageFrame && later)
            later(run, frame);
    };
    return RunGame(o);
}

TGameResult RunToThePage(TGameFixture& game, const std::function<void(TMainForm&)>& look,
                         const std::string& input, int frames,
                         const std::function<void(TMainForm&, int)>& later) {
    // An empty later stays empty, so the runner's check skips it rather than calling a wrapper
    // around nothing.
    const std::function<void(TGameRunner&, int)> laterOnTheRun =
        later ? [&](TGameRunner& run, int frame) { later(*run.Form(), frame); }
              : std::function<void(TGameRunner&, int)>();
    return RunToThePage(
        game, [&](TGameRunner& run) { look(*run.Form()); }, input, frames, laterOnTheRun);
}

std::vector<std::string> LinesOf(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& kinds) {
    std::vector<std::string> out;
    // Each line's second whitespace-separated word is its kind; "11 file Saves/POMU44.Sav" has the
    // kind "file". Lines keep their order, a kind listed twice copies a matching line twice, and
    // an empty kinds list gives nothing.
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string frame, kind;
        words >> frame >> kind;
        for (const std::string& k : kinds)
            if (kind == k)
                out.push_back(line);
    }
    return out;
}
