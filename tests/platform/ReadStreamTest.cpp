#include "platform/ReadStream.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes 0, 1, 2, ... (mod 251, so that a wrong offset shows).
Bytes Counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i % 251);
    return b;
}

// The same bytes as a block in memory and as a file, so that every property
// is checked against both sources.
class ReadStreamTest : public ::testing::Test {
protected:
    static constexpr size_t kSize = 50000;

    void SetUp() override {
        bytes = Counting(kSize);
        path = dir.file("s.bin");
        ASSERT_TRUE(WriteBytesFile(path, bytes));
    }
    std::vector<std::pair<const char*, TReadStream>> Sources() {
        std::optional<TReadStream> file = TReadStream::OpenFile(path);
        EXPECT_TRUE(file);
        return {{"memory", TReadStream::OverMemory(bytes)},
                {"view", TReadStream::OverView(bytes.data(), bytes.size())},
                {"file", file ? *file : TReadStream()}};
    }

    TTempDir dir;
    std::string path;
    Bytes bytes;
};

TEST_F(ReadStreamTest, RangesAreClippedToTheirParent) {
    struct Case {
        int64_t offset, size;
        int64_t wantSize; // the first byte, when any, is bytes[offset]
    } cases[] = {
        {0, 10, 10},
        {100, 0, 0},
        {kSize - 5, 10, 5},        // runs past the end: cut there
        {kSize, 10, 0},            // starts at the end
        {kSize + 7, 10, 0},        // starts past it
        {-1, 10, 0},               // no range before the start
        {5, -1, 0},                // nor one of negative size
        {40000, INT64_MAX, 10000}, // sizes that overflow an addition
    };
    for (auto& [name, stream] : Sources()) {
        for (const Case& c : cases) {
            TReadStream r = stream.Range(c.offset, c.size);
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.offset));
            EXPECT_EQ(r.Size(), c.wantSize);
            EXPECT_EQ(r.Tell(), 0);
            Bytes got = r.ReadRest();
            ASSERT_EQ(got.size(), static_cast<size_t>(c.wantSize));
            if (c.wantSize > 0) {
                EXPECT_EQ(got.front(), bytes[c.offset]);
                EXPECT_EQ(got.back(), bytes[c.offset + c.wantSize - 1]);
                EXPECT_EQ(r.Origin(), c.offset);
            }
        }
        // A range of a range is bounded by the inner one.
        TReadStream inner = stream.Range(1000, 300).Range(250, 100);
        EXPECT_EQ(inner.Size(), 50) << name;
        EXPECT_EQ(inner.Origin(), 1250) << name;
        EXPECT_EQ(inner.From(20).Size(), 30) << name;
    }
}

TEST_F(ReadStreamTest, ReadsStopAtTheRangeEnd) {
    for (auto& [name, stream] : Sources()) {
        TReadStream r = stream.Range(20000, 1000);
        Bytes out(3000, 0xEE);
        // Small reads through the buffer, then one that asks past the end.
        EXPECT_EQ(r.Read(out.data(), 3), 3u) << name;
        EXPECT_EQ(r.Read(out.data() + 3, 10), 10u) << name;
        EXPECT_EQ(r.Read(out.data() + 13, 3000 - 13), 987u) << name;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 1000),
                  Bytes(bytes.begin() + 20000, bytes.begin() + 21000))
            << name;
        EXPECT_EQ(out[1000], 0xEE) << name << ": wrote past what it read";
        EXPECT_EQ(r.Remaining(), 0) << name;
        EXPECT_EQ(r.Read(out.data(), 1), 0u) << name;
        // An exact read that cannot be had reads what there is and fails.
        ASSERT_TRUE(r.Seek(995));
        EXPECT_FALSE(r.ReadExactly(out.data(), 6)) << name;
        EXPECT_EQ(r.Tell(), 1000) << name;
    }
}

TEST_F(ReadStreamTest, SeeksOutsideTheStreamFailAndKeepThePosition) {
    for (auto& [name, stream] : Sources()) {
        TReadStream r = stream.Range(10, 100);
        ASSERT_TRUE(r.Seek(40));
        EXPECT_FALSE(r.Seek(101)) << name;
        EXPECT_FALSE(r.Seek(-1)) << name;
        EXPECT_FALSE(r.Skip(61)) << name;
        EXPECT_EQ(r.Tell(), 40) << name;
        EXPECT_TRUE(r.Seek(100)) << name << ": the end itself is a position";
        EXPECT_TRUE(r.Skip(-100)) << name;
        uint8_t b = 0;
        ASSERT_EQ(r.Read(&b, 1), 1u);
        EXPECT_EQ(b, bytes[10]) << name;
    }
}

TEST_F(ReadStreamTest, ReadsOfEverySizeAndOrderGiveTheBytesThere) {
    // A walk of reads and seeks that crosses the file buffer's edges and mixes
    // small and large reads; each must give exactly the bytes at its place.
    struct Step {
        int64_t seek; // -1: go on from where the last read stopped
        size_t count;
    } steps[] = {{-1, 1},   {-1, 7},    {-1, 16380}, {-1, 9},    {-1, 20000},
                 {3, 2},    {16383, 2}, {-1, 8191},  {-1, 8193}, {49990, 4},
                 {-1, 100}, {0, 50000}, {32768, 1},  {-1, 1},    {16384, 4096}};
    for (auto& [name, stream] : Sources()) {
        for (const Step& s : steps) {
            if (s.seek >= 0) {
                ASSERT_TRUE(stream.Seek(s.seek));
            }
            const int64_t at = stream.Tell();
            Bytes out(s.count);
            const size_t want = std::min<size_t>(s.count, kSize - at);
            ASSERT_EQ(stream.Read(out.data(), s.count), want) << name << " at " << at;
            EXPECT_EQ(Bytes(out.begin(), out.begin() + want),
                      Bytes(bytes.begin() + at, bytes.begin() + at + want))
                << name << " at " << at;
        }
    }
}

TEST_F(ReadStreamTest, CopiesKeepPositionsOfTheirOwn) {
    for (auto& [name, stream] : Sources()) {
        ASSERT_TRUE(stream.Seek(100));
        TReadStream copy = stream;
        uint8_t a = 0, b = 0;
        stream.Read(&a, 1);
        stream.Read(&a, 1);
        copy.Read(&b, 1);
        EXPECT_EQ(a, bytes[101]) << name;
        EXPECT_EQ(b, bytes[100]) << name;
        EXPECT_EQ(copy.Tell(), 101) << name;
    }
}

TEST_F(ReadStreamTest, AFileStaysReadableWhileAStreamOverItLives) {
    TReadStream range;
    {
        std::optional<TReadStream> file = TReadStream::OpenFile(path);
        ASSERT_TRUE(file);
        range = file->Range(7, 3);
    }
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(range.ReadRest(), Bytes(bytes.begin() + 7, bytes.begin() + 10));
    EXPECT_FALSE(TReadStream::OpenFile(path));
}

TEST_F(ReadStreamTest, AStreamOverAHandleStartsAtItsPosition) {
    TFileHandle h(FileOpen(path, fmOpenRead));
    ASSERT_EQ(FileSeek(h.get(), 49000, soFromBeginning), 49000);
    TReadStream s = TReadStream::OverHandle(h.get(), false);
    EXPECT_EQ(s.Size(), 1000);
    EXPECT_EQ(s.Origin(), 49000);
    uint8_t b = 0;
    s.Read(&b, 1);
    EXPECT_EQ(b, bytes[49000]);
    EXPECT_EQ(FileSeek(h.get(), 0, soFromCurrent), 49000) << "the stream does not move it";
    EXPECT_EQ(TReadStream::OverHandle(kInvalidHandle, false).Size(), 0);
}

// Whether a handle is still open: it answers a seek.
bool IsOpen(THandle h) {
    return FileSeek(h, 0, soFromCurrent) >= 0;
}

TEST_F(ReadStreamTest, HandleFormsLeaveTheHandleWhereReadingStoppedOrCloseIt) {
    struct Case {
        const char* what;
        bool close;
        uint32_t limit;
        size_t read;
        int64_t after; // where the handle is left, -1: closed
    } cases[] = {
        {"left after what was read", false, 0, 40, 140},
        {"reads clipped to the limit", false, 10, 40, 110},
        {"nothing read: left where it was", false, 0, 0, 100},
        {"closed", true, 0, 40, -1},
    };
    for (const Case& c : cases) {
        THandle h = FileOpen(path, fmOpenRead);
        ASSERT_EQ(FileSeek(h, 100, soFromBeginning), 100);
        {
            THandleStream in(h, c.close, c.limit);
            Bytes out(c.read);
            in->Read(out.data(), out.size());
            if (c.limit) {
                EXPECT_EQ(in->Size(), c.limit) << c.what;
            }
        }
        if (c.after < 0) {
            EXPECT_FALSE(IsOpen(h)) << c.what;
        } else {
            EXPECT_EQ(FileSeek(h, 0, soFromCurrent), c.after) << c.what;
            FileClose(h);
        }
    }
}

TEST_F(ReadStreamTest, NamesForDiagnostics) {
    std::optional<TReadStream> file = TReadStream::OpenFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FileName(), path);
    EXPECT_EQ(file->EntryName(), "");
    TReadStream entry = file->Range(10, 20);
    entry.SetNames("Pomu.arc", "data\\x.bmp");
    EXPECT_EQ(entry.Range(1, 2).EntryName(), "data\\x.bmp") << "a range keeps the entry";
    EXPECT_EQ(entry.Range(1, 2).FileName(), "Pomu.arc");
    // A handle given without its name is named by the system.
    TFileHandle h(FileOpen(path, fmOpenRead));
    EXPECT_EQ(TReadStream::OverHandle(h.get(), false).FileName(), path);
}

} // namespace
