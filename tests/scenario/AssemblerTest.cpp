/*
 * Checks the scenario assembler by comparing its bytes with hand-written expectations. Each record
 * is written as a length byte, an opcode and operands, and the scenario is closed by a 0 byte.
 * Bare numbers become little-endian words, and b:, w: and d: pick the operand width. Options can
 * deliberately damage the output: len= sets the length byte, noterm drops a string's 0 and noend
 * drops the scenario's closing 0. Repeated Assemble calls gather scenarios and name tables that
 * WriteArchive then stores as archive entries.
 */
#include "tools/writers/ScnAssembler.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Bytes = std::vector<uint8_t>;

// Narrows each int to a byte, so the expectations can mix characters and numbers.
Bytes B(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<uint8_t>(x));
    return b;
}

// The length byte counts itself, the opcode and the operands, and stops before the scenario's
// closing 0; for "@" that gives 2, then the 0. The cases also show that ";" outside a string
// starts a comment, that x: writes raw hex bytes and that z:2 writes two zero bytes.
TEST(AssemblerTest, RecordsGetTheirLengthsAndTheScenarioItsEnd) {
    struct Case {
        const char* source;
        Bytes bytes;
    } cases[] = {
        {"@", B({2, '@', 0})},
        {"G 1 -2 0x300 \"A\"", B({10, 'G', 1, 0, 0xFE, 0xFF, 0, 3, 'A', 0, 0})},
        {"R '+' 5 b:7 w:-1 d:65536", B({12, 'R', '+', 5, 0, 7, 0xFF, 0xFF, 0, 0, 1, 0, 0})},
        {"msgid d:4294967295", B({6, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0})},
        {"text \"a\\\\b\\x81\"", B({7, 0x09, 'a', '\\', 'b', 0x81, 0, 0})},
        {"page ; a comment\nnop\nvalue 1", B({2, 0x0a, 2, 0, 4, 1, 1, 0, 0})},
        {"0x80 x:0aFF z:2", B({6, 0x80, 0x0a, 0xFF, 0, 0, 0})},
        {"> \"a;b\"", B({6, '>', 'a', ';', 'b', 0, 0})},
        {"", B({0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssembleScenario(c.source), c.bytes) << c.source;
}

TEST(AssemblerTest, TextsAreShiftJis) {
    Bytes got = AssembleScenario("& \"第一章\"");
    std::string sjis = Utf8ToSjis("第一章");
    // One length byte, one opcode byte, the Shift-JIS name, its terminating 0 and the scenario's
    // closing 0.
    ASSERT_EQ(got.size(), 2 + sjis.size() + 1 + 1);
    EXPECT_EQ(got[0], 2 + sjis.size() + 1);
    EXPECT_EQ(std::string(got.begin() + 2, got.begin() + 2 + sjis.size()), sjis);
}

TEST(AssemblerTest, WritesDamageOnPurpose) {
    EXPECT_EQ(AssembleScenario("> \"ab\" len=200"), B({200, '>', 'a', 'b', 0, 0}));
    EXPECT_EQ(AssembleScenario("> \"ab\" noterm"), B({4, '>', 'a', 'b', 0}));
    EXPECT_EQ(AssembleScenario("> \"ab\" noterm\nnoend"), B({4, '>', 'a', 'b'}));
    EXPECT_EQ(AssembleScenario("nop len=0\nnoend"), B({0, 0}));
}

TEST(AssemblerTest, BadSourcesNameTheirLine) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"scenario s\n@\nG 70000", "line 3"}, {"@", "line 1"},
        {"scenario s\n> \"open", "line 2"},   {"scenario s\nfoo 1", "line 2"},
        {"scenario s\nnop z:300", "line 2"},  {"flags\nx \"a\"", "line 2"},
        {"scenario s\nG 1 noterm", "line 2"},
    };
    for (const Case& c : cases) {
        TScnAssembler a;
        std::string error;
        EXPECT_FALSE(a.Assemble(c.source, &error)) << c.source;
        // rfind at position 0 tests that the message starts with the line it names.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // One length byte, one opcode byte, the string and its 0 must fit in a single byte: 252
    // characters give 255 and pass, while 254 give 257 and throw.
    std::string big(254, 'a');
    EXPECT_THROW(AssembleScenario("> \"" + big + "\""), std::runtime_error);
    EXPECT_NO_THROW(AssembleScenario("> \"" + big.substr(2) + "\""));
}

TEST(AssemblerTest, BuildsNameTables) {
    std::string name = Utf8ToSjis("日付");
    // A flag entry holds a one-byte number after its length byte, so -1 becomes 0xFF; a register
    // entry holds a little-endian word, so 1023 becomes 0xFF 0x03.
    EXPECT_EQ(BuildFlagTable({{3, "ab"}, {-1, "c"}}), B({5, 3, 'a', 'b', 0, 4, 0xFF, 'c', 0, 0}));
    EXPECT_EQ(BuildRegisterTable({{1023, "a"}}), B({5, 0xFF, 0x03, 'a', 0, 0}));
    // Here the entry's length byte is set to 9 and the entry has no 0 after its name. The final
    // false leaves out the table's closing 0.
    EXPECT_EQ(BuildRegisterTable({{-1, "a", 9, true}}, false), B({9, 0xFF, 0xFF, 'a'}));

    TScnAssembler a;
    ASSERT_TRUE(a.Assemble("flags\n3 \"ab\"\n-1 \"c\" len=-2\nnoend\n"
                           "registers\n20 \"日付\"\n"));
    EXPECT_EQ(BuildFlagTable(a.FlagNames, a.FlagTableEnds),
              B({5, 3, 'a', 'b', 0, 0xFE, 0xFF, 'c', 0}));
    ASSERT_EQ(a.RegisterNames.size(), 1u);
    EXPECT_EQ(a.RegisterNames[0].SjisName, name);
    EXPECT_EQ(a.RegisterNames[0].Number, 20);
}

TEST(AssemblerTest, WritesScenariosAndTablesIntoAnArchive) {
    TTempDir dir;
    TScnAssembler a;
    // A second Assemble call adds to the same assembler. The archive below therefore holds the
    // scenarios from both calls.
    ASSERT_TRUE(a.Assemble("scenario start\n@\nscenario \"sub\\\\one\"\nnop\n"));
    ASSERT_TRUE(a.Assemble("scenario 二\n@\nflags\n1 \"f\"\nregisters\n2 \"r\"\n"));
    std::string error;
    ASSERT_TRUE(a.WriteArchive(dir.file("t.scb"), &error)) << error;

    TFakeMessages messages;
    TArcLoad arc(messages);
    ASSERT_TRUE(arc.OpenArchive(dir.file("t.scb")));
    struct Case {
        std::string name;
        Bytes bytes;
    } cases[] = {
        {"start", B({2, '@', 0})},           {"sub\\one", B({2, 0, 0})},
        {Utf8ToSjis("二"), B({2, '@', 0})},  {"FlgTbl", B({4, 1, 'f', 0, 0})},
        {"RegTbl", B({5, 2, 0, 'r', 0, 0})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(arc.Open(c.name)) << c.name;
        Bytes got(arc.EntrySize);
        arc.Read(got.data(), static_cast<int>(got.size()));
        arc.Close();
        EXPECT_EQ(got, c.bytes) << c.name;
    }
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
