// A slot file's head and thumbnail as the save/load screen reads them: the
// chapter and the summary lines within their rooms whatever the head holds,
// the signed count and lengths, and which files count as saved games.
#include "shell/SlotFile.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/SaveImageWriter.h"
#include "tools/writers/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The heads the tests build are this long, and a used slot needs the 57600-byte thumbnail right
// after the head, as the exact and cut images below show.
constexpr size_t kHeadSize = 392;
// Offset of the signed line count. The records start one byte later, and the 254 bytes from there
// to the end of the block hold them.
constexpr size_t kSummaryAt = 72;
// The archive date a slot must carry to count as used; a file built with kDate + 1 is turned down.
constexpr int32_t kDate = 0x5a2b1234;

std::vector<uint8_t> Record(const std::string& text) {
    return TSaveImageWriter::TextRecord(text);
}

// A head whose summary block holds the count byte and the bytes given.
std::vector<uint8_t> HeadWith(uint8_t count, std::vector<std::vector<uint8_t>> records,
                              const std::string& chapter = "chapter") {
    // The chapter goes at offset 8 and takes at most 64 bytes, so a 64-byte chapter has no NUL
    // inside its room. Record bytes that would run past the head are dropped rather than growing
    // the head.
    std::vector<uint8_t> head(kHeadSize, 0);
    std::copy(chapter.begin(), chapter.begin() + std::min<size_t>(chapter.size(), 64),
              head.begin() + 8);
    head[kSummaryAt] = count;
    size_t at = kSummaryAt + 1;
    for (const std::vector<uint8_t>& r : records)
        for (uint8_t b : r)
            if (at < head.size())
                head[at++] = b;
    return head;
}

TSlotHead Parse(const std::vector<uint8_t>& head) {
    return ParseSlotHead(TByteView(head));
}

// A record of `length` bytes in all, its text padded with the fill byte.
std::vector<uint8_t> Padded(const std::string& text, int length, uint8_t fill = 0) {
    // Byte 0 holds the whole record's length and byte 1 the 0x09 every record here carries. With
    // the default fill of 0 the text ends in a NUL; with any other fill it runs to the end of the
    // record. The length must leave room for the two leading bytes and the text.
    std::vector<uint8_t> r(static_cast<size_t>(length), fill);
    r[0] = static_cast<uint8_t>(length);
    r[1] = 0x09;
    std::copy(text.begin(), text.end(), r.begin() + 2);
    return r;
}

// All four records are always present, so only the count limits the lines. A count of 5 shows
// three lines and 2 shows two, while 0xFF and 0x80 read as -1 and -128 and show none.
TEST(SlotHead, TheCountIsSignedAndShowsAtMostThreeLines) {
    struct Case {
        uint8_t count;
        std::vector<std::string> lines;
    } cases[] = {
        {5, {"a", "bb", "ccc"}},
        {3, {"a", "bb", "ccc"}},
        {2, {"a", "bb"}},
        {0, {}},
        {0xFF, {}},
        {0x80, {}},
    };
    for (const Case& c : cases) {
        const TSlotHead head =
            Parse(HeadWith(c.count, {Record("a"), Record("bb"), Record("ccc"), Record("dddd")}));
        EXPECT_EQ(head.Lines, c.lines) << int(c.count);
    }
}

TEST(SlotHead, EveryRecordLiesInTheBlockAfterTheCount) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> records;
        std::vector<std::string> lines;
    } cases[] = {
        {"a length of 0 shows nothing from there on", {Record("a"), {0, 9, 0}, Record("c")}, {"a"}},
        {"a negative length ends the lines", {Record("a"), {0xF0, 9, 'x', 0}, Record("c")}, {"a"}},
        {"a record too short for its NUL ends the lines", {{2, 9}, Record("b")}, {}},
        // 127 + 127 bytes fill the 254 bytes after the count exactly.
        {"records up to the block's last byte", {Padded("p", 127), Padded("q", 127)}, {"p", "q"}},
        {"a record running past the block ends the lines",
         {Padded("p", 127), Padded("q", 100), Padded("r", 60)},
         {"p", "q"}},
        {"a text without its NUL ends with its record",
         {Padded("xyz", 6, 'z'), Record("b")},
         {"xyzz", "b"}},
    };
    for (const Case& c : cases) {
        // The count of 3 leaves each stop to the records. For example, 127 + 100 bytes reach
        // offset 227, and a 60-byte record would end at 287, past 254, so r is never read.
        // Padded("xyz", 6, 'z') gives 6, 9, x, y, z, z, whose text runs to the record's end as
        // xyzz.
        EXPECT_EQ(Parse(HeadWith(3, c.records)).Lines, c.lines) << c.what;
    }
}

TEST(SlotHead, AChapterWithoutItsNulEndsAtItsRoom) {
    const std::string full(64, 'C');
    // Sixty-four C bytes fill the room with no NUL, and the chapter still stops there, at 64
    // characters.
    const TSlotHead head = Parse(HeadWith(1, {Record("a")}, full));
    EXPECT_EQ(head.Chapter, full);
    EXPECT_EQ(Parse(HeadWith(1, {Record("a")}, "short")).Chapter, "short");
}

TEST(SlotHead, AShortViewGivesOnlyWhatLiesInIt) {
    const std::vector<uint8_t> head = HeadWith(3, {Record("a"), Record("b")}, std::string(64, 'C'));
    // A 40-byte view ends 32 bytes into the chapter, which starts at offset 8. It also leaves the
    // count at offset 72 outside, so there are no lines.
    const TSlotHead cut = ParseSlotHead(TByteView(head.data(), 40));
    EXPECT_EQ(cut.Chapter, std::string(32, 'C'));
    EXPECT_TRUE(cut.Lines.empty());
    // This view ends 4 bytes after the count: just enough for Record("a") (length, 0x09, 'a', NUL)
    // and none of the "b" record.
    const TSlotHead inBlock = ParseSlotHead(TByteView(head.data(), kSummaryAt + 1 + 4));
    EXPECT_EQ(inBlock.Lines, std::vector<std::string>{"a"});
}

TEST(SlotDate, PackedFileDatesShowAsYearMonthDayHourMinute) {
    // The date word is years since 1980 shifted left by 9, the month by 5, then the day. The time
    // word is the hour shifted by 11, the minute by 5, and the low bits (here 10), which the text
    // does not show. The date word is the high half, so 46, 5, 4 with 9, 7 give 2026/05/04 09:07.
    const uint32_t date = (2026 - 1980) << 9 | 5 << 5 | 4, time = 9 << 11 | 7 << 5 | 10;
    EXPECT_EQ(FormatSlotDate(static_cast<int32_t>(date << 16 | time)), "2026/05/04 09:07");
    EXPECT_EQ(
        FormatSlotDate(static_cast<int32_t>((45u << 9 | 12 << 5 | 31) << 16 | 23 << 11 | 59 << 5)),
        "2025/12/31 23:59");
}

TEST(UsedSlot, OnlyAWholeHeadAndThumbnailOfTheMagicAndTheArchiveDateCount) {
    TTempDir dir("pomu-slot-file");
    // good is a whole image; exact keeps only the head and the 57600-byte thumbnail, and cut is
    // one byte shorter than exact.
    const std::vector<uint8_t> good = TSaveImageWriter().ArchiveDate(kDate).Chapter("c").Build();
    std::vector<uint8_t> exact(good.begin(), good.begin() + kHeadSize + 57600);
    std::vector<uint8_t> cut(exact.begin(), exact.end() - 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool used;
    } cases[] = {
        {"a whole image", good, true},
        {"the head and the thumbnail only", exact, true},
        {"one byte short of the thumbnail", cut, false},
        {"another magic", TSaveImageWriter().Magic("PMS1").ArchiveDate(kDate).Build(), false},
        {"another archive date", TSaveImageWriter().ArchiveDate(kDate + 1).Build(), false},
        {"an empty file", {}, false},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same file, so each case sees only its own bytes.
        const std::string path = dir.file("slot.Sav");
        ASSERT_TRUE(WriteBytesFile(path, c.bytes));
        const auto slot = ReadUsedSlot(TNativePath(path), kDate, true);
        EXPECT_EQ(slot.has_value(), c.used) << c.what;
        if (slot) {
            EXPECT_EQ(slot->Head.Chapter, "c");
            EXPECT_EQ(slot->Thumbnail.size(), 57600u);
            // The slot's FileDate is what FileAge gives for the path, not the archive date inside
            // the file.
            EXPECT_EQ(slot->FileDate, FileAge(TNativePath(path)));
        }
    }
    // A missing file does not count as a used slot either.
    EXPECT_FALSE(ReadUsedSlot(TNativePath(dir.file("missing.Sav")), kDate, false));
}

} // namespace
