// The demo data the build made, opened with the game's own readers: the
// data-file check, the archives, pictures, name tables, the title's menu,
// the music file, the voices that the scripts' voice records point at and
// the movies; and the demo run whole, headless.
#include "ConfigBank.h"
#include "DemoCopy.h"
#include "GameFixture.h"

#include "platform/MovieAudio.h"
#include "platform/MovieStream.h"
#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/DataFiles.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "shell/SaveNames.h"
#include "sound/FileRange.h"
#include "sound/MzsFile.h"
#include "support/TestSupport.h"
#include "tools/fakes/FakeDrives.h"
#include "tools/runner/InputList.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace {

// A reference to the shared folder constant, kept short for the many paths built below.
const std::string& kDemo = kDemoFolder;

// Builds a path inside the demo folder: Demo("Pomu.BMX") gives the folder, a slash and "Pomu.BMX",
// the form the data-file check is expected to return.
std::string Demo(std::string_view name) {
    return kDemo + "/" + std::string(name);
}

// Archive entries, scenario names and registers are looked up by their Shift JIS bytes, so the
// UTF-8 literals of this file pass through here first.
std::string Sjis(const char* utf8) {
    return Utf8ToSjis(utf8);
}

TEST(DemoData, PassesTheDataFileCheckWithoutADisc) {
    TFakeMessages messages;
    TFakeClock clock;
    TFixedOpticalDrives drives;
    // Both folder arguments name the demo folder, and the fake drives count every call made to
    // them.
    TDataFiles files(messages, clock, drives, TNativePath(kDemo), TNativePath(kDemo));
    std::optional<TDataFilePaths> paths = files.CheckDataFiles();
    ASSERT_TRUE(paths);
    EXPECT_TRUE(messages.shown.empty());
    // Zero calls shows every data file was found in the folder without asking a drive for a disc.
    EXPECT_EQ(drives.calls, 0);
    EXPECT_EQ(paths->PictureArchive.str(), Demo("Pomu.BMX"));
    EXPECT_EQ(paths->VoicePack.str(), Demo("Pomu.VPK"));
    EXPECT_EQ(paths->MusicFile.str(), Demo("Pomu.MZS"));
}

struct TPictureEntry {
    const char* archive;
    const char* entry; // UTF-8
    int32_t width, height;
    // 3 for the opaque backgrounds and event pictures; the table gives 4 to every image that must
    // carry alpha.
    int32_t bytesPerPixel = 3;
};

// Window images, figures and faces are drawn with their alpha: a picture
// without one would not be drawn at all.
TEST(DemoData, PicturesDecode) {
    const TPictureEntry pictures[] = {
        {"Pomu.BMX", "SYS\\タイトル", 800, 600},
        {"Pomu.BMX", "BG\\空", 800, 600},
        {"Pomu.ARC", "DATA\\MainWin.bmp", 798, 138, 4},
        {"Pomu.ARC", "DATA\\NameWin.bmp", 200, 32, 4},
        {"Pomu.ARC", "DATA\\N_SEL.BMP", 560, 46, 4},
        {"Pomu.ARC", "DATA\\F_SEL.BMP", 560, 46, 4},
        {"Pomu.BMX", "BG\\星空", 800, 900},
        {"Pomu.BMX", "CH\\ことね", 260, 480, 4},
        {"Pomu.BMX", "CH\\みお", 260, 480, 4},
        {"Pomu.BMX", "FACE\\ことね", 120, 120, 4},
        {"Pomu.BMX", "EV\\CG-TANABATA01a", 800, 600},
        {"Pomu.BMX", "EV\\CG-KOTONE01a", 800, 600},
        {"Pomu.BMX", "EV\\CG-MIO01a", 800, 600},
        {"Pomu.BMX", "EV\\CG-ALL01a", 800, 600},
        {"Pomu.BMX", "EFF\\rule", 800, 600},
    };
    TFakeMessages messages;
    for (const TPictureEntry& p : pictures) {
        SCOPED_TRACE(p.entry);
        // A fresh loader for each entry, since the table mixes two archives and opens the named
        // one each time.
        TArcLoad arc(messages);
        ASSERT_TRUE(arc.OpenArchive(Demo(p.archive)));
        std::optional<TReadStream> entry = arc.OpenStream(Sjis(p.entry));
        ASSERT_TRUE(entry);
        TDIBUnit unit;
        ASSERT_TRUE(unit.LoadFromStream(*entry));
        EXPECT_EQ(unit.Width, p.width);
        EXPECT_EQ(unit.Height, p.height);
        EXPECT_EQ(unit.BytesPerPixel, p.bytesPerPixel);
    }
    // The fake sink records every message the loaders would have shown; an empty list means no
    // load reported a problem.
    EXPECT_TRUE(messages.shown.empty());
}

// The records of a scenario: a length byte counting the whole record, then
// the opcode; a zero length byte ends the scenario.
std::vector<std::vector<uint8_t>> Records(const std::vector<uint8_t>& script) {
    // Walks the script record by record: for the bytes 3,'A',7, 2,'B', 0 it returns {3,'A',7} and
    // {2,'B'} and stops at the zero.
    std::vector<std::vector<uint8_t>> records;
    size_t pos = 0;
    while (pos < script.size() && script[pos] != 0) {
        size_t length = script[pos];
        // A length below 2 cannot hold the opcode, and one past the end would overrun, so either
        // stops the walk quietly; every returned record thus has at least two bytes, which the
        // tests rely on when they read r[1].
        if (length < 2 || pos + length > script.size())
            break;
        records.emplace_back(script.begin() + pos, script.begin() + pos + length);
        pos += length;
    }
    return records;
}

// A player on the demo's archives: the scenario archive with its name
// tables loaded, and the system archive, from which it builds menus.
struct TDemoPlayer {
    TDemoPlayer() {
        // The 800 by 600 screen is created before the box is handed to the player.
        box.CreateScreen(800, 600);
        player.SetDIBBox(&box);
        player.ScenarioArchive = std::make_unique<TArcLoad>(messages);
        player.SystemArchive = std::make_unique<TArcLoad>(messages);
        // True only when both archives open; && skips the system archive when the scenario archive
        // fails.
        opened = player.ScenarioArchive->OpenArchive(Demo("Pomu.SCB")) &&
                 player.SystemArchive->OpenArchive(Demo("Pomu.ARC"));
        // Runs even when an archive failed to open; each test asserts opened before using the
        // player.
        player.LoadVariableNames();
    }
    TFakeMessages messages;
    TFakeClock clock;
    TDIBBox box;
    // Declared after clock and messages, which it is built from, so both are constructed first by
    // member order.
    TScnPlay player{{clock, messages}};
    bool opened = false;
};

TEST(DemoData, TheTitleScenarioAndTheNameTablesLoad) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    TScnPlay& player = demo.player;
    // FindScenario gives a non-negative index for a scenario of the archive and a negative value
    // otherwise.
    EXPECT_GE(player.FindScenario(Sjis("タイトル")), 0);
    // The others the shell starts or whose seen marks it reads.
    std::vector<std::string> names = {GameName::kStartScenario, GameName::kGrandEndingScenario,
                                      GameName::kAllClearEnding};
    // The grand ending's keys and the first two heroine endings join the shell's three named
    // scenarios.
    names.insert(names.end(), GameName::kGrandEndingKeys.begin(), GameName::kGrandEndingKeys.end());
    names.push_back(std::string(GameName::kHeroineEndings[0]));
    names.push_back(std::string(GameName::kHeroineEndings[1]));
    for (const std::string& name : names)
        EXPECT_GE(player.FindScenario(name), 0) << SjisToUtf8(name);
    // A register found by its Shift JIS name proves the name tables loaded.
    EXPECT_NE(player.FindRegister(Sjis("SYS.日付")), nullptr);
    EXPECT_NE(player.FindRegister(Sjis("SYS.曜日")), nullptr);
    EXPECT_TRUE(demo.messages.shown.empty());
}

// The scenarios of the game and the story, each with its records.
struct TScenarioRecords {
    std::string Name; // UTF-8
    std::vector<std::vector<uint8_t>> Records;
};

std::vector<TScenarioRecords> GameScenarios() {
    // Reads the thirteen scenarios of the title, the story and its endings in a fixed order and
    // splits each into records.
    TFakeMessages messages;
    TArcLoad arc(messages);
    std::vector<TScenarioRecords> scenarios;
    // EXPECT rather than ASSERT, since gtest's ASSERT only returns from functions returning void;
    // a missing scenario fails the test but the rest are still read.
    EXPECT_TRUE(arc.OpenArchive(Demo("Pomu.SCB")));
    for (const char* name : {"タイトル", "スタート", "第二話", "＋回想４", "第三話", "ことねルート",
                             "＋回想５", "エンディング１", "みおルート", "＋回想６",
                             "エンディング２", "グランドエンディング", "オールクリア"}) {
        std::optional<TReadStream> entry = arc.OpenStream(Sjis(name));
        EXPECT_TRUE(entry) << name;
        // A scenario that did not open is left out, so the later checks run on the others.
        if (!entry)
            continue;
        // Sized to the whole entry and checked for a full read, so a short read fails rather than
        // leaving zeros that would end the records early.
        std::vector<uint8_t> script(static_cast<size_t>(entry->Size()));
        EXPECT_EQ(entry->Read(script.data(), script.size()), script.size()) << name;
        scenarios.push_back({name, Records(script)});
    }
    EXPECT_TRUE(messages.shown.empty());
    return scenarios;
}

// The records of every scenario of the game and the story, one after the
// other.
std::vector<std::vector<uint8_t>> GameRecords() {
    // Moves each record out of the temporary scenarios, keeping scenario order and the record
    // order within each.
    std::vector<std::vector<uint8_t>> records;
    for (TScenarioRecords& scenario : GameScenarios())
        for (std::vector<uint8_t>& r : scenario.Records)
            records.push_back(std::move(r));
    return records;
}

// The game numbers the weekdays 1 (Sunday) to 7 (Saturday) and shows none
// for any other value: every set of the weekday register gives it one of
// those, and each "SetDate" follows a set of both date registers in its own
// scenario, so that no page shows a day without its weekday.
TEST(DemoData, EveryDateTheScriptsSetHasAWeekdayFromSundayToSaturday) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    TScnPlay& player = demo.player;
    const int16_t* dayRegister = player.FindRegister(GameName::kDayRegister);
    const int16_t* weekdayRegister = player.FindRegister(GameName::kWeekdayRegister);
    ASSERT_NE(dayRegister, nullptr);
    ASSERT_NE(weekdayRegister, nullptr);
    // Registers are addressed by their index in Registers, so the pointer difference is the number
    // an 'R' record names; a register at Registers[12] gives 12.
    const auto day = static_cast<int16_t>(dayRegister - player.Registers.data());
    const auto weekday = static_cast<int16_t>(weekdayRegister - player.Registers.data());

    int dates = 0;
    for (const TScenarioRecords& scenario : GameScenarios()) {
        SCOPED_TRACE(scenario.Name);
        // Reset per scenario, so a date set in one scenario does not count for a SetDate in the
        // next.
        std::optional<int16_t> dayValue, weekdayValue;
        for (const std::vector<uint8_t>& r : scenario.Records) {
            // An 'R' record carries an operator byte, a little-endian 16-bit register index and a
            // 16-bit value; the size is checked before the operand bytes are read, while r[1] is
            // always there.
            if (r[1] == 'R' && r.size() >= 7) {
                // Bytes 0x0C and 0x00 give register 12.
                const auto target = static_cast<int16_t>(r[3] | r[4] << 8);
                const auto value = static_cast<int16_t>(r[5] | r[6] << 8);
                if (target == weekday) {
                    EXPECT_EQ(r[2], '=') << "the weekday is set, not counted";
                    EXPECT_GE(value, 1);
                    EXPECT_LE(value, 7);
                    weekdayValue = value;
                }
                // The day is taken with any operator; only the weekday must be assigned.
                if (target == day)
                    dayValue = value;
            }
            // The operand text runs from byte 2 to the first zero, or to the record's end if there
            // is none.
            const std::string text(r.begin() + 2, std::find(r.begin() + 2, r.end(), 0));
            if (r[1] == '>' && text == "SetDate") {
                ++dates;
                // Each SetDate needs a day from 1 to 31 and a weekday from 1 to 7 set earlier in
                // the same scenario.
                EXPECT_TRUE(dayValue && *dayValue >= 1 && *dayValue <= 31);
                EXPECT_TRUE(weekdayValue && *weekdayValue >= 1 && *weekdayValue <= 7);
            }
        }
    }
    EXPECT_EQ(dates, 3) << "the three days of the story";
}

TEST(DemoData, EveryVoiceRecordPointsAtAVoiceOfThePack) {
    int voices = 0;
    for (const std::vector<uint8_t>& r : GameRecords()) {
        // Only '#' records, the voice records, are checked.
        if (r[1] != '#')
            continue;
        ++voices;
        // The operands read below reach byte 19: the flag at 10, the size at 12 and the offset at
        // 16.
        ASSERT_GE(r.size(), 2u + 20u);
        const uint8_t* operands = r.data() + 2;
        EXPECT_NE(operands[10], 0xFF) << "a voice of the pack, not a loose file";
        const uint32_t size = LoadLE32(operands + 12);
        const uint32_t offset = LoadLE32(operands + 16);
        EXPECT_NE(offset, 0u) << "an offset of 0 reads as no voice";
        // Reads size bytes at that offset of the pack, then opens a decoder on them to show the
        // range holds a sound.
        TBlob blob = ReadFileRange(Demo("Pomu.VPK"), "voice", offset, size);
        ASSERT_TRUE(blob);
        EXPECT_TRUE(OpenSoundDecoder(blob, Demo("Pomu.VPK"), "voice"));
    }
    EXPECT_GT(voices, 20);
}

// The story shows every transition that has a routine of its own, the
// cross-fade of the numbers without one, every screen effect and the fade
// of sub-command 25; each picture it names is in the picture archive.
TEST(DemoData, TheStoryShowsEveryTransitionAndScreenEffectAndItsPicturesExist) {
    std::set<int> transitions, effects;
    bool fade = false;
    std::vector<std::string> pictures;
    for (const std::vector<uint8_t>& r : GameRecords()) {
        // Little-endian number from bytes 2 and 3; a record too short for it gives -1, which would
        // then land in a set and fail the comparison.
        const int16_t number = r.size() >= 4 ? static_cast<int16_t>(r[2] | r[3] << 8) : -1;
        if (r[1] == '~')
            transitions.insert(number);
        if (r[1] == '*')
            effects.insert(number);
        // Stays true once any '.' record has sub-command 25.
        fade = fade || (r[1] == '.' && r.size() >= 3 && r[2] == 25);
        // A 'G' record names its picture as Shift JIS text from byte 8; an empty name, a zero at
        // byte 8, is skipped.
        if (r[1] == 'G' && r.size() > 9 && r[8] != 0)
            pictures.emplace_back(reinterpret_cast<const char*>(r.data() + 8));
    }
    // Exact sets: a transition or effect added to or dropped from the story fails here until this
    // list follows it.
    EXPECT_EQ(transitions, (std::set<int>{0,  1,  5,  7,  11, 13, 16, 17, 18, 19, 20, 22, 23, 24,
                                          25, 26, 27, 29, 38, 40, 41, 42, 43, 60, 61, 62, 63}));
    EXPECT_EQ(effects, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(fade);

    TFakeMessages messages;
    TArcLoad arc(messages);
    ASSERT_TRUE(arc.OpenArchive(Demo("Pomu.BMX")));
    // The names are already Shift JIS bytes from the scripts, so no conversion.
    for (const std::string& name : pictures)
        EXPECT_TRUE(arc.OpenStream(name)) << SjisToUtf8(name);
    EXPECT_TRUE(messages.shown.empty());
}

// The typewriter breaks no line: each text record is one row of its
// layout, and its double-byte characters must fit the layout's columns.
TEST(DemoData, EveryLineFitsTheColumnsOfItsLayout) {
    // Looks up the layout's column count by name; an unknown layout gives 0, so any double-byte
    // character shown in it fails.
    auto columnsOf = [](const std::string& layout) {
        for (const TGameLayoutRow& row : kGameLayoutRows)
            if (layout == row.Name)
                return row.Columns;
        return 0;
    };
    // Text before the first layout record is checked against the event layout.
    std::string layout = GameLayoutName::kEvent;
    int lines = 0;
    for (const std::vector<uint8_t>& r : GameRecords()) {
        std::string text(r.begin() + 2, r.end());
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        // An 'L' record switches the layout unless its text is empty or begins with '-', which
        // leaves the current one in force.
        if (r[1] == 'L' && !text.empty() && text[0] != '-')
            layout = text;
        // 0x09 records are the text rows checked below.
        if (r[1] != 0x09)
            continue;
        ++lines;
        int characters = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<uint8_t>(text[i]);
            // Shift JIS lead bytes 0x81 to 0x9F and 0xE0 and above start a two-byte character,
            // counted once with its trail byte skipped; single-byte characters are not counted, so
            // two such characters and "/n" count 2.
            if ((byte >= 0x81 && byte <= 0x9f) || byte >= 0xe0) {
                ++characters;
                ++i;
            } else if (byte == '/') {
                ++i; // a marker and its letter
            }
        }
        EXPECT_LE(characters, columnsOf(layout))
            << SjisToUtf8(text) << " in " << SjisToUtf8(layout);
    }
    EXPECT_GT(lines, 60);
}

TEST(DemoData, TheTitleMenuHasSixButtonsAndTheMoviesOpen) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    TScnPlay& player = demo.player;
    TFakeClock& clock = demo.clock;
    TFakeMessages& messages = demo.messages;
    std::unique_ptr<TMenuMan> menu = player.CreateMenu(GameName::kTitleMenuBank);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 6);
    for (const char* movie : {GameName::kOpeningMovie, GameName::kGameMovie1,
                              GameName::kEndingMovie1, GameName::kEndingMovie2}) {
        // The audio factory returns an empty pointer, so each stream is opened with no audio
        // object.
        TMovieStream stream(&clock, [] { return std::unique_ptr<TMovieAudio>(); });
        EXPECT_TRUE(stream.Open(Demo(movie))) << movie;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DemoData, TheGamesMenusHaveTheirButtonsAndTheBarItsDateParts) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    TScnPlay& player = demo.player;
    TFakeMessages& messages = demo.messages;
    const struct {
        std::string bank;
        int items;
        // Whether the bank supplies a base image; in this table only the window menu has none.
        bool base;
    } menus[] = {
        {"data\\SysMenu.mbf", 6, true},
        {"data\\WinMenu.mbf", 5, false},
        {std::string("data\\") + GameName::kExitDialogBank, 2, true},
        {std::string("data\\") + GameName::kTitleDialogBank, 2, true},
    };
    for (const auto& m : menus) {
        std::unique_ptr<TMenuMan> menu = player.CreateMenu(m.bank);
        ASSERT_NE(menu, nullptr) << SjisToUtf8(m.bank);
        EXPECT_EQ(menu->GetItemCount(), m.items) << SjisToUtf8(m.bank);
        EXPECT_EQ(menu->GetBaseImage() != nullptr, m.base) << SjisToUtf8(m.bank);
    }
    std::unique_ptr<TMenuMan> bar = player.CreateMenu("data\\WinMenu.mbf");
    ASSERT_NE(bar, nullptr);
    // "1" and "31" are the first and last day parts; the weekday parts are added after them.
    std::vector<std::string> parts = {GameName::kDatePlatePart, GameName::kNoDatePart, "1", "31"};
    for (std::string_view weekday : GameName::kWeekdayParts)
        parts.emplace_back(weekday);
    std::vector<std::string> found;
    // Walks the parts until GetPartImage gives null and collects their names, then looks each
    // wanted part up among them.
    for (int n = 0; bar->GetPartImage(n); ++n)
        found.push_back(bar->Parts[n]->Name);
    for (const std::string& part : parts)
        EXPECT_NE(std::find(found.begin(), found.end(), part), found.end()) << SjisToUtf8(part);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DemoData, TheSaveScreensFrameHasItsPageButtonsAndEachPageFourSlots) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    std::unique_ptr<TMenuMan> frame = demo.player.CreateMenu(SaveName::kFrameBank);
    ASSERT_NE(frame, nullptr);
    // The first twelve items are the page buttons P1 to P12, in order.
    for (int page = 0; page < 12; ++page)
        EXPECT_EQ(frame->GetItemName(page), "P" + std::to_string(page + 1));
    // The execute and return items come after the twelve page buttons.
    EXPECT_GE(frame->FindItem(SaveName::kExecItem), 12);
    EXPECT_GE(frame->FindItem(SaveName::kReturnItem), 12);
    // Exactly two parts, the save part first and the load part second.
    ASSERT_EQ(frame->Parts.size(), 2u);
    EXPECT_EQ(frame->Parts[0]->Name, SaveName::kSavePart);
    EXPECT_EQ(frame->Parts[1]->Name, SaveName::kLoadPart);
    for (int page = 0; page < 12; ++page) {
        std::unique_ptr<TMenuMan> slots = demo.player.CreateMenu(SaveName::PageBank(page));
        ASSERT_NE(slots, nullptr) << page;
        ASSERT_EQ(slots->GetItemCount(), 4) << page;
        for (int slot = 0; slot < 4; ++slot) {
            // Room for the thumbnail and the texts beside it.
            const TDIBUnit* normal = slots->GetItemNormalImage(slot);
            ASSERT_NE(normal, nullptr);
            EXPECT_GE(normal->Width, 690);
            EXPECT_GE(normal->Height, 135);
            EXPECT_NE(slots->GetItemFocusImage(slot), nullptr);
        }
    }
    EXPECT_TRUE(demo.messages.shown.empty());
}

TEST(DemoData, TheConfigScreenHasEveryButtonItKnows) {
    TDemoPlayer demo;
    ASSERT_TRUE(demo.opened);
    std::unique_ptr<TMenuMan> menu = demo.player.CreateMenu(kConfigBankName);
    ASSERT_NE(menu, nullptr);
    for (const std::string& name : kConfigButtons)
        EXPECT_GE(menu->FindItem(name), 0) << name;
    // The count matching the list means the bank has no button the screen does not know.
    EXPECT_EQ(menu->GetItemCount(), static_cast<int>(kConfigButtons.size()));
    EXPECT_NE(menu->GetBaseImage(), nullptr);
    EXPECT_TRUE(demo.messages.shown.empty());
}

// The demo as the run command starts it, on a copy: the opening movie, the
// title menu, and the start button's game, which sets the date and saves.
TEST(DemoData, TheGameStartsFromTheTitleSetsTheDateAndSavesAutomatically) {
    TDemoCopy demo;
    TGameOptions o = demo.Options(200);
    // The mouse moves to 600,360 on frame 100 and clicks on 101; the loop then adds clicks at
    // 400,300 on frames 120, 140, 160, 180 and 200.
    std::string input = "100:move 600 360; 101:click 600 360";
    for (int frame = 120; frame <= 200; frame += 20)
        input += "; " + std::to_string(frame) + ":click 400 300";
    ASSERT_TRUE(ParseInputList(input, o.Inputs, nullptr));
    int32_t day = -1, weekday = -1;
    // Reads the date the form holds on the last frame, 200, after every click has been sent.
    o.OnFrame = [&](TGameRunner& run, int frame) {
        if (frame == 200) {
            day = run.Form()->Day();
            weekday = run.Form()->Weekday();
        }
    };
    const TGameResult r = RunGame(o);
    ASSERT_TRUE(r.Ok) << r.Error;
    // Only the output lines tagged screen; the one expected at frame 101 follows the click on the
    // title menu.
    const std::vector<std::string> screens = LinesOf(r.Lines, {"screen"});
    EXPECT_NE(std::find(screens.begin(), screens.end(), "2 screen 2 1"), screens.end())
        << "the opening movie";
    EXPECT_NE(std::find(screens.begin(), screens.end(), "101 screen 6 3"), screens.end())
        << testing::PrintToString(screens);
    EXPECT_EQ(day, 5);
    // Weekday 6 is Friday in the numbering from 1 for Sunday.
    EXPECT_EQ(weekday, 6) << "Friday";
    const std::vector<std::string> files = LinesOf(r.Lines, {"file"});
    // Exactly one file written in the whole run, the automatic save.
    ASSERT_EQ(files.size(), 1u) << testing::PrintToString(files);
    EXPECT_NE(files[0].find("file Saves/POMU45.Sav"), std::string::npos);
}

// The title's track and the story's four.
TEST(DemoData, TheMusicDecodes) {
    TMzsFile music;
    ASSERT_TRUE(music.Load(Demo("Pomu.MZS")));
    // Track 1 and 20 to 23; each is found in the file's table and its byte range decoded.
    for (int32_t number : {1, 20, 21, 22, 23}) {
        SCOPED_TRACE(number);
        const TMzsTrack* track = music.Find(number);
        ASSERT_NE(track, nullptr);
        const std::string what = "track " + std::to_string(number);
        TBlob blob = ReadFileRange(Demo("Pomu.MZS"), what, track->offset, track->size);
        ASSERT_TRUE(blob);
        EXPECT_TRUE(OpenSoundDecoder(blob, Demo("Pomu.MZS"), what));
    }
}

} // namespace
