// The save/load screen through the headless game, on slot files made by the
// save-image writer: the slot chosen at opening, what a slot shows and
// which slots count as saved, the keys, the mouse and the double click, a
// save and a load, the ways back, and the screen without its banks.
#include "GameFixture.h"
#include "SaveBanks.h"

#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/ShiftJis.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "shell/Save.h"
#include "shell/SlotFile.h"
#include "support/Golden.h"
#include "tools/runner/InputList.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/SaveImageWriter.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const char* const kGame = kGameWindowScenario;
constexpr int kPageFrame = kGamePageFrame;
// A slot file's 392-byte head followed by its 160 x 120 thumbnail at three bytes a pixel: 392 +
// 57600 = 57992 bytes, the least a file may hold and still count as saved.
constexpr size_t kHeadAndThumb = 392 + 160 * 120 * 3;

// Used slots carry this date; a slot stamped with this date plus or minus one shows as not saved.
int32_t ArchiveDateOf(const TGameFixture& game) {
    return FileAge(TNativePath(game.Data() + "/Pomu.SCB"));
}

// File n stands on page (n - 1) / 4 as slot (n - 1) % 4, so file 6 is slot 1 of page 1, file 43
// slot 2 of page 10 and file 45 slot 0 of page 11.
std::string SlotPath(const TGameFixture& game, int n) {
    return game.Data() + "/Saves/POMU" + std::to_string(n) + ".Sav";
}

// The file's date a fixed local time, so that the dates shown are the same
// on every machine.
void SetSlotTime(const std::string& path, int minute) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 4;
    t.tm_hour = 12;
    t.tm_min = minute;
    // Lets mktime work out daylight saving itself, so the local time set here holds in either
    // season.
    t.tm_isdst = -1;
    const timespec when{std::mktime(&t), 0};
    const timespec times[2] = {when, when};
    // Access and modification both get the same time; the tests order slots by these minutes
    // alone.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void WriteSlot(const TGameFixture& game, int n, const std::vector<uint8_t>& bytes, int minute = 0) {
    fs::create_directories(game.Data() + "/Saves");
    // A failed ASSERT here returns only from this helper, not from the test that called it.
    ASSERT_TRUE(WriteBytesFile(SlotPath(game, n), bytes));
    SetSlotTime(SlotPath(game, n), minute);
}

// A thumbnail of stripes in the slot's own shade.
std::vector<uint8_t> Stripes(uint8_t shade) {
    std::vector<uint8_t> pixels(160 * 120 * 3);
    // Each row of 160 pixels is 480 bytes, so i / 480 is the row: rows 0 to 9 take the shade, rows
    // 10 to 19 its inverse, and so on; byte 4800 starts row 10, the first inverse one.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i / 480) % 20 < 10 ? shade : 255 - shade);
    return pixels;
}

std::vector<uint8_t> SummaryOf(uint8_t count, const std::vector<std::vector<uint8_t>>& records) {
    // The count byte comes first and need not match the records that follow, so a test can claim
    // more records, fewer or none.
    std::vector<uint8_t> block{count};
    for (const std::vector<uint8_t>& r : records)
        block.insert(block.end(), r.begin(), r.end());
    return block;
}

std::vector<uint8_t> Line(const std::string& utf8) {
    // The text is made Shift-JIS before the writer frames it as a record.
    return TSaveImageWriter::TextRecord(Utf8ToSjis(utf8));
}

// A used slot of the fixture's archive.
TSaveImageWriter Used(const TGameFixture& game, const std::string& chapter = "第一章") {
    TSaveImageWriter w;
    // Stamped with the archive's own date so the slot counts as used, with stripes of shade 60 as
    // its thumbnail.
    w.ArchiveDate(ArchiveDateOf(game)).Chapter(Utf8ToSjis(chapter)).Thumbnail(Stripes(60));
    return w;
}

std::vector<uint8_t> Pixels(const TDIBUnit* unit) {
    // A missing unit or one without bits gives an empty vector, so two such units compare equal.
    if (!unit || !unit->Bits)
        return {};
    // Copies Stride * Height bytes, row padding included, so looks compare byte for byte.
    return std::vector<uint8_t>(unit->Bits,
                                unit->Bits + static_cast<size_t>(unit->Stride) * unit->Height);
}

// What slot 0..3 of the page shows, as drawn into its normal image.
std::vector<uint8_t> SlotLook(const TMainForm& form, int slot) {
    // The slot index is 0..3 on the page now shown, not a file number.
    return Pixels(form.SavePanel()->PageMenu()->GetItemNormalImage(slot));
}

uint16_t Key(TMainForm& form, uint16_t code) {
    // FormKeyDown may change the code it is given; the tests read 0 back as a key the screen took
    // and the unchanged code as one it passed on.
    form.FormKeyDown(code, 0);
    return code;
}

TEST(SavePanel, WithoutAUsedSlotAmongTheFirst43ItOpensOnPageOneWithNothingSelected) {
    TGameFixture game(kGame);
    // Quick and automatic saves, newer than anything, never count.
    for (int n = 44; n <= 48; ++n)
        WriteSlot(game, n, Used(game).Build(), 50);
    // Files 3, 7 and 9 are newer than a normal slot but carry a wrong magic, another archive's
    // date and a head-and-thumbnail one byte short, so none of them counts either.
    WriteSlot(game, 3, Used(game).Magic("PMS1").Build(), 40);
    WriteSlot(game, 7, Used(game).ArchiveDate(ArchiveDateOf(game) + 1).Build(), 40);
    std::vector<uint8_t> cut = Used(game).Build();
    cut.resize(kHeadAndThumb - 1);
    WriteSlot(game, 9, cut, 40);
    for (bool save : {false, true}) {
        TSavePanel* panel = nullptr;
        // Each value starts at what the test rejects, so a callback that never ran cannot pass.
        int page = -1, selected = 0, latest = -1;
        bool exec = true;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            form.OpenSavePanel(save);
            panel = form.SavePanel();
            ASSERT_TRUE(panel->IsOpen());
            page = panel->Page();
            selected = panel->SelectedSlot();
            latest = panel->Latest();
            exec = panel->ExecEnabled();
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(latest, 0) << save;
        EXPECT_EQ(page, 0);
        EXPECT_EQ(selected, -1);
        EXPECT_FALSE(exec);
    }
}

TEST(SavePanel, TheNewestUsedSlotIsChosenTheLowerNumberOnEqualDates) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> slots; // number, minute
        bool save;
        int page, selected;
    } cases[] = {
        {"6 the newest, load", {{2, 10}, {6, 30}, {9, 20}, {44, 59}}, false, 1, 1},
        {"6 the newest, save", {{2, 10}, {6, 30}, {9, 20}}, true, 1, 1},
        {"9 and 12 alike", {{2, 10}, {12, 30}, {9, 30}}, false, 2, 0},
        {"43 the last chosen", {{43, 30}, {1, 5}}, false, 10, 2},
    };
    // Expected places follow the file mapping: file 6 is slot 1 of page 1; files 9 and 12 tie and
    // the lower, 9, gives page 2 slot 0; file 43 gives page 10 slot 2. File 44 in the first case
    // is newer still but never counts.
    for (const Case& c : cases) {
        TGameFixture game(kGame);
        for (const auto& [n, minute] : c.slots)
            WriteSlot(game, n, Used(game).Build(), minute);
        int page = -1, selected = -1;
        bool exec = false, checked = false;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            form.OpenSavePanel(c.save);
            const TSavePanel& panel = *form.SavePanel();
            page = panel.Page();
            selected = panel.SelectedSlot();
            exec = panel.ExecEnabled();
            // The chosen slot's menu item must also be checked.
            checked = panel.PageMenu()->GetItemChecked(selected);
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(page, c.page) << c.what;
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_TRUE(exec) << c.what;
        EXPECT_TRUE(checked) << c.what;
    }
}

TEST(SavePanel, AnotherArchivesSaveShowsAsNotSavedAndCannotBeLoaded) {
    TGameFixture game(kGame);
    // Slot 1 of another archive, slot 2 missing, slot 3 used.
    WriteSlot(game, 1, Used(game).ArchiveDate(ArchiveDateOf(game) - 1).Build());
    WriteSlot(game, 3, Used(game).Build());
    for (bool save : {false, true}) {
        std::vector<uint8_t> foreign, missing, used;
        // exec and taken start at the opposite of what each mode expects.
        bool empty = false, exec = !save, taken = !save;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            form.OpenSavePanel(save);
            TSavePanel& panel = *form.SavePanel();
            foreign = SlotLook(form, 0);
            missing = SlotLook(form, 1);
            used = SlotLook(form, 2);
            empty = panel.SlotEmpty(0);
            // Clicking the foreign slot selects it; whether execute and RETURN then act depends on
            // the mode.
            panel.OnSlotClick(0);
            exec = panel.ExecEnabled();
            uint16_t key = VK_RETURN;
            taken = panel.KeyDown(key, 0);
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_TRUE(foreign == missing) << "both show the not-saved text";
        EXPECT_FALSE(foreign == used);
        EXPECT_TRUE(empty);
        // In save mode such a slot can be written.
        EXPECT_EQ(exec, save);
        EXPECT_EQ(taken, save);
    }
}

TEST(SavePanel, TheKeysMoveTheSelectionAndThePagesAndWrapAround) {
    // Each step gives a key and the page and selection expected after it. From no selection UP
    // goes to slot 3 and DOWN to slot 0, both wrap, and numeric pad 2 and 8 act as DOWN and UP;
    // LEFT, RIGHT and pad 4 and 6 turn the page, wrapping 0 to 11 and back, and clear the
    // selection.
    struct Step {
        uint16_t key;
        int page, selected;
    } steps[] = {
        {VK_UP, 0, 3},           {VK_DOWN, 0, 0},        {VK_UP, 0, 3},
        {VK_NUMPAD0 + 2, 0, 0},  {VK_NUMPAD0 + 8, 0, 3}, {VK_LEFT, 11, -1},
        {VK_NUMPAD0 + 2, 11, 0}, {VK_RIGHT, 0, -1},      {VK_NUMPAD0 + 4, 11, -1},
        {VK_NUMPAD0 + 6, 0, -1}, {VK_DOWN, 0, 0},        {VK_DOWN, 0, 1},
    };
    TGameFixture game(kGame);
    std::vector<std::pair<int, int>> seen;
    std::vector<uint16_t> left;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        form.OpenSavePanel(false);
        for (const Step& s : steps) {
            // The code left after each key is kept, to check that every listed key was taken.
            left.push_back(Key(form, s.key));
            seen.emplace_back(form.SavePanel()->Page(), form.SavePanel()->SelectedSlot());
        }
        // A key the screen does not know passes on.
        left.push_back(Key(form, VK_SPACE));
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    // Guards the indexing below if the callback stopped early.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], std::make_pair(steps[i].page, steps[i].selected)) << "step " << i;
        EXPECT_EQ(left[i], 0) << "taken, step " << i;
    }
    EXPECT_EQ(left.back(), VK_SPACE);
}

TEST(SavePanel, ASaveRedrawsThePageWithTheSlotAndWritesTheSystemFile) {
    TGameFixture game(kGame);
    std::vector<uint8_t> before, after, untouched, untouchedBefore;
    int selected = 0;
    bool exec = true, empty = true, open = false;
    const TGameResult r = RunToThePage(
        game,
        [&](TMainForm& form) {
            form.OpenSavePanel(true);
            before = SlotLook(form, 1);
            untouchedBefore = SlotLook(form, 2);
            // Slot 1 of page 0 is file 2; the RETURN key queued for frame 11 then saves it.
            form.SavePanel()->OnSlotClick(1);
        },
        "11:key RETURN", kPageFrame + 1,
        [&](TMainForm& form, int) {
            const TSavePanel& panel = *form.SavePanel();
            open = panel.IsOpen();
            after = SlotLook(form, 1);
            untouched = SlotLook(form, 2);
            selected = panel.SelectedSlot();
            exec = panel.ExecEnabled();
            empty = panel.SlotEmpty(1);
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    // Only file lines count: the slot file first, then the system file, both at frame 11.
    EXPECT_EQ(LinesOf(r.Lines, {"file"}),
              (std::vector<std::string>{"11 file Saves/POMU2.Sav", "11 file Saves/POMUX.SAV"}));
    EXPECT_TRUE(open) << "saving leaves the screen open";
    EXPECT_FALSE(empty);
    EXPECT_FALSE(before == after) << "the new slot shows its thumbnail, date and chapter";
    EXPECT_TRUE(untouched == untouchedBefore);
    // After a save the selection is cleared and execute disabled again.
    EXPECT_EQ(selected, -1);
    EXPECT_FALSE(exec);
    // The written file must read back as a used slot of this archive's date.
    const auto saved = ReadUsedSlot(TNativePath(SlotPath(game, 2)), ArchiveDateOf(game), true);
    ASSERT_TRUE(saved.has_value());
}

// Slot looks that must match: each pair of slots on page 1 shows the same.
void ExpectSameLooks(TGameFixture& game, const std::vector<std::pair<int, int>>& same,
                     const std::vector<std::pair<int, int>>& different) {
    // Opens the load screen on page 0, whose slots 0..3 are files 1..4.
    std::vector<std::vector<uint8_t>> looks;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        form.OpenSavePanel(false);
        for (int slot = 0; slot < 4; ++slot)
            looks.push_back(SlotLook(form, slot));
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(looks.size(), 4u);
    for (const auto& [a, b] : same)
        EXPECT_TRUE(looks[a] == looks[b]) << "slots " << a << " and " << b << " look alike";
    for (const auto& [a, b] : different)
        EXPECT_FALSE(looks[a] == looks[b]) << "slots " << a << " and " << b << " differ";
}

TEST(SavePanel, ACountOfFiveShowsThreeLinesAndZeroOrLessNone) {
    TGameFixture game(kGame);
    const std::vector<std::vector<uint8_t>> lines = {Line("一行"), Line("二行"), Line("三行"),
                                                     Line("四行")};
    WriteSlot(game, 1, Used(game).Summary(SummaryOf(5, lines)).Build());
    WriteSlot(game, 2, Used(game).Summary(SummaryOf(3, lines)).Build());
    WriteSlot(game, 3, Used(game).Summary(SummaryOf(0, lines)).Build());
    WriteSlot(game, 4, Used(game).Summary(SummaryOf(0xFF, lines)).Build());
    // Files 1 and 2 must look alike, so a count of 5 draws as a count of 3 does; files 3 and 4,
    // counts 0 and 0xFF, both draw no lines; files 2 and 3 must differ.
    ExpectSameLooks(game, {{0, 1}, {2, 3}}, {{1, 2}});
}

TEST(SavePanel, HostileHeadsDrawOnlyWhatLiesInTheirRooms) {
    TGameFixture game(kGame);
    // Chapters filling their room without a NUL, and records run past the
    // block or of a negative length: each slot looks like the one whose head
    // holds only the records that lie in the block.
    const std::string chapter(64, 'C');
    const auto withChapter = [&] { return Used(game).Chapter(chapter); };
    std::vector<uint8_t> first = {127, 9, 'p'}, second, third;
    first.resize(127);
    second = {100, 9, 'q'};
    second.resize(100);
    third = {60, 9, 'r'};
    third.resize(60);
    WriteSlot(game, 1, withChapter().Summary(SummaryOf(3, {first, second, third})).Build());
    WriteSlot(game, 2, withChapter().Summary(SummaryOf(2, {first, second})).Build());
    WriteSlot(game, 3,
              withChapter().Summary(SummaryOf(3, {Line("一行"), {0xF0, 9, 'x', 0}})).Build());
    WriteSlot(game, 4, withChapter().Summary(SummaryOf(1, {Line("一行")})).Build());
    // Files 1 and 2 differ only in the third record, and files 3 and 4 only in the record after
    // the first line, so each pair must draw alike once those are dropped, while files 2 and 3
    // still differ.
    ExpectSameLooks(game, {{0, 1}, {2, 3}}, {{1, 2}});
}

TEST(SavePanel, AFileShorterThanItsHeadAndThumbnailIsNotSaved) {
    TGameFixture game(kGame);
    std::vector<uint8_t> bytes = Used(game).Build();
    // At exactly 57992 bytes the file keeps its whole head and thumbnail and still counts as used;
    // one byte fewer does not.
    bytes.resize(kHeadAndThumb);
    WriteSlot(game, 1, bytes);
    bytes.resize(kHeadAndThumb - 1);
    WriteSlot(game, 2, bytes);
    // 100 bytes cuts into the head itself.
    bytes.resize(100);
    WriteSlot(game, 3, bytes);
    // Slot 4 is missing; slot 1 holds all the screen reads.
    ExpectSameLooks(game, {{1, 3}, {2, 3}}, {{0, 3}});
}

TEST(SavePanel, NoSlotShowsTheThumbnailOfTheSlotBeforeIt) {
    TGameFixture game(kGame);
    WriteSlot(game, 1, Used(game).Thumbnail(Stripes(200)).Build());
    // Files 2 and 3 both carry all-zero thumbnails after file 1's bright stripes; if file 2 kept
    // file 1's picture it would differ from file 3.
    WriteSlot(game, 2, Used(game).Thumbnail(std::vector<uint8_t>(57600, 0)).Build());
    WriteSlot(game, 3, Used(game).Thumbnail(std::vector<uint8_t>(57600, 0)).Build());
    ExpectSameLooks(game, {{1, 2}}, {{0, 1}});
}

TEST(SavePanel, LoadingFromTheTitleGoesOnInTheGameWhereItWasSaved) {
    TGameFixture game(kGame);
    // Saved by the game itself into slot 6, on page 2.
    std::string savedScenario;
    int32_t savedAt = 0;
    const TGameResult saving = RunToThePage(game, [&](TMainForm& form) {
        form.OpenSavePanel(true);
        TSavePanel& panel = *form.SavePanel();
        // Page button 1 turns to page 2, whose slot 1 is file 6.
        panel.OnFrameClick(1); // "P2"
        panel.OnSlotClick(1);
        panel.Execute();
        savedScenario = SjisToUtf8(form.Player()->ScenarioName);
        // The script position is kept as an offset from the base so it compares across runs.
        savedAt = static_cast<int32_t>(form.Player()->ScriptPos - form.Player()->ScriptBase);
    });
    ASSERT_TRUE(saving.Ok) << saving.Error;
    ASSERT_TRUE(fs::exists(SlotPath(game, 6)));

    // The title's load item stands at (195, 515); it waits from frame 5.
    TGameOptions o = game.Options(9);
    // Frame 6 moves to the load item and clicks it, and frame 8 presses RETURN on the screen it
    // opened.
    ASSERT_TRUE(ParseInputList("6:move 195 515; 6:click 195 515; 8:key RETURN", o.Inputs, nullptr));
    std::vector<int> opened;
    std::string scenario;
    int32_t at = -1, state = 0;
    bool panelOpen = true, suspended = true;
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        if (frame == 7) {
            const TSavePanel& panel = *form.SavePanel();
            // Booleans go into the int vector as 0 and 1.
            opened = {form.ScreenState(), panel.SaveMode(), panel.Page(), panel.SelectedSlot(),
                      panel.ExecEnabled()};
        }
        if (frame == 8) {
            state = form.ScreenState();
            panelOpen = form.SavePanel()->IsOpen();
            scenario = SjisToUtf8(form.Player()->ScenarioName);
            at = static_cast<int32_t>(form.Player()->ScriptPos - form.Player()->ScriptBase);
            suspended = form.Player()->Suspended != 0;
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // Load mode opens on page 1 with slot 1 chosen, as file 6 is the only used slot, and execute
    // enabled.
    EXPECT_EQ(opened, (std::vector<int>{kScreenSaveLoad, 0, 1, 1, 1}));
    EXPECT_EQ(state, kScreenGame);
    EXPECT_FALSE(panelOpen);
    EXPECT_FALSE(suspended);
    EXPECT_EQ(scenario, savedScenario);
    EXPECT_EQ(scenario, "game");
    // Loading resumes at the same scenario and script offset the save recorded.
    EXPECT_EQ(at, savedAt);
}

TEST(SavePanel, EscapeNumericPadNineARightClickAndReturnGoBackToTheGame) {
    // The middle of the RETURN button: x 20 within its 40-wide block at x 0, y = 550 + 15 = 565
    // within 550..579.
    const std::string returnButton = "20 " + std::to_string(SaveBank::kReturnY + 15);
    const char* const ways[] = {"11:key ESCAPE", "11:key NUMPAD9", "11:rclick 400 300", nullptr};
    for (const char* way : ways) {
        // The null entry means a move and a click on the RETURN button.
        const std::string input =
            way ? std::string(way) : "11:move " + returnButton + "; 11:click " + returnButton;
        TGameFixture game(kGame);
        std::vector<uint8_t> before, after;
        int32_t state = 0;
        bool open = true, suspended = true, barLocked = true;
        const TGameResult r = RunToThePage(
            game,
            [&](TMainForm& form) {
                // The screen is captured before opening, so closing can be checked to restore it
                // exactly.
                before = Pixels(form.Box()->Screen.get());
                form.OpenSavePanel(false);
            },
            input, kPageFrame + 1,
            [&](TMainForm& form, int) {
                after = Pixels(form.Box()->Screen.get());
                state = form.ScreenState();
                open = form.SavePanel()->IsOpen();
                suspended = form.Player()->Suspended != 0;
                barLocked = form.WindowBar()->InputLocked;
            });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(state, kScreenGame) << input;
        EXPECT_FALSE(open) << input;
        EXPECT_FALSE(suspended) << input;
        EXPECT_FALSE(barLocked) << input;
        EXPECT_TRUE(after == before) << input << ": the screen it was opened on comes back";
    }
}

TEST(SavePanel, ADoubleClickOnASlotSelectsItAndSaves) {
    TGameFixture game(kGame);
    // Middle of slot 2, file 3: x = 50 + 300 = 350 within 50..749, y = 300 + 70 = 370 within
    // 300..439.
    const std::string slot3 =
        std::to_string(SaveBank::kSlotX + 300) + " " + std::to_string(2 * SaveBank::kSlotStep + 70);
    bool empty = true;
    const TGameResult r = RunToThePage(
        game, [&](TMainForm& form) { form.OpenSavePanel(true); },
        "11:move " + slot3 + "; 11:dblclick " + slot3, kPageFrame + 1,
        [&](TMainForm& form, int) { empty = form.SavePanel()->SlotEmpty(2); });
    ASSERT_TRUE(r.Ok) << r.Error;
    const std::vector<std::string> files = LinesOf(r.Lines, {"file"});
    ASSERT_FALSE(files.empty());
    // Only the first file line is checked: the double click saves into file 3.
    EXPECT_EQ(files.front(), "11 file Saves/POMU3.Sav");
    EXPECT_FALSE(empty);
}

TEST(SavePanel, ThePageButtonsTurnToTheirPage) {
    TGameFixture game(kGame);
    WriteSlot(game, 45, Used(game).Build());
    // Middle of page button 12: x 15 within 0..29, y = 40 + 220 + 8 = 268 within 260..275.
    const std::string p12 = "15 " + std::to_string(SaveBank::kPageY + 11 * SaveBank::kPageStep + 8);
    int page = -1;
    bool used = false, radio = false;
    const TGameResult r = RunToThePage(
        game, [&](TMainForm& form) { form.OpenSavePanel(false); },
        "11:move " + p12 + "; 11:click " + p12, kPageFrame + 1,
        [&](TMainForm& form, int) {
            const TSavePanel& panel = *form.SavePanel();
            page = panel.Page();
            used = !panel.SlotEmpty(0);
            // After the click only page 12's button holds the radio mark, not page 1's.
            radio = panel.FrameMenu()->Items[11]->Radio && !panel.FrameMenu()->Items[0]->Radio;
        });
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(page, 11);
    EXPECT_TRUE(used) << "the automatic saves show on page 12";
    EXPECT_TRUE(radio);
}

TEST(SavePanel, WithoutItsBanksTheScreenDoesNotOpenAndTheGameGoesOn) {
    struct Case {
        const char* what;
        bool frame;
        int pages;
    } cases[] = {
        {"no frame bank", false, 12},
        {"no bank of page 1", true, 0},
    };
    for (const Case& c : cases) {
        TGameFixture::TParts parts;
        // Each case leaves out a bank the screen needs; opening must then leave the game running
        // with its bar unlocked.
        parts.SaveFrame = c.frame;
        parts.SavePages = c.pages;
        TGameFixture game(kGame, parts);
        int32_t state = 0;
        bool open = true, suspended = true, barLocked = true;
        const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
            form.OpenSavePanel(false);
            state = form.ScreenState();
            open = form.SavePanel()->IsOpen();
            suspended = form.Player()->Suspended != 0;
            barLocked = form.WindowBar()->InputLocked;
        });
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(state, kScreenGame) << c.what;
        EXPECT_FALSE(open) << c.what;
        EXPECT_FALSE(suspended) << c.what;
        EXPECT_FALSE(barLocked) << c.what;
    }
}

TEST(SavePanel, APageWithoutItsBankKeepsThePageShown) {
    TGameFixture::TParts parts;
    // With only one page bank, turning right from page 0 has no bank for the next page.
    parts.SavePages = 1;
    TGameFixture game(kGame, parts);
    std::vector<int> pages;
    const TGameResult r = RunToThePage(game, [&](TMainForm& form) {
        form.OpenSavePanel(true);
        TSavePanel& panel = *form.SavePanel();
        panel.SelectSlot(2);
        Key(form, VK_RIGHT);
        pages = {panel.Page(), panel.SelectedSlot(), panel.IsOpen()};
    });
    ASSERT_TRUE(r.Ok) << r.Error;
    // Page 0, slot 2 still chosen, screen still open.
    EXPECT_EQ(pages, (std::vector<int>{0, 2, 1}));
}

// A page of the load screen with two used slots, as a picture.
TEST(SavePanelGolden, APageWithTwoUsedSlots) {
    TGameFixture game(kGame);
    // Files 5 and 7 are slots 0 and 2 of page 1; file 7, at minute 42, is the newer, so the screen
    // opens on that page.
    WriteSlot(game, 5,
              Used(game, "第二章　雨の日")
                  .Thumbnail(Stripes(40))
                  .Summary(SummaryOf(2, {Line("傘を忘れた。"), Line("「濡れるよ」")}))
                  .Build(),
              7);
    WriteSlot(game, 7,
              Used(game, "第三章")
                  .Thumbnail(Stripes(180))
                  .Summary(SummaryOf(3, {Line("一行目"), Line("二行目"), Line("三行目")}))
                  .Build(),
              42);
    TGameOptions o = game.Options(kPageFrame + 1);
    o.Grabs = {kPageFrame + 1};
    o.OnFrame = [&](TGameRunner& run, int frame) {
        TMainForm& form = *run.Form();
        // Frame 2 leaves the title and enters the game, so the game page is up before the screen
        // opens.
        if (frame == 2) {
            form.StartFromTitle("game");
            form.SetScreenState(kScreenGame);
        }
        if (frame == kPageFrame)
            form.OpenSavePanel(false);
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // The crop, 440 high from the top, ends at y = 2 * 150 + 139 = 439, the last row of slot 2,
    // covering the page buttons and three slots.
    ASSERT_EQ(r.Pictures.size(), 1u);
    // The page buttons, the slots and their texts.
    ExpectGolden(GoldenBeside(__FILE__, "SavePageTwoUsedSlots.png"),
                 CropImage(r.Pictures.at(kPageFrame + 1), 0, 0, 580, 440));
}

} // namespace
