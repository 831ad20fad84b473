/*
 * Tests TMBF, a bank of named images read either from an archive entry or from a bounded stream.
 * The header carries the image count and a total size. A total size of kLazyThreshold or more
 * makes the bank lazy: images are decoded on request and held in four cache slots. A smaller total
 * size decodes every image at load. The fixture writes a bank into an archive and hands the opened
 * entry's handle to the bank; other tests hand it a range of a memory stream with a decoy record
 * behind it. Damaged headers, name tables and oversized pictures must give short or empty results.
 */
#include "resource/Mbf.h"
#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/ReadStream.h"
#include "resource/Arcload.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/MbfWriter.h"
#include "tools/writers/Tx04Packer.h"

#include <gtest/gtest.h>

namespace {

// A record of a w x 2 picture; its width tells the entries apart.
std::vector<uint8_t> Record(int w) {
    return WriteBmp(PatternPicture(w, 2, 24));
}

class Banks : public ::testing::Test {
protected:
    // Writes the bank into an archive and opens its entry; the handle is the
    // bank's to close.
    THandle Open(const TMbfWriter& bank) {
        // A filler entry is written alongside the bank's, so the bank is not the archive's only
        // entry.
        TArcWriter w;
        w.Add("data\\other.bin", std::string(100, 'x'));
        w.Add("data\\Btn.mbf", bank.Build());
        // path is kept in the fixture because Load takes it together with the handle.
        path = dir.file("Pomu.arc");
        EXPECT_TRUE(w.Write(path));
        EXPECT_TRUE(arc.OpenArchive(path));
        EXPECT_TRUE(arc.Open("data\\Btn.mbf"));
        THandle h = arc.EntryHandle;
        // After Detach, arc no longer holds the handle that is returned.
        arc.Detach();
        return h;
    }

    TTempDir dir;
    std::string path;
    TFakeMessages messages;
    // arc, and the readers made inside tests, report into messages, which no test inspects.
    TArcLoad arc{messages};
};

TEST_F(Banks, BaseImageStandsApartFromTheEntries) {
    TMbfWriter w;
    // The base image is read apart from the entries: it does not count in GetCount, and the name
    // given with it becomes no entry's name.
    w.SetBase(Record(9), "IGNORED");
    w.Add("N_OK", Record(1));
    // Entries may be BMP records or records written by WriteBc; both decode, and each unit takes
    // its entry's name.
    w.Add("F_OK", WriteBc(PatternPicture(2, 2, 24)));
    w.Add("N_NO", Record(3));
    TMBF bank;
    bank.Load(path, Open(w));
    ASSERT_EQ(bank.GetCount(), 3);
    // With no total size set, the bank decodes everything at load.
    EXPECT_FALSE(bank.Lazy);
    ASSERT_NE(bank.BaseImage, nullptr);
    EXPECT_EQ(bank.BaseImage->Width, 9);
    EXPECT_EQ(bank.Entries[0].Name, "N_OK");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(bank.GetUnitByIndex(i), nullptr);
        EXPECT_EQ(bank.GetUnitByIndex(i)->Width, i + 1);
    }
    EXPECT_EQ(bank.GetUnitByIndex(1)->Name, "F_OK");
    // Indexes outside 0 to count - 1 give null.
    EXPECT_EQ(bank.GetUnitByIndex(-1), nullptr);
    EXPECT_EQ(bank.GetUnitByIndex(3), nullptr);
    EXPECT_EQ(bank.GetUnitByName("N_NO")->Width, 3);
    EXPECT_EQ(bank.GetUnitByName("n_no"), nullptr); // names compare exactly
}

TEST_F(Banks, TheTotalSizeFieldChoosesLazyReading) {
    // One below kLazyThreshold decodes at load; the threshold itself makes the bank lazy, leaving
    // every entry's Unit null until it is asked for.
    for (auto [size, lazy] :
         {std::pair{TMBF::kLazyThreshold - 1, false}, std::pair{TMBF::kLazyThreshold, true}}) {
        TMbfWriter w;
        w.Add("A", Record(1));
        w.SetTotalSize(size);
        TMBF bank;
        bank.Load(path, Open(w));
        EXPECT_EQ(bank.Lazy, lazy);
        EXPECT_EQ(bank.Entries[0].Unit != nullptr, !lazy);
        // Either way, the image comes back on request.
        EXPECT_EQ(bank.GetUnitByIndex(0)->Width, 1);
    }
}

TEST_F(Banks, LazyCacheSwapsAndDropsTheLastSlot) {
    TMbfWriter w;
    for (int i = 0; i < 6; ++i)
        w.Add("E" + std::to_string(i), Record(i + 1));
    w.SetTotalSize(TMBF::kLazyThreshold);
    TMBF bank;
    bank.Load(path, Open(w));
    // Slots holds the index of the entry kept in each of the four cache slots.
    auto slots = [&] { return std::vector<int>(std::begin(bank.Slots), std::end(bank.Slots)); };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bank.GetUnitByIndex(i)->Width, i + 1);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3}));
    // Slots fill 0 to 3 in order; a fifth image takes the last slot, evicting entry 3, whose Unit
    // goes back to null.
    EXPECT_EQ(bank.GetUnitByIndex(4)->Width, 5);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(bank.Entries[3].Unit, nullptr);
    // A hit already in the first slot leaves the order alone; the hit on entry 2 in slot 2 swaps
    // it into slot 0, moving entry 0 to slot 2.
    bank.GetUnitByIndex(0);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 4}));
    bank.GetUnitByIndex(2);
    EXPECT_EQ(slots(), (std::vector<int>{2, 1, 0, 4}));
    // Entry 3 is decoded again by name and lands in the last slot again, this time evicting entry
    // 4.
    EXPECT_EQ(bank.GetUnitByName("E3")->Width, 4); // decoded again by name
    EXPECT_EQ(slots(), (std::vector<int>{2, 1, 0, 3}));
    // DecodedCount is 4 even though six decodes have happened.
    EXPECT_EQ(bank.DecodedCount, 4);
}

TEST_F(Banks, DecodeAllMakesEveryImageStay) {
    TMbfWriter w;
    for (int i = 0; i < 6; ++i)
        w.Add("E" + std::to_string(i), Record(i + 1));
    w.SetTotalSize(TMBF::kLazyThreshold);
    TMBF bank;
    bank.Load(path, Open(w));
    // DecodeAll on a lazy bank clears Lazy and decodes all six, so repeated lookups return the
    // same unit pointers with nothing evicted.
    bank.DecodeAll();
    EXPECT_FALSE(bank.Lazy);
    std::vector<TDIBUnit*> units;
    for (int i = 0; i < 6; ++i)
        units.push_back(bank.GetUnitByIndex(i));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bank.GetUnitByIndex(i), units[i]);
        EXPECT_EQ(units[i]->Width, i + 1);
    }
}

TEST_F(Banks, DamagedBanksGiveEmptyOrShortResults) {
    TMbfWriter w;
    w.Add("A", Record(1));
    w.Add("B", Record(2));
    // good holds two records; each case damages a copy of it. Bytes 0 to 3 hold the magic, 4 to 7
    // the image count, and the first name record starts at byte 32.
    const std::vector<uint8_t> good = w.Build();

    struct Case {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
        int count;
    } cases[] = {
        {"wrong magic", [](std::vector<uint8_t>& b) { b[3] = '1'; }, 0},
        {"name table past the file",
         [](std::vector<uint8_t>& b) { b[8] = 0xFF, b[9] = 0xFF, b[10] = 0xFF; }, 0},
        {"huge image count",
         [](std::vector<uint8_t>& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0x7F; }, -1},
        {"name record of length 0", [](std::vector<uint8_t>& b) { b[32] = 0; }, 2},
        {"name record past the table", [](std::vector<uint8_t>& b) { b[32 + 4] = 0x7F; }, 2},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.apply(bytes);
        TArcWriter aw;
        aw.Add("b.mbf", bytes);
        std::string p = dir.file("bad.arc");
        ASSERT_TRUE(aw.Write(p));
        TArcLoad reader(messages);
        ASSERT_TRUE(reader.OpenArchive(p));
        ASSERT_TRUE(reader.Open("b.mbf"));
        TMBF bank;
        bank.Load(p, reader.EntryHandle);
        reader.Detach();
        // A count of -1 in the table means no exact count is fixed, only that it stays bounded by
        // the file's size.
        if (c.count >= 0)
            EXPECT_EQ(bank.GetCount(), c.count) << c.what;
        else
            EXPECT_LT(bank.GetCount(), 100) << c.what; // bounded by the file
        // Every image is still fetched, so decoding from a damaged bank is exercised as well as
        // loading it.
        for (int i = 0; i < bank.GetCount(); ++i)
            bank.GetUnitByIndex(i);
    }
    // With a bad first name record, the names after it are empty.
    auto bytes = good;
    // A zero at byte 32 keeps both entries, but neither gets a name, not even the second, whose
    // record is intact.
    bytes[32] = 0;
    TArcWriter aw;
    aw.Add("b.mbf", bytes);
    std::string p = dir.file("names.arc");
    ASSERT_TRUE(aw.Write(p));
    TArcLoad reader(messages);
    ASSERT_TRUE(reader.OpenArchive(p));
    ASSERT_TRUE(reader.Open("b.mbf"));
    TMBF bank;
    bank.Load(p, reader.EntryHandle);
    reader.Detach();
    ASSERT_EQ(bank.GetCount(), 2);
    EXPECT_EQ(bank.Entries[0].Name, "");
    EXPECT_EQ(bank.Entries[1].Name, "");
}

TEST_F(Banks, RecordsClaimingHugePicturesTheirStreamsCannotFillAreEmpty) {
    // Each record is a few dozen bytes announcing a 36 MB picture: a bank of
    // them once took all memory. The images are refused, the bank stays.
    TPicture huge = PatternPicture(4, 2, 24);
    // Only Width and Height are enlarged: 4000 x 3000 at 3 bytes a pixel is 36,000,000 bytes. The
    // packed stream behind them announces 12000 row bytes by 3000 rows, the same amount, in a few
    // bytes.
    huge.Width = 4000;
    huge.Height = 3000;
    TMbfWriter w;
    for (int i = 0; i < 64; ++i)
        w.Add("H" + std::to_string(i),
              WriteBcWithStream(huge, TTx04Stream(12000, 3000, 1, 2, '3').Bytes()));
    w.Add("OK", Record(5));
    TMBF bank;
    bank.Load(path, Open(w));
    ASSERT_EQ(bank.GetCount(), 65);
    for (int i = 0; i < 64; ++i) {
        // A refused image still yields a unit, non-null, with Width 0 and null Bits.
        ASSERT_NE(bank.GetUnitByIndex(i), nullptr);
        EXPECT_EQ(bank.GetUnitByIndex(i)->Width, 0) << i;
        EXPECT_EQ(bank.GetUnitByIndex(i)->Bits, nullptr) << i;
    }
    // The good record after 64 refused ones still decodes.
    EXPECT_EQ(bank.GetUnitByName("OK")->Width, 5);
}

// A bank as an archive entry's stream gives it: a record lies behind the
// entry that a read past its end would take for one of the bank's.
TReadStream EntryOf(const std::vector<uint8_t>& bank, int64_t bound) {
    std::vector<uint8_t> block = bank;
    // The decoy is 7 pixels wide, a width no bank image here has, so reading a width of 7 would
    // show a read past the bound.
    const std::vector<uint8_t> behind = Record(7);
    block.insert(block.end(), behind.begin(), behind.end());
    // Range(0, bound) exposes only the first bound bytes; a bound below the bank's size stands for
    // a truncated entry.
    TReadStream entry = TReadStream::OverMemory(std::move(block)).Range(0, bound);
    // The names set here head every line the bank logs.
    entry.SetNames("Pomu.arc", "data\\Btn.mbf");
    return entry;
}

TEST(BankStreams, TheEntryBoundsTheBank) {
    TMbfWriter w;
    w.Add("A", Record(1));
    w.Add("B", Record(2));
    const std::vector<uint8_t> good = w.Build();
    const auto size = static_cast<int64_t>(good.size());
    std::vector<uint8_t> manyImages = good;
    // Writing 1000 at byte 4 makes the header claim 1000 images, while the file holds records for
    // two.
    StoreLE32(manyImages.data() + 4, 1000);
    // Each expected message starts with the log channel, the archive and the entry name set by
    // EntryOf.
    const std::string line = "pomu[bank] Pomu.arc: data\\Btn.mbf: ";
    struct Case {
        const char* what;
        bool lazy;
        std::vector<uint8_t> bytes;
        int64_t bound;
        std::vector<int> widths; // of the images read, 0 for one refused
        std::string logged;      // the bank's line ("" for none)
    } cases[] = {
        {"whole", false, good, size, {1, 2}, ""},
        {"whole", true, good, size, {1, 2}, ""},
        {"an entry shorter than the header", false, good, 31, {}, line + "no \"MBF0\" image bank"},
        {"the name table past the entry",
         false,
         good,
         33,
         {},
         line + "the name table runs past the end"},
        {"the last image cut by the entry", false, good, size - 1, {1, 0}, ""},
        {"the last image cut by the entry", true, good, size - 1, {1, 0}, ""},
        {"more images than the entry holds", false, manyImages, size,
         std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0},
         line + "more images than the bank has room for: the rest are left out"},
        {"more images than the entry holds",
         true,
         manyImages,
         size,
         {1, 2},
         line + "more images than the bank has room for: the rest are left out"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // Writing kLazyThreshold at byte 16 makes a case lazy without rebuilding the bank.
        if (c.lazy)
            StoreLE32(bytes.data() + 16, TMBF::kLazyThreshold);
        std::string what = std::string(c.what) + (c.lazy ? " (lazy)" : "");
        TLogCapture log("bank");
        TMBF bank;
        {
            TReadStream in = EntryOf(bytes, c.bound);
            bank.LoadFromStream(in);
        }
        // A bound of 31 is shorter than the 32-byte header, and 33 cuts off the name table, so
        // both give no images. A bound of size - 1 cuts the last record, which decodes to an empty
        // unit of width 0. With 1000 images claimed, an eager bank keeps 9 entries, of which only
        // the first two are readable, while a lazy bank keeps 2.
        ASSERT_EQ(bank.GetCount(), static_cast<int>(c.widths.size())) << what;
        // A lazy bank decodes from its own copy of the stream, after the
        // caller's is gone.
        for (int i = 0; i < bank.GetCount(); ++i)
            EXPECT_EQ(bank.GetUnitByIndex(i)->Width, c.widths[i]) << what << " " << i;
        std::vector<std::string> lines = log.Lines();
        // Only the first line logged is compared; an intact bank logs nothing.
        EXPECT_EQ(lines.empty() ? "" : lines.front(), c.logged) << what;
    }
}

} // namespace
