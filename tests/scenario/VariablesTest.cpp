/*
 * Tests the scenario player's flag and register records, its named-variable tables and the seen
 * marks it keeps for pictures and scenarios. Each test builds a scenario archive with the
 * fixture's Scenarios helper and drives the player with StartScenario and Update. It then checks
 * the 1024-entry Flags and Registers arrays, the change hooks, the name lookups, or the
 * PictureSeen and ScenarioSeen byte arrays. Expected marks are computed with TScnPlay::SeenMark,
 * so the mark tests depend on the SeenMark cases holding.
 */
#include "PlayerFixture.h"

#include "platform/ShiftJis.h"
#include "tools/writers/ArcWriter.h"

namespace {

// Message prefix recorded by the fixture's messages sink when a name table is absent; the table
// name follows it directly.
const std::string kNotFound = "ファイルが見つかりません:";

class VariablesTest : public PlayerFixture {
protected:
    // ASSERT_TRUE returns only from this helper, so a failed write or open leaves the player's
    // previous PictureArchive in place while the calling test keeps running.
    void Pictures(const TArcWriter& w) {
        ASSERT_TRUE(w.Write(dir.file("Pomu.BMX")));
        auto arc = std::make_unique<TArcLoad>(messages);
        ASSERT_TRUE(arc->OpenArchive(dir.file("Pomu.BMX")));
        player.PictureArchive = std::move(arc);
    }
    // Runs a one-record scenario.
    void RunRecord(const std::string& record) {
        // The record becomes the only line of scenario start, and one Update(true) must execute
        // it, because callers check results right after.
        Scenarios("scenario start\n" + record + "\n");
        player.StartScenario("start");
        player.Update(true);
    }
};

// flag is -1 when the record's index lies outside 0..1023 and nothing may change; hook says
// whether OnFlagChanged must report that index exactly once, e.g. "F 'x' 1023" must set the last
// flag from 0 to 1.
TEST_F(VariablesTest, FlagRecordsSetAndClear) {
    struct Case {
        std::string record;
        int flag;
        uint8_t before, after;
        bool hook;
    } cases[] = {
        {"F '+' 5", 5, 0, 1, true},       {"F '-' 5", 5, 1, 0, true},
        {"F 'x' 1023", 1023, 0, 1, true}, {"F '-' 0", 0, 7, 0, true},
        {"F '+' 1024", -1, 0, 0, false},  {"F '+' -1", -1, 0, 0, false},
        {"F '+'", 0, 0, 1, true}, // a short record reads flag 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Clearing every pass keeps earlier cases from leaking values, and comparing whole arrays
        // catches a write to any other index.
        player.Flags.fill(0);
        if (c.flag >= 0)
            player.Flags[c.flag] = c.before;
        std::vector<int> changed;
        // Replaced each pass so the hook appends to this pass's vector.
        player.OnFlagChanged = [&](int n) { changed.push_back(n); };
        std::array<uint8_t, 1024> expect = player.Flags;
        if (c.flag >= 0)
            expect[c.flag] = c.after;
        RunRecord(c.record);
        EXPECT_EQ(player.Flags, expect);
        EXPECT_EQ(changed, c.hook ? std::vector<int>{c.flag} : std::vector<int>{});
    }
}

// Registers are int16_t and wrap: 32767 + 1 gives -32768, 10 - (-5) gives 15, -32768 - 1 gives
// 32767. '*' leaves 12 unchanged but still fires the hook; indexes 1024 and -2 change nothing and
// fire nothing.
TEST_F(VariablesTest, RegisterRecordsWrapAtSixteenBits) {
    struct Case {
        std::string record;
        int reg;
        int16_t before, after;
        bool hook;
    } cases[] = {
        {"R '+' 3 1", 3, 32767, -32768, true}, {"R '-' 3 -5", 3, 10, 15, true},
        {"R '-' 3 1", 3, -32768, 32767, true}, {"R '=' 3 -7", 3, 99, -7, true},
        {"R '*' 3 7", 3, 12, 12, true},        {"R '=' 1023 5", 1023, 0, 5, true},
        {"R '=' 1024 5", -1, 0, 0, false},     {"R '+' -2 5", -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        player.Registers.fill(0);
        if (c.reg >= 0)
            player.Registers[c.reg] = c.before;
        std::vector<int> changed;
        player.OnRegisterChanged = [&](int n) { changed.push_back(n); };
        std::array<int16_t, 1024> expect = player.Registers;
        if (c.reg >= 0)
            expect[c.reg] = c.after;
        RunRecord(c.record);
        EXPECT_EQ(player.Registers, expect);
        EXPECT_EQ(changed, c.hook ? std::vector<int>{c.reg} : std::vector<int>{});
    }
}

// A register set by a record and a flag written directly both survive a new StartScenario and
// Reset.
TEST_F(VariablesTest, VariablesOutliveResetsAndRuns) {
    RunRecord("R '=' 7 70");
    player.Flags[2] = 1;
    player.StartScenario("start");
    player.Reset();
    EXPECT_EQ(player.Registers[7], 70);
    EXPECT_EQ(player.Flags[2], 1);
}

// Lookups take the first entry whose name matches exactly: "dup" finds 5, not 9, and "none" finds
// nothing because its first entry has index -1, even though a later one has 7. Matching is
// case-sensitive and allows no prefixes.
TEST_F(VariablesTest, NameLookupsTakeTheFirstExactName) {
    Scenarios("scenario start\n@\n"
              "flags\n"
              "3 \"a\"\n"
              "5 \"dup\"\n"
              "9 \"dup\"\n"
              "-1 \"none\"\n"
              "7 \"none\"\n"
              "127 \"max\"\n"
              "-5 \"neg\"\n"
              "registers\n"
              "1023 \"SYS.曲\"\n"
              "-1 \"gone\"\n"
              "2000 \"out\"\n"
              "0 \"SYS.日付\"\n");
    player.LoadVariableNames();
    EXPECT_TRUE(messages.shown.empty());
    struct FlagCase {
        std::string name;
        int flag;
    } flags[] = {{"a", 3},  {"dup", 5}, {"none", -1}, {"max", 127}, {"neg", -1},
                 {"A", -1}, {"du", -1}, {"dupe", -1}, {"", -1}};
    for (const FlagCase& c : flags)
        EXPECT_EQ(player.FindFlag(c.name), c.flag < 0 ? nullptr : &player.Flags[c.flag]) << c.name;
    struct RegCase {
        std::string name;
        int reg;
    } regs[] = {{Utf8ToSjis("SYS.曲"), 1023},
                {"gone", -1},
                {"out", -1},
                {Utf8ToSjis("SYS.日付"), 0},
                {"sys.x", -1}};
    for (const RegCase& c : regs)
        EXPECT_EQ(player.FindRegister(c.name), c.reg < 0 ? nullptr : &player.Registers[c.reg])
            << c.name;

    // GetFlagNames replaces the list's contents and returns every entry in table order, including
    // entries whose index finds nothing.
    std::vector<std::string> list{"old"};
    EXPECT_EQ(player.GetFlagNames(list), 7);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "dup", "dup", "none", "none", "max", "neg"}));
    EXPECT_EQ(player.GetRegisterNames(list), 4);
    EXPECT_EQ(list[1], "gone");

    // Read once: a second load keeps the tables it has.
    Scenarios("scenario start\n@\n");
    // Variables is not reset here, so the tables loaded above must remain, and the absent tables
    // raise no message.
    player.LoadVariableNames();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(player.GetFlagNames(list), 7);
}

// An entry that fails a check ends the table, but earlier entries stay: "a" is always found at
// flag 1 and "c" never. Only the missing-end case also keeps "b".
TEST_F(VariablesTest, BadTableEntriesEndTheTable) {
    struct Case {
        const char* name;
        std::string entries;
        std::vector<std::string> names;
    } cases[] = {
        {"a length below the record", "1 \"a\"\n2 \"b\" len=2\n3 \"c\"\n", {"a"}},
        {"a negative length", "1 \"a\"\n2 \"b\" len=-3\n3 \"c\"\n", {"a"}},
        {"a length past the data", "1 \"a\"\n2 \"b\" len=100\nnoend\n", {"a"}},
        {"no terminator in the record", "1 \"a\"\n2 \"bc\" noterm\n3 \"c\"\n", {"a"}},
        {"no end of the table", "1 \"a\"\n2 \"b\"\nnoend\n", {"a", "b"}},
        {"a shorter length cuts the name off", "1 \"a\"\n2 \"bcd\" len=4\n", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenarios("scenario start\n@\nflags\n" + c.entries);
        // A fresh TPlayVariables is needed because loading happens once; otherwise the previous
        // case's table would stay.
        player.Variables = TPlayVariables{};
        player.LoadVariableNames();
        std::vector<std::string> list;
        EXPECT_EQ(player.GetFlagNames(list), static_cast<int>(c.names.size()));
        EXPECT_EQ(list, c.names);
        EXPECT_EQ(player.FindFlag("a"), &player.Flags[1]);
        EXPECT_EQ(player.FindFlag("c"), nullptr);
    }
}

TEST_F(VariablesTest, MissingTablesAreReportedAndEmpty) {
    Scenarios("scenario start\n@\n");
    player.LoadVariableNames();
    // Both tables are reported, flags first, and each lookup then returns nothing.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "FlgTbl");
    EXPECT_EQ(messages.shown[1].text, kNotFound + "RegTbl");
    EXPECT_FALSE(player.Variables.HasFlagNames());
    std::vector<std::string> list{"x"};
    EXPECT_EQ(player.GetFlagNames(list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(player.GetRegisterNames(list), 0);
    EXPECT_EQ(player.FindFlag("x"), nullptr);
    EXPECT_EQ(player.FindRegister("x"), nullptr);
}

// The mark is the index plus the name's bytes read as signed char. Usually the low byte is kept:
// "abc" is 97+98+99 = 294, giving 38; 300 with an empty name gives 44; -384 gives 0x80. When the
// low byte is 0, the next byte is used: 256 gives 1, -256 gives 0xFF, and 0 gives 0.
TEST_F(VariablesTest, SeenMarksSumTheIndexAndTheSignedNameBytes) {
    struct Case {
        int index;
        std::string name;
        uint8_t mark;
    } cases[] = {
        {0, "abc", 294 & 0xFF},   {0, "ABC", 198},
        {1, "EV\\\x83\x61", 220},                            // 1 + 69 + 86 + 92 - 125 + 97
        {0, "\x7F\x7F\x02", 1},                              // a sum of 256: its second byte
        {2, "\xFE", 0},                                      // a sum of 0: mark 0
        {300, "", 300 & 0xFF},    {0, "\x80\x80\x80", 0x80}, // -384
        {0, "\x80\x80", 0xFF},                               // -256: low byte 0, then the sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(TScnPlay::SeenMark(c.index, c.name), c.mark) << c.index;
}

TEST_F(VariablesTest, PictureMarksUpperCaseAndNeedTheEventFolder) {
    TArcWriter w;
    w.Add("EV\\a.bmp", "0");
    w.Add("EV\\\x83\x61.bmp", "1"); // a trail byte that is a lower-case letter
    w.Add("EV\\sub\\c.bmp", "in a subfolder");
    w.Add("BG\\a.bmp", "other folder, index 0");
    Pictures(w);

    // ASCII letters are upper-cased before the mark is computed, so any spelling of the name maps
    // to the same byte in slot 0.
    player.MarkPictureSeen("ev\\A.BMP", 0);
    EXPECT_EQ(player.PictureSeen[0], TScnPlay::SeenMark(0, "EV\\A.BMP"));
    EXPECT_TRUE(player.IsPictureSeen("EV\\a.bmp")) << "names differing in case share a mark";
    EXPECT_TRUE(player.IsPictureSeen("Ev\\A.bmp"));
    EXPECT_EQ(player.PictureArchive->EntryHandle, kInvalidHandle) << "the lookup is closed";
    // BG\a.bmp would use slot 0 too, but its name yields a different mark.
    EXPECT_FALSE(player.IsPictureSeen("BG\\a.bmp")) << "same slot, other name";

    EXPECT_FALSE(player.IsPictureSeen("EV\\\x83\x61.bmp"));
    player.MarkPictureSeen("EV\\\x83\x61.bmp", 1);
    // The trail byte 0x61 is not upper-cased; the ASCII letters are.
    EXPECT_EQ(player.PictureSeen[1], TScnPlay::SeenMark(1, "EV\\\x83\x61.BMP"));
    EXPECT_TRUE(player.IsPictureSeen("EV\\\x83\x61.bmp"));

    // A subfolder, another folder, a bare name and indexes 512 and -1 are all refused, so all 512
    // slots stay zero.
    player.PictureSeen.fill(0);
    player.MarkPictureSeen("EV\\sub\\c.bmp", 0);
    player.MarkPictureSeen("BG\\a.bmp", 3);
    player.MarkPictureSeen("a.bmp", 4);
    player.MarkPictureSeen("EV\\a.bmp", 512);
    player.MarkPictureSeen("EV\\a.bmp", -1);
    EXPECT_EQ(std::count(player.PictureSeen.begin(), player.PictureSeen.end(), 0), 512);
    EXPECT_FALSE(player.IsPictureSeen("EV\\missing.bmp"));
    EXPECT_TRUE(messages.shown.empty()) << "the tests are silent";
}

TEST_F(VariablesTest, ScenariosAreMarkedWhenTheyStartAndByTheirExactName) {
    // Slot 2's name sums to a zero mark, which matches the zeroed array before anything runs.
    Scenarios("scenario abc\n! \"@jumped\"\n"
              "scenario ABC\n@\n"
              "scenario \"\\xFE\"\n@\n" // index 2 whose mark is 0: seen from the start
              "scenario jumped\n! \"!@called\"\n"
              "scenario called\n> \"in called\"\n@\n");
    EXPECT_TRUE(player.IsScenarioSeen("\xFE"));
    EXPECT_FALSE(player.IsScenarioSeen("abc"));
    EXPECT_FALSE(player.IsScenarioSeen("nothing"));
    // FindScenario folds case like the archive, so "ABC" resolves to index 0, the earlier entry.
    EXPECT_EQ(player.FindScenario("ABC"), 0) << "archive names fold case: the first wins";
    EXPECT_EQ(player.FindScenario("nothing"), -1);
    EXPECT_EQ(player.ScenarioArchive->EntryHandle, kInvalidHandle);

    // abc jumps to jumped, which calls called; each scenario that starts gets its mark.
    player.StartScenario("abc");
    RunFrames();
    EXPECT_EQ(player.ScenarioSeen[0], TScnPlay::SeenMark(0, "abc"));
    EXPECT_TRUE(player.IsScenarioSeen("abc"));
    EXPECT_FALSE(player.IsScenarioSeen("ABC")) << "slot 0 holds the mark of the first name";
    EXPECT_FALSE(player.IsScenarioSeen("aBc")) << "scenario names are not folded";
    EXPECT_TRUE(player.IsScenarioSeen("jumped"));
    EXPECT_TRUE(player.IsScenarioSeen("called"));

    // A return marks nothing.
    player.ScenarioSeen.fill(0);
    // Clearing slot 3 during called's command shows that returning to jumped does not mark it
    // again.
    onCommand = [&](const std::string&) {
        player.ScenarioSeen[3] = 0;
        return 1;
    };
    player.StartScenario("jumped");
    RunFrames();
    EXPECT_EQ(player.ScenarioSeen[3], 0);
    // StartScenario marks at once, before any frame runs.
    player.StartScenario("jumped");
    EXPECT_EQ(player.ScenarioSeen[3], TScnPlay::SeenMark(3, "jumped"));
    EXPECT_EQ(player.ScenarioSeen[4], TScnPlay::SeenMark(4, "called"));

    // Without an archive, names cannot resolve to indexes, so even a zero-mark name is not seen.
    player.ScenarioArchive.reset();
    EXPECT_FALSE(player.IsScenarioSeen("\xFE")) << "no archive: nothing is seen";
    EXPECT_EQ(player.FindScenario("abc"), -1);
}

} // namespace
