/*
 * Tests TArcLoad, which reads the directory of an archive built by TArcWriter into memory and then
 * finds entries by a backslash-separated name whose case is folded. Open reopens the archive file
 * and leaves EntryHandle positioned at the entry, OpenStream returns a TReadStream limited to one
 * entry, and FindIndex answers silently from the directory alone. Each lookup that opens something
 * first closes what was held, and Close, Detach and TakeEntry each release the handle while
 * leaving different parts of the entry description. Failed lookups show a message through
 * TFakeMessages and write a log line naming the archive and the entry; damaged or refused archives
 * make every lookup answer not found.
 */
#include "resource/Arcload.h"
#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "support/OpenDescriptors.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Message prefixes; each expected message is one of these followed by the name exactly as it was
// passed.
const std::string kNotFound = "ファイルが見つかりません:";
const std::string kCannotOpen = "ファイルが開けません:";

// Turns text into the byte vector AddFile takes.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class ArcloadTest : public ::testing::Test {
protected:
    // Writes the archive and opens a reader on it.
    bool Open(const TArcWriter& w) { return OpenBytes(w.Build()); }
    // Uses EXPECT for the write because gtest's ASSERT can only be used in functions returning
    // void.
    bool OpenBytes(const std::vector<uint8_t>& bytes) {
        path = dir.file("test.arc");
        EXPECT_TRUE(WriteBytesFile(path, bytes));
        return arc.OpenArchive(path);
    }
    // Reads exactly EntrySize bytes, then closes, so the next lookup starts with nothing held.
    std::string ReadEntry() {
        std::string s(arc.EntrySize, '\0');
        EXPECT_EQ(arc.Read(s.data(), static_cast<int>(s.size())), static_cast<int>(s.size()));
        arc.Close();
        return s;
    }

    TTempDir dir;
    std::string path;
    // Declared before arc so it is constructed first: members are initialised in declaration order
    // and arc is built from it.
    TFakeMessages messages;
    TArcLoad arc{messages};
};

TEST_F(ArcloadTest, FindsEntriesWithFoldedCaseAndNestedFolders) {
    TArcWriter w;
    w.Add("DATA\\Cursor.bal", "cursor");
    w.Add("a\\b\\c.bmp", "nested");
    w.Add("root.txt", "in the empty folder");
    w.Add("\x95\x5C\\\x83\x41.bin", "sjis"); // folder 表, file ア
    // A file name with no backslash is found as well.
    ASSERT_TRUE(Open(w));

    struct Case {
        std::string name, content;
    } cases[] = {
        {"data\\cursor.bal", "cursor"},     {"DATA\\Cursor.bal", "cursor"},
        {"A\\B\\C.BMP", "nested"},          {"root.txt", "in the empty folder"},
        {"\x95\x5C\\\x83\x41.bin", "sjis"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(arc.Open(c.name)) << c.name;
        // LastName keeps the name as passed, not as stored.
        EXPECT_EQ(arc.LastName, c.name);
        EXPECT_EQ(ReadEntry(), c.content) << c.name;
    }
    EXPECT_TRUE(messages.shown.empty());
    // OpenArchive records a non-zero ArchiveDate.
    EXPECT_NE(arc.ArchiveDate, 0);
}

TEST_F(ArcloadTest, OnlyTheFirstOfTwoFoldersOfOneNameIsSearched) {
    TArcWriter w;
    int first = w.AddFolder("dup");
    // The two folder names differ only in case, so both fold to the same name.
    int second = w.AddFolder("DUP");
    w.AddFile(first, "one.txt", Bytes("1"));
    w.AddFile(second, "two.txt", Bytes("2"));
    ASSERT_TRUE(Open(w));
    EXPECT_TRUE(arc.Open("dup\\one.txt"));
    // The search stopped at the first folder whose name folds alike.
    EXPECT_EQ(arc.FolderIndex, 0);
    arc.Close();
    // two.txt exists, but only in the second folder, which is never searched.
    EXPECT_FALSE(arc.Open("dup\\two.txt"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "dup\\two.txt");
}

TEST_F(ArcloadTest, FindIndexAnswersFromTheDirectoryAlone) {
    TArcWriter w;
    int f = w.AddFolder("cg", 5);
    w.AddFile(f, "a.bmp", Bytes("AAA"), 3);
    w.AddFile(f, "b.bmp", Bytes("B"));
    w.AddFile(f, "c.bmp", Bytes("CC"), 9);
    ASSERT_TRUE(Open(w));
    // The index counts within the folder: c.bmp is its third file, 2.
    EXPECT_EQ(arc.FindIndex("CG\\c.bmp"), 2);
    // FindIndex opens no handle.
    EXPECT_EQ(arc.EntryHandle, kInvalidHandle) << "an existence test opens nothing";

    // An entry open before stays open, and described as it was.
    ASSERT_TRUE(arc.Open("cg\\a.bmp"));
    // FindIndex leaves the open entry's handle, FileIndex and LastName as they were.
    EXPECT_EQ(arc.FindIndex("cg\\b.bmp"), 1);
    EXPECT_EQ(arc.FindIndex("cg\\zzz.bmp"), -1);
    EXPECT_EQ(arc.FindIndex("nofolder\\a.bmp"), -1);
    EXPECT_EQ(arc.FileIndex, 0);
    EXPECT_EQ(arc.LastName, "cg\\a.bmp");
    EXPECT_EQ(ReadEntry(), "AAA");
    EXPECT_EQ(arc.EntrySize, 3u); // Close keeps size and offset
    EXPECT_TRUE(messages.shown.empty());

    // The directory is in memory: the answer does not need the file.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(arc.FindIndex("cg\\c.bmp"), 2);
    EXPECT_TRUE(messages.shown.empty());
}

// Every lookup that opens an entry first closes the one held before, and the
// reader closes what it holds when it goes: however the lookups go, one
// handle at most is open, and none once the reader is gone.
TEST_F(ArcloadTest, NoLookupLeavesAHandleBehind) {
    TArcWriter w;
    w.Add("x\\first", "0123456789");
    w.Add("x\\second", "abcdef");
    ASSERT_TRUE(Open(w));
    // The baseline is taken after the fixture's reader has opened the archive, so only descriptors
    // opened by the second reader change it.
    const int before = OpenDescriptorCount();
    ASSERT_GT(before, 0);
    {
        // A reader of its own in this scope, so its destructor is checked at 753.
        TArcLoad reader(messages);
        ASSERT_TRUE(reader.OpenArchive(path));
        // Twenty rounds make any descriptor left behind by a lookup show in the count.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(reader.Open("x\\first"));
            ASSERT_TRUE(reader.Open("x\\second"));
            EXPECT_EQ(reader.FindIndex("x\\first"), 0);
            EXPECT_FALSE(reader.Open("x\\missing"));
            EXPECT_EQ(reader.EntryHandle, kInvalidHandle) << "a failed lookup holds nothing";
            ASSERT_TRUE(reader.Open("x\\first"));
            // The returned stream is destroyed at the end of this statement, so it holds no
            // descriptor afterwards either.
            EXPECT_TRUE(reader.OpenStream("x\\second"));
            EXPECT_EQ(reader.EntryHandle, kInvalidHandle) << "the stream lookup closed it";
        }
        EXPECT_EQ(OpenDescriptorCount(), before);
        ASSERT_TRUE(reader.Open("x\\first"));
        ASSERT_TRUE(reader.Open("x\\second"));
        // After two Opens exactly one more descriptor is open: the second closed the first.
        EXPECT_EQ(OpenDescriptorCount(), before + 1) << "the one entry held";
        char buf[7] = {};
        EXPECT_EQ(reader.Read(buf, 6), 6);
        // Reading the second entry's bytes proves the handle held is the one from the last lookup.
        EXPECT_EQ(std::string(buf), "abcdef") << "the handle of the last lookup";
    }
    EXPECT_EQ(OpenDescriptorCount(), before) << "the reader closed the entry it held";
}

TEST_F(ArcloadTest, HandleIsPositionedAtTheAbsoluteOffsetOfTheEntry) {
    TArcWriter w;
    w.Add("x\\first", "0123456789");
    w.Add("x\\second", "abcdef");
    ASSERT_TRUE(Open(w));
    ASSERT_TRUE(arc.Open("x\\second"));
    // Entry data starts at byte 32 of the archive, and the second entry follows the first's 10
    // bytes: 42.
    EXPECT_EQ(arc.EntryOffset, 32u + 10u);
    // The handle's current position is already the entry's absolute start.
    EXPECT_EQ(FileSeek(arc.EntryHandle, 0, soFromCurrent), 42);
    // Readers that close the handle themselves are followed by Detach.
    FileClose(arc.EntryHandle);
    arc.Detach();
    EXPECT_EQ(arc.EntryHandle, kInvalidHandle);
    // Unlike Close, Detach also clears the size and offset.
    EXPECT_EQ(arc.EntrySize, 0u);
    EXPECT_EQ(arc.EntryOffset, 0u);
}

TEST_F(ArcloadTest, EmptyEntriesAndNoEntry) {
    TArcWriter w;
    w.Add("e\\empty", "");
    ASSERT_TRUE(Open(w));
    char b;
    // Read with no entry open returns 0 bytes.
    EXPECT_EQ(arc.Read(&b, 1), 0); // nothing open
    arc.Close();                   // does nothing
    ASSERT_TRUE(arc.Open("e\\empty"));
    EXPECT_EQ(arc.EntrySize, 0u);
    // An empty entry opens, and a read of 0 bytes returns 0.
    EXPECT_EQ(arc.Read(&b, 0), 0);
    arc.Close();
}

TEST_F(ArcloadTest, MessagesNameTheWholeNameAsPassed) {
    TArcWriter w;
    w.Add("f\\a", "a");
    ASSERT_TRUE(Open(w));
    // An unknown folder and a known folder, matched with folded case, without the file give the
    // same message.
    EXPECT_FALSE(arc.Open("nope\\A"));
    EXPECT_FALSE(arc.Open("F\\missing"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "nope\\A");
    EXPECT_EQ(messages.shown[1].text, kNotFound + "F\\missing");

    // The archive is reopened at every lookup: once it is gone, the second message.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Each Open reopens the archive file, so its removal surfaces only now, with the other
    // message.
    EXPECT_FALSE(arc.Open("f\\a"));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, kCannotOpen + "f\\a");
    EXPECT_EQ(arc.EntryHandle, kInvalidHandle);
}

TEST_F(ArcloadTest, PartsLongerThanTheirRoomAreNotFound) {
    TArcWriter w;
    // 127 bytes is the longest name part the reader matches; the 128-byte part below is not found.
    std::string longName(127, 'n');
    w.Add("d\\" + longName, "ok");
    w.Add("d\\" + longName + "x", "too long");
    ASSERT_TRUE(Open(w));
    EXPECT_GE(arc.FindIndex("d\\" + longName), 0);
    // Close between lookups so that each starts with nothing held.
    arc.Close();
    EXPECT_EQ(arc.FindIndex("d\\" + longName + "x"), -1);
}

TEST_F(ArcloadTest, RejectsWrongMagicVersionAndTruncation) {
    TArcWriter w;
    w.Add("f\\a", "a");
    std::vector<uint8_t> good = w.Build();

    auto magic = good;
    magic[0] = 'X';
    auto version = good;
    // Offset 4 holds the version word; any value but the accepted one is refused.
    StoreLE32(version.data() + 4, 0x00020000);
    auto cut = good;
    cut.resize(good.size() - 3); // directory runs past the end of the file
    auto header = good;
    // 20 bytes are fewer than the header.
    header.resize(20);
    for (const auto& bytes : {magic, version, cut, header}) {
        TArcLoad reader(messages);
        std::string p = dir.file("bad.arc");
        ASSERT_TRUE(WriteBytesFile(p, bytes));
        // A refused archive answers not found for every lookup, whether it opens an entry or not.
        EXPECT_FALSE(reader.OpenArchive(p));
        EXPECT_FALSE(reader.Open("f\\a"));
        EXPECT_EQ(reader.FindIndex("f\\a"), -1);
    }
    EXPECT_FALSE(arc.OpenArchive(dir.file("missing.arc")));
    // A failed OpenArchive leaves ArchivePath empty.
    EXPECT_TRUE(arc.ArchivePath.empty());
}

TEST_F(ArcloadTest, RecordsRunningOffTheDirectoryAreNotFound) {
    TArcWriter w;
    w.Add("folder\\file", "data");
    std::vector<uint8_t> good = w.Build();
    // The directory's offset is the little-endian 32-bit word at header offset 8; the damages
    // below are placed relative to it.
    const uint32_t dirOff = LoadLE32(good.data() + 8);

    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&, uint32_t);
    } damages[] = {
        {"folder count beyond the records",
         [](std::vector<uint8_t>& b, uint32_t) { StoreLE16(b.data() + 16, 500); }},
        {"folder length past the end", [](std::vector<uint8_t>& b, uint32_t d) { b[d] = 0xFF; }},
        {"file table before the directory",
         [](std::vector<uint8_t>& b, uint32_t d) { StoreLE32(b.data() + d + 8, 0); }},
        {"file table past the directory",
         [](std::vector<uint8_t>& b, uint32_t d) { StoreLE32(b.data() + d + 8, 0xFFFFFF00); }},
        {"file count beyond the records",
         [](std::vector<uint8_t>& b, uint32_t d) { StoreLE32(b.data() + d + 12, 0x7FFFFFFF); }},
        {"negative file count",
         [](std::vector<uint8_t>& b, uint32_t d) { StoreLE32(b.data() + d + 12, 0xFFFFFFFF); }},
        {"name without terminator",
         [](std::vector<uint8_t>& b, uint32_t) {
             // The last 12 bytes, where the final name ends, are overwritten so that no terminator
             // remains.
             for (size_t i = b.size() - 12; i < b.size(); ++i)
                 b[i] = 'z';
         }},
    };
    for (const Damage& d : damages) {
        auto bytes = good;
        d.apply(bytes, dirOff);
        TArcLoad reader(messages);
        std::string p = dir.file("damaged.arc");
        ASSERT_TRUE(WriteBytesFile(p, bytes));
        // The result is not checked: some damages are refused here and others only show during
        // lookups, and both must leave lookups in bounds.
        reader.OpenArchive(p);
        // A name that exists in no case must be reported missing, whatever the damage.
        EXPECT_EQ(reader.FindIndex("folder\\missing"), -1) << d.what;
        reader.Close();
        reader.FindIndex("folder\\file"); // must stay inside the block
        reader.Close();
    }
}

TEST_F(ArcloadTest, StreamsHoldOnlyTheirEntry) {
    TArcWriter w;
    w.Add("x\\first", "0123456789");
    w.Add("x\\second", "abcdef");
    w.Add("x\\third", "XYZ");
    ASSERT_TRUE(Open(w));
    // Folded case works for streams too.
    std::optional<TReadStream> in = arc.OpenStream("X\\SECOND");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->Size(), 6);
    // The stream's origin is the entry's absolute offset, 32 + 10.
    EXPECT_EQ(in->Origin(), 32 + 10);
    // The stream keeps the name as passed, and the archive path as FileName.
    EXPECT_EQ(in->EntryName(), "X\\SECOND");
    EXPECT_EQ(in->FileName(), path);
    EXPECT_EQ(arc.FileIndex, 1);
    EXPECT_EQ(arc.EntrySize, 6u);
    EXPECT_EQ(arc.EntryHandle, kInvalidHandle) << "the handle lookup is left alone";
    // Seeking to 7 lies past the 6-byte entry and fails.
    EXPECT_FALSE(in->Seek(7));
    char buf[16] = {};
    // A read of 16 bytes stops at the entry's end, 6 bytes.
    EXPECT_EQ(in->Read(buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(buf), "abcdef");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ArcloadTest, AnEntryClaimingBytesPastTheArchiveEndsWithIt) {
    TArcWriter w;
    w.Add("x\\last", "tail");
    std::vector<uint8_t> bytes = w.Build();
    // The file record: u8 L, the name, then offset and size at L.
    const std::string name = "last";
    // The search starts at byte 32, where entry data begins, and finds the name in the directory
    // record.
    auto at = std::search(bytes.begin() + 32, bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // The record starts with its length byte, one before the name.
    const size_t record = static_cast<size_t>(at - bytes.begin()) - 1;
    // Sets the entry's size to 2^30 = 1073741824 bytes, far past the end of the file.
    StoreLE32(bytes.data() + record + bytes[record] + 4, 1u << 30);
    ASSERT_TRUE(OpenBytes(bytes));
    TLogCapture log("archive");
    std::optional<TReadStream> in = arc.OpenStream("x\\last");
    ASSERT_TRUE(in);
    // EntrySize keeps the size the directory claims.
    EXPECT_EQ(arc.EntrySize, 1u << 30);
    // The stream is cut at the archive's end, so it covers everything from byte 32 onward.
    EXPECT_EQ(in->Size(), static_cast<int64_t>(bytes.size()) - 32);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "pomu[archive] " + path +
                               ": x\\last: the entry runs past the end of the archive: cut to " +
                               std::to_string(bytes.size() - 32) + " bytes"}));
    // Reading the whole cut stream gives exactly the archive's bytes from the entry's start to its
    // end.
    EXPECT_EQ(in->ReadRest(), std::vector<uint8_t>(bytes.begin() + 32, bytes.end()));
}

TEST_F(ArcloadTest, StreamLookupsFailAsHandleLookupsDo) {
    TArcWriter w;
    w.Add("f\\a", "a");
    ASSERT_TRUE(Open(w));
    TLogCapture log("archive");
    EXPECT_FALSE(arc.OpenStream("f\\missing"));
    EXPECT_FALSE(arc.OpenStream("nope\\a"));
    // FindIndex neither shows a message nor writes a log line.
    EXPECT_EQ(arc.FindIndex("f\\quiet"), -1);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Removing the archive makes the next stream lookup fail at reopening the file.
    EXPECT_FALSE(arc.OpenStream("f\\a"));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].text, kNotFound + "f\\missing");
    EXPECT_EQ(messages.shown[1].text, kNotFound + "nope\\a");
    EXPECT_EQ(messages.shown[2].text, kCannotOpen + "f\\a");
    // The silent lookup asks whether the entry is there: no line for it.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "pomu[archive] " + path + ": f\\missing: not found: no such file in the folder",
                  "pomu[archive] " + path + ": nope\\a: not found: no such folder",
                  "pomu[archive] " + path + ": f\\a: the archive cannot be opened again",
              }));
}

TEST_F(ArcloadTest, TheOpenEntryCanBeTakenAsAStream) {
    TArcWriter w;
    w.Add("x\\first", "0123456789");
    w.Add("x\\second", "abcdef");
    ASSERT_TRUE(Open(w));
    // With nothing open, TakeEntry gives an empty stream.
    EXPECT_EQ(arc.TakeEntry().Size(), 0) << "nothing open";
    ASSERT_TRUE(arc.Open("x\\first"));
    char c;
    // One byte is read first, moving the handle off the entry's start.
    ASSERT_EQ(arc.Read(&c, 1), 1);
    // TakeEntry moves the handle into the stream; the reader is left as after Close, with
    // EntrySize kept.
    TReadStream in = arc.TakeEntry();
    EXPECT_EQ(arc.EntryHandle, kInvalidHandle);
    EXPECT_EQ(arc.EntrySize, 10u) << "as after Close";
    const std::string digits = "0123456789";
    // The stream starts at the entry's start, not at the handle's position.
    EXPECT_EQ(in.ReadRest(), std::vector<uint8_t>(digits.begin(), digits.end()))
        << "the whole entry, wherever the handle was";
}

TEST_F(ArcloadTest, RefusedArchivesSayWhy) {
    TArcWriter w;
    w.Add("f\\a", "a");
    const std::vector<uint8_t> good = w.Build();
    auto magic = good;
    magic[0] = 'X';
    auto cut = good;
    cut.resize(good.size() - 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20),
         "shorter than its header"},
        {"wrong magic", magic, "not an ARCG archive of version 1.0"},
        {"directory cut", cut, "directory runs past the end of the file"},
    };
    for (const Case& c : cases) {
        // A capture per case, so each case sees only its own line.
        TLogCapture log("archive");
        std::string p = dir.file("bad.arc");
        ASSERT_TRUE(WriteBytesFile(p, c.bytes));
        TArcLoad reader(messages);
        // Each refused archive writes exactly one line: the path followed by the reason.
        EXPECT_FALSE(reader.OpenArchive(p)) << c.what;
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"pomu[archive] " + p + ": " + c.why}))
            << c.what;
    }
}

} // namespace
