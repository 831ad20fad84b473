#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

namespace {

TEST(ShiftJis, LeadBytes) {
    struct Case {
        uint8_t b;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSjisLeadByte(c.b), c.lead) << int(c.b);
}

TEST(ShiftJis, RoundTripsThroughUtf8WithCodePage932Mappings) {
    // 0x5C and 0x7E stay ASCII; 0x8160 is the wave dash of code page 932; 0x8740 an
    // extension row character.
    struct Case {
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"\x83\x74\x83\x40\x83\x43\x83\x8B", "ファイル"},
        {"a\\b~", "a\\b~"},
        {"\x81\x60", "～"},
        {"\x87\x40", "①"},
        {"\xB1", "ｱ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
        EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
    }
}

TEST(ShiftJis, OneBadCharacterDoesNotLoseTheRest) {
    EXPECT_EQ(SjisToUtf8("a\x85\x40"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(SjisToUtf8("ab\x83"), "ab\xEF\xBF\xBD"); // lead byte at the end
    EXPECT_EQ(Utf8ToSjis("x€y"), "x?y");
}

TEST(ShiftJis, CodeToUtf32) {
    EXPECT_EQ(SjisCodeToUtf32(0x82A0), U'あ');
    EXPECT_EQ(SjisCodeToUtf32(0x8140), U'　');
    EXPECT_EQ(SjisCodeToUtf32('A'), U'A');
    EXPECT_EQ(SjisCodeToUtf32(0x8540), 0u); // unassigned row
    EXPECT_EQ(SjisCodeToUtf32(0x4142), 0u); // no lead byte
}

TEST(ShiftJis, ArchiveComparisonFoldsEveryByteAlike) {
    EXPECT_EQ(CompareArcName("data\\cursor.bal", "DATA\\Cursor.bal"), 0);
    // 0x83 0x61 and 0x83 0x41 differ only in a trail byte that the archive
    // comparison folds blindly.
    EXPECT_EQ(CompareArcName("\x83\x61", "\x83\x41"), 0);
    EXPECT_NE(CompareArcName("a", "ab"), 0);
    EXPECT_LT(CompareArcName("a", "b"), 0);
}

TEST(ShiftJis, LocaleComparisonNeverFoldsTrailBytes) {
    EXPECT_TRUE(AnsiSameText("Cursor.BAL", "cursor.bal"));
    EXPECT_FALSE(AnsiSameText("\x83\x61", "\x83\x41"));
    EXPECT_TRUE(AnsiSameText("\x82\x81", "\x82\x60")); // full-width a / A
    EXPECT_EQ(AnsiUpperCase("ab\x83\x61z"), "AB\x83\x61Z");
    EXPECT_EQ(AnsiUpperCase("\x82\x81"), "\x82\x60");
}

TEST(ShiftJis, LastDelimiterSkipsTrailBytes) {
    // 0x95 0x5C is one character whose second byte is a backslash.
    std::string s = "dir\\\x95\x5C";
    EXPECT_EQ(LastDelimiter("\\", s), 3u);
    EXPECT_EQ(LastDelimiter("\\", "\x95\x5C"), std::string::npos);
}

} // namespace
