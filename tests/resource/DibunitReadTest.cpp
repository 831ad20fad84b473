/*
 * Checks TDIBUnit, which reads one picture record (a BM bitmap, a packed BC bitmap or, through the
 * sized and stream forms, a JPEG) into a pixel block with a 1024-byte colour table. The fixture
 * writes each record as an archive entry between a 40-byte entry and a 3000-byte one. It opens the
 * entry through TArcLoad and passes the handle to LoadFromHandle, LoadFromHandleSized or
 * LoadFromHandleAndClose, then checks where the handle was left relative to the entry's first
 * byte. Damaged records come from patching header fields, and each refusal must leave the unit
 * empty. The stream tests also compare the single log line a refusal writes.
 */
#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/ReadStream.h"
#include "resource/Arcload.h"
#include "resource/Dibunit.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BcWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/JpegWriter.h"
#include "tools/writers/Picture.h"
#include "tools/writers/Tx04Packer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using Bytes = std::vector<uint8_t>;

// a is taken by value, so the caller's vector is left as it was and the joined copy is returned.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Entries are read through the archive's handle, as the game reads them;
// every entry sits between two others so that a read past its end shows.
class DibunitReadTest : public ::testing::Test {
protected:
    void Build(const std::vector<std::pair<std::string, Bytes>>& entries) {
        TArcWriter w;
        w.Add("pic\\before", Bytes(40, 0xA5));
        for (const auto& [name, bytes] : entries)
            w.Add("pic\\" + name, bytes);
        w.Add("pic\\after", Bytes(3000, 0x5A));
        // Each call writes pic.arc anew in the temporary directory and opens it, so one call holds
        // all of a test's entries.
        ASSERT_TRUE(w.Write(dir.file("pic.arc")));
        ASSERT_TRUE(arc.OpenArchive(dir.file("pic.arc")));
    }
    void Open(const std::string& name) { ASSERT_TRUE(arc.Open("pic\\" + name)) << name; }
    // The handle's position relative to the entry's first byte.
    int64_t Position() { return FileSeek(arc.EntryHandle, 0, soFromCurrent) - arc.EntryOffset; }

    TTempDir dir;
    TFakeMessages messages;
    TArcLoad arc{messages};
};

// The state every refused read must leave: no size and no pixel block, whatever the unit held
// before.
void ExpectEmpty(const TDIBUnit& u, const std::string& what) {
    EXPECT_EQ(u.Width, 0) << what;
    EXPECT_EQ(u.Height, 0) << what;
    EXPECT_EQ(u.Bits, nullptr) << what;
}

// Format, position and pixels of a unit read from the picture's file.
void ExpectPicture(const TDIBUnit& u, const TPicture& p, int16_t x, int16_t y,
                   const std::string& what) {
    EXPECT_EQ(u.Width, p.Width) << what;
    EXPECT_EQ(u.Height, p.Height) << what;
    EXPECT_EQ(u.BytesPerPixel, p.BytesPerPixel()) << what;
    EXPECT_EQ(u.Stride, p.Stride()) << what;
    EXPECT_EQ(u.GetBitCount(), p.Bits) << what;
    // Only 32-bit records have alpha, one byte of each pixel.
    EXPECT_EQ(u.HasAlpha, p.Bits == 32) << what;
    EXPECT_EQ(u.AlphaBytes, p.Bits == 32 ? 1 : 0) << what;
    EXPECT_EQ(u.X, x) << what;
    EXPECT_EQ(u.Y, y) << what;
    // The block is the pixel rows plus a 1024-byte colour table, whatever the depth.
    EXPECT_EQ(u.BlockSize(), p.Pixels.size() + 1024) << what;
    ASSERT_NE(u.Bits, nullptr) << what;
    // The comparison spans all of p.Pixels, so any row padding it holds must match too.
    EXPECT_EQ(Bytes(u.Bits, u.Bits + p.Pixels.size()), p.Pixels) << what;
}

TPicture Positioned(TPicture p, int16_t x, int16_t y) {
    p.X = x;
    p.Y = y;
    return p;
}

// colorsUsed is the palette count the record declares, 0 meaning the full 256. x and y are what
// the unit must report: 0, 0 for the 8- and 16-bit cases although their pictures were positioned,
// and the picture's own position for 24 and 32 bits.
struct DepthCase {
    const char* what;
    TPicture picture;
    uint32_t colorsUsed;
    int16_t x, y; // the position the unit takes
};

std::vector<DepthCase> DepthCases() {
    // The one-pixel case is the smallest bitmap: a 3-byte row padded to 4.
    return {
        {"8-bit, 256 colours", Positioned(PatternPicture(7, 5, 8), 3, 4), 0, 0, 0},
        {"8-bit, 16 colours", Positioned(PatternPicture(5, 3, 8, 9), -1, -1), 16, 0, 0},
        {"16-bit", Positioned(PatternPicture(5, 4, 16), 10, 10), 0, 0, 0},
        {"24-bit", Positioned(PatternPicture(5, 6, 24), -20, 300), 0, -20, 300},
        {"32-bit", Positioned(PatternPicture(3, 4, 32), 7, -8), 0, 7, -8},
        {"24-bit, one pixel", PatternPicture(1, 1, 24), 0, 0, 0},
    };
}

void ExpectColorTable(TDIBUnit& u, const DepthCase& c) {
    const uint8_t* table = u.GetColorTable();
    if (c.picture.Bits == 8) {
        // With 16 colours, 64 palette bytes must match and the other 960 of the 1024 must be zero;
        // with 0, all 1024 come from the palette.
        size_t used = c.colorsUsed ? c.colorsUsed * 4 : 1024;
        EXPECT_EQ(Bytes(table, table + used),
                  Bytes(c.picture.Palette.begin(), c.picture.Palette.begin() + used))
            << c.what;
        EXPECT_EQ(Bytes(table + used, table + 1024), Bytes(1024 - used, 0)) << c.what;
    }
    // For 32-bit records the first 12 table bytes must hold these fixed values, whatever the
    // picture.
    if (c.picture.Bits == 32) {
        EXPECT_EQ(Bytes(table, table + 12), (Bytes{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}));
    }
}

// The two record formats of a picture entry: the plain bitmap, whose rows end
// the entry, and the packed one, written with bytes behind it that bfSize
// leaves out.
struct FormatCase {
    const char* what;
    Bytes (*write)(const DepthCase&);
    int64_t behind; // bytes of the entry after the record
};

Bytes PlainRecord(const DepthCase& c) {
    return WriteBmp(c.picture, {c.colorsUsed, 6});
}
Bytes PackedRecord(const DepthCase& c) {
    // Nine 0x77 bytes follow the BC record inside the entry; bfSize excludes them, so the reader
    // must stop 9 bytes before the entry's end.
    return Cat(WriteBc(c.picture, c.colorsUsed), Bytes(9, 0x77));
}

const FormatCase kFormats[] = {
    {"BM", PlainRecord, 0},
    {"BC", PackedRecord, 9},
};

TEST_F(DibunitReadTest, BitmapsOfEachFormatAndDepth) {
    const std::vector<DepthCase> cases = DepthCases();
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const FormatCase& f : kFormats)
        for (size_t i = 0; i < cases.size(); ++i)
            entries.push_back({f.what + std::to_string(i), f.write(cases[i])});
    Build(entries);
    for (const FormatCase& f : kFormats) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const DepthCase& c = cases[i];
            SCOPED_TRACE(std::string(f.what) + ", " + c.what);
            Open(f.what + std::to_string(i));
            TDIBUnit u;
            EXPECT_TRUE(u.LoadFromHandle(arc.EntryHandle));
            ExpectPicture(u, c.picture, c.x, c.y, c.what);
            ExpectColorTable(u, c);
            // At the record's end as bfSize gives it: after the rows.
            EXPECT_EQ(Position(), static_cast<int64_t>(arc.EntrySize) - f.behind);
            arc.Close();
        }
    }
}

TEST_F(DibunitReadTest, PackedRowsHoldDifferences) {
    // One 24-bit row of three pixels stored as literals, differences and all.
    TPicture p;
    p.Width = 3;
    p.Height = 1;
    p.Bits = 24;
    p.Pixels.assign(12, 0);
    // The first two values are the row's 12 bytes and its 1 row. The expected row starts 0x10,
    // 0x20, then the literal's 0x30. Each of the next six bytes is the byte three back plus a
    // literal byte, so 0x10 + 0x01 = 0x11, then 0x11 + 0x01 = 0x12. The last three bytes, past the
    // 9 pixel bytes, come through unchanged.
    Bytes stream = TTx04Stream(12, 1, 0x10, 0x20)
                       .Literal({0x30, 0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0xAB, 0xCD, 0xEF})
                       .Bytes();
    Build({{"row", WriteBcWithStream(p, stream)}});
    Open("row");
    TDIBUnit u;
    ASSERT_TRUE(u.LoadFromHandle(arc.EntryHandle));
    EXPECT_EQ(Bytes(u.Bits, u.Bits + 12),
              (Bytes{0x10, 0x20, 0x30, 0x11, 0x22, 0x33, 0x12, 0x24, 0x36, 0xAB, 0xCD, 0xEF}));
}

TEST_F(DibunitReadTest, PackedBitmapWithAnotherVersionKeepsBlackPixels) {
    TPicture p = PatternPicture(4, 2, 24);
    // A 12-byte, 2-row stream marked with version character '3': the unit keeps its 4 by 2 size,
    // but all 24 pixel bytes come out zero, and the handle still ends at the entry's end.
    Bytes stream = TTx04Stream(12, 2, 1, 2, '3').Raw({0x0F, 0xFF}).Bytes();
    Build({{"v3", WriteBcWithStream(p, stream)}});
    Open("v3");
    TDIBUnit u;
    u.LoadFromHandle(arc.EntryHandle);
    ASSERT_EQ(u.Width, 4);
    EXPECT_EQ(Bytes(u.Bits, u.Bits + 24), Bytes(24, 0));
    EXPECT_EQ(Position(), static_cast<int64_t>(arc.EntrySize));
}

TEST_F(DibunitReadTest, RecordsInARowAsImageBanksHoldThem) {
    TPicture a = PatternPicture(6, 3, 24, 1), b = PatternPicture(5, 5, 8, 2),
             c = PatternPicture(4, 2, 32, 3);
    // Four records back to back: a 24-bit BM, an 8-bit BC, a 32-bit BC and an 8-bit BM declaring
    // 32 colours. Each load starts where the last left the handle, so a reader that overran or
    // stopped short of a record would misread the next. The last must end exactly at the entry's
    // end.
    Build({{"bank", Cat(Cat(Cat(WriteBmp(a), WriteBc(b)), WriteBc(c)), WriteBmp(b, {32, 0}))}});
    Open("bank");
    TDIBUnit ua, ub, uc, ud;
    ua.LoadFromHandle(arc.EntryHandle);
    ub.LoadFromHandle(arc.EntryHandle);
    uc.LoadFromHandle(arc.EntryHandle);
    ud.LoadFromHandle(arc.EntryHandle);
    ExpectPicture(ua, a, 0, 0, "first");
    ExpectPicture(ub, b, 0, 0, "second");
    ExpectPicture(uc, c, 0, 0, "third");
    ExpectPicture(ud, b, 0, 0, "fourth");
    EXPECT_EQ(Position(), static_cast<int64_t>(arc.EntrySize));
}

// Whether a handle is still open: it answers a seek.
bool IsOpen(THandle h) {
    return FileSeek(h, 0, soFromCurrent) >= 0;
}

TEST_F(DibunitReadTest, ClosingFormClosesOnSuccessAndFailure) {
    Build({{"good", WriteBc(PatternPicture(3, 3, 24))}, {"bad", Bytes(5, 0)}});
    for (const char* name : {"good", "bad"}) {
        Open(name);
        THandle h = arc.EntryHandle;
        TDIBUnit u;
        // LoadFromHandleAndClose must close the handle both when it reads the good BC record and
        // when it fails on 5 zero bytes; Detach follows because the handle is already closed.
        EXPECT_EQ(u.LoadFromHandleAndClose(h), std::string(name) == "good");
        EXPECT_FALSE(IsOpen(h)) << name;
        arc.Detach();
    }
    Open("good");
    TDIBUnit u;
    // By contrast, LoadFromHandle leaves the handle open for the caller.
    u.LoadFromHandle(arc.EntryHandle);
    EXPECT_TRUE(IsOpen(arc.EntryHandle));
    arc.Close();
}

TEST_F(DibunitReadTest, JpegThroughTheSizedForm) {
    TPicture p = GradientPicture(37, 21);
    Bytes jpeg = WriteJpeg(p);
    Build({{"a.jpg", Cat(jpeg, Bytes(11, 0x33))}, {"exact.jpg", jpeg}});
    Open("a.jpg");
    TDIBUnit u;
    // The sized form gets the JPEG's own length although 11 more bytes follow in the entry, and
    // must leave the handle just after the JPEG.
    ASSERT_TRUE(u.LoadFromHandleSized(arc.EntryHandle, static_cast<uint32_t>(jpeg.size())));
    EXPECT_EQ(Position(), static_cast<int64_t>(jpeg.size()));
    arc.Close();
    EXPECT_EQ(u.Width, 37);
    EXPECT_EQ(u.Height, 21);
    EXPECT_EQ(u.BytesPerPixel, 3);
    // 37 pixels at 3 bytes are 111 bytes, padded to the next multiple of 4: 112; the image is 112
    // * 21 = 2352 bytes.
    EXPECT_EQ(u.Stride, 112);
    EXPECT_EQ(u.GetBitCount(), 24);
    EXPECT_FALSE(u.HasAlpha);
    EXPECT_EQ(u.Info.Header.biSizeImage, 112u * 21);
    EXPECT_EQ(u.BlockSize(), 112u * 21 + 1024);
    EXPECT_EQ(u.X, 0);
    EXPECT_EQ(u.Y, 0);
    // Bottom-up, blue, green, red, close to what was encoded.
    int worst = 0;
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width * 3; ++x)
            worst = std::max(worst, std::abs(u.GetScanLine(y)[x] - p.Row(y)[x]));
    // 12 is the tolerance allowed for the lossy encoding.
    EXPECT_LE(worst, 12);

    // The archive entry size as callers pass it.
    Open("exact.jpg");
    TDIBUnit v;
    EXPECT_TRUE(v.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    EXPECT_EQ(Position(), static_cast<int64_t>(arc.EntrySize));
    // Read with the entry's size, the same JPEG gives the same pixels as with its own length.
    EXPECT_EQ(Bytes(v.Bits, v.Bits + 112 * 21), Bytes(u.Bits, u.Bits + 112 * 21));
    arc.Close();
}

TEST_F(DibunitReadTest, JpegKinds) {
    TPicture p = GradientPicture(16, 16);
    TJpegOptions gray, progressive;
    gray.Grayscale = true;
    progressive.Progressive = true;
    Build({{"gray", WriteJpeg(p, gray)}, {"progressive", WriteJpeg(p, progressive)}});
    for (const char* name : {"gray", "progressive"}) {
        Open(name);
        TDIBUnit u;
        EXPECT_TRUE(u.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize)) << name;
        EXPECT_EQ(u.Width, 16) << name;
        EXPECT_EQ(u.BytesPerPixel, 3) << name;
        arc.Close();
        // A gray JPEG still decodes to three bytes per pixel, with equal blue, green and red, as
        // one sampled pixel shows.
        if (std::string(name) == "gray") {
            const uint8_t* px = u.GetScanLine(3) + 5 * 3;
            EXPECT_EQ(px[0], px[1]);
            EXPECT_EQ(px[1], px[2]);
        }
    }
}

TEST_F(DibunitReadTest, JpegRecordsThatAreRefused) {
    TPicture p = GradientPicture(8, 8);
    TJpegOptions exif;
    exif.ExifInsteadOfJfif = true;
    Bytes jpeg = WriteJpeg(p);
    Bytes garbage = jpeg;
    // From byte 20 on, the data is replaced with a fixed pattern, keeping only its first bytes
    // intact.
    for (size_t i = 20; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 13);
    // The frame header claims 60000 x 60000 pixels.
    Bytes huge = jpeg;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }
    Build({{"exif", WriteJpeg(p, exif)}, {"plain", jpeg}, {"garbage", garbage}, {"huge", huge}});

    // Each refused JPEG (the oversized frame, the Exif-marked file and the garbage) must leave the
    // unit empty.
    Open("huge");
    TDIBUnit h;
    EXPECT_FALSE(h.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    ExpectEmpty(h, "huge");
    arc.Close();

    Open("exif");
    TDIBUnit a;
    EXPECT_FALSE(a.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    ExpectEmpty(a, "exif");
    arc.Close();

    // Through the unsized forms a JPEG has no length: nothing to decode.
    Open("plain");
    TDIBUnit b;
    EXPECT_FALSE(b.LoadFromHandle(arc.EntryHandle));
    ExpectEmpty(b, "unsized");
    arc.Close();

    Open("garbage");
    TDIBUnit c;
    EXPECT_FALSE(c.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    ExpectEmpty(c, "garbage");
    arc.Close();
}

TEST_F(DibunitReadTest, TruncatedJpegEndsTheCopy) {
    Bytes jpeg = WriteJpeg(GradientPicture(40, 40));
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    Build({{"cut", cut}});
    Open("cut");
    // A size past the file's end: the copy stops at the end of the file.
    TDIBUnit u;
    // The size, 2 to the 30th, lies far past the archive's end. Either a refusal or the full 40 by
    // 40 size is accepted, so the size is checked only when a width was set.
    u.LoadFromHandleSized(arc.EntryHandle, 1u << 30);
    if (u.Width != 0) {
        EXPECT_EQ(u.Width, 40);
        EXPECT_EQ(u.Height, 40);
    }
    arc.Close();
}

// A record with one header field replaced.
Bytes Patched(Bytes record, size_t offset, uint32_t value, int width = 4) {
    // width 2 stores a 16-bit little-endian value, any other width 32 bits.
    if (width == 2)
        StoreLE16(record.data() + offset, static_cast<uint16_t>(value));
    else
        StoreLE32(record.data() + offset, value);
    return record;
}

TEST_F(DibunitReadTest, DamagedRecordsLeaveTheUnitEmpty) {
    TPicture p24 = PatternPicture(8, 6, 24), p8 = PatternPicture(8, 6, 8);
    // BMP offsets used below: 0 type, 2 file size, 10 pixel offset, 18 width, 22 height, 28 bit
    // count. The 14-byte file header and 40-byte info header make 54, so cuts at 13 and 50 fall
    // inside them. In BC records, offsets 2 and 10 are patched as the record size and the stream's
    // offset.
    const Bytes bm = WriteBmp(p24), bm8 = WriteBmp(p8), bc = WriteBc(p24);
    TPicture big = PatternPicture(4, 2, 24);
    // 4000 by 3000 at 24 bits is 12000 bytes a row and 36,000,000 in all, while each record below
    // carries a stream of a few bytes; all three must be refused.
    big.Width = 4000;
    big.Height = 3000;
    // Records cut short are refused by the sized form only: without a size
    // the reader cannot see the entry's end, only the file's.
    struct Case {
        const char* what;
        Bytes record;
        bool sizedOnly = false;
    } cases[] = {
        {"shorter than the file header", Bytes(bm.begin(), bm.begin() + 13)},
        {"other type", Patched(bm, 0, 0x5858, 2)},
        {"info header cut short", Bytes(bm.begin(), bm.begin() + 50), true},
        {"bit count 4", Patched(bm, 28, 4, 2)},
        {"bit count 0", Patched(bm, 28, 0, 2)},
        {"top-down height", Patched(bm, 22, static_cast<uint32_t>(-6))},
        {"negative width", Patched(bm, 18, static_cast<uint32_t>(-8))},
        {"huge width", Patched(bm, 18, 0x7FFFFFFF)},
        {"huge height", Patched(bm, 22, 0x40000000)},
        {"pixels cut short", Bytes(bm.begin(), bm.end() - 1), true},
        {"pixel offset past the entry", Patched(bm, 10, 0x7FFFFFF0)},
        {"8-bit pixels cut short", Bytes(bm8.begin(), bm8.end() - 3), true},
        {"BC size past the entry", Patched(bc, 2, static_cast<uint32_t>(bc.size() + 1)), true},
        {"BC size huge", Patched(bc, 2, 0xFFFFFFF0)},
        {"BC stream offset past its size", Patched(bc, 10, static_cast<uint32_t>(bc.size() + 1))},
        {"BC stream cut short",
         Patched(Bytes(bc.begin(), bc.end() - 2), 2, static_cast<uint32_t>(bc.size() - 2))},
        {"BC stream larger than the bitmap",
         WriteBcWithStream(p24, TTx04Stream(24, 7, 1, 2).Raw({0x07, 0xFF}).Bytes())},
        {"BC stream reaching before its output",
         WriteBcWithStream(p24, TTx04Stream(24, 6, 1, 2).Near(8, 4).Bytes())},
        {"BC stream of 36 MB from a small record",
         WriteBcWithStream(big, TTx04Stream(12000, 3000, 1, 2).Raw({0x07, 0xFF}).Bytes())},
        {"BC of 36 MB with a small stream of another version",
         WriteBcWithStream(big, TTx04Stream(12000, 3000, 1, 2, '3').Raw({0x07, 0xFF}).Bytes())},
        {"BC of 36 MB with a stream announcing two bytes",
         WriteBcWithStream(big, TTx04Stream(2, 1, 1, 2).Bytes())},
    };
    std::vector<std::pair<std::string, Bytes>> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({std::to_string(i), cases[i].record});
    Build(entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The unsized form runs first, then the sized form with the entry's size; both must refuse
        // and empty the unit.
        for (bool sized : {false, true}) {
            if (cases[i].sizedOnly && !sized)
                continue;
            Open(std::to_string(i));
            TDIBUnit u;
            bool ok = sized ? u.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize)
                            : u.LoadFromHandle(arc.EntryHandle);
            std::string what = std::string(cases[i].what) + (sized ? " (sized)" : "");
            EXPECT_FALSE(ok) << what;
            ExpectEmpty(u, what);
            arc.Close();
        }
    }
}

// A record as an archive entry's stream gives it: bytes lie before and
// behind the entry, so that a read outside it would show.
TReadStream EntryOf(const Bytes& record, int64_t bound) {
    Bytes block = Cat(Cat(Bytes(40, 0xA5), record), Bytes(3000, 0x5A));
    // The range starts at 40, past the 0xA5 bytes, and spans bound bytes; Tell counts from the
    // record's first byte, as the cases' after values show.
    TReadStream entry = TReadStream::OverMemory(std::move(block)).Range(40, bound);
    entry.SetNames("pic.arc", "pic\\x");
    return entry;
}

TEST(DibunitStream, TheEntryBoundsTheRecord) {
    TPicture p = PatternPicture(8, 6, 24);
    const Bytes bm = WriteBmp(p), bc = WriteBc(p), jpeg = WriteJpeg(GradientPicture(12, 9));
    const auto size = [](const Bytes& b) { return static_cast<int64_t>(b.size()); };
    // A BC record stops the stream at its own size, 9 bytes short of the entry's end, while a JPEG
    // read from the stream takes the whole entry, 11 trailing bytes included. 53 bytes are one
    // short of the 54 header bytes.
    struct Case {
        const char* what;
        Bytes record;
        int64_t bound;   // the entry's size
        bool jpeg;       // whether the reader takes JPEG records
        int64_t after;   // where the stream is left; -1: refused
        const char* why; // what the log says of a refusal
    } cases[] = {
        {"a BM record", bm, size(bm), true, size(bm), nullptr},
        {"a BC record, bytes behind it", Cat(bc, Bytes(9, 0x77)), size(bc) + 9, true, size(bc),
         nullptr},
        {"a JPEG takes the whole entry", Cat(jpeg, Bytes(11, 0)), size(jpeg) + 11, true,
         size(jpeg) + 11, nullptr},
        {"a JPEG where none is taken", jpeg, size(jpeg), false, -1,
         "a JPEG record read without its size"},
        {"an entry shorter than a file header", bm, 13, true, -1, "shorter than a file header"},
        {"an entry shorter than the headers", bm, 53, true, -1, "shorter than its headers"},
        {"BM rows past the entry", bm, size(bm) - 1, true, -1, "the pixel rows run past the end"},
        {"a BC size claimed past the entry", bc, size(bc) - 1, true, -1,
         "the record size lies before its pixels or past the end"},
        {"a pixel offset past the entry", Patched(bm, 10, static_cast<uint32_t>(bm.size() + 1)),
         size(bm), true, -1, "the pixel offset lies past the end"},
        {"a JPEG cut to its markers", jpeg, 20, true, -1, "the JPEG data cannot be decoded"},
    };
    for (const Case& c : cases) {
        TLogCapture log("picture");
        TReadStream in = EntryOf(c.record, c.bound);
        TDIBUnit u;
        // The second argument says whether JPEG records are taken.
        EXPECT_EQ(u.LoadFromStream(in, c.jpeg), c.after >= 0) << c.what;
        if (c.after >= 0) {
            EXPECT_EQ(in.Tell(), c.after) << c.what;
            EXPECT_GT(u.Width, 0) << c.what;
            EXPECT_TRUE(log.Lines().empty()) << c.what;
        } else {
            ExpectEmpty(u, c.what);
            // A refusal writes one line: a fixed prefix with the channel, the archive and entry
            // names from SetNames, then the reason.
            EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string("pomu[picture] pic.arc: "
                                                                         "pic\\x: ") +
                                                             c.why}))
                << c.what;
        }
    }
}

TEST(DibunitStream, ARefusedRecordInsideAnEntrySaysWhereItStarts) {
    const Bytes a = WriteBmp(PatternPicture(3, 2, 24)), b = WriteBc(PatternPicture(5, 5, 8));
    // The entry is one byte short of holding both records. The first reads whole, and the second's
    // refusal names where it starts, at byte a.size(), since it does not begin the entry.
    TReadStream in = EntryOf(Cat(a, b), static_cast<int64_t>(a.size() + b.size() - 1));
    TLogCapture log("picture");
    TDIBUnit first, second;
    EXPECT_TRUE(first.LoadFromStream(in, false));
    EXPECT_FALSE(second.LoadFromStream(in, false));
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "pomu[picture] pic.arc: pic\\x: record at byte " + std::to_string(a.size()) +
                  ": the record size lies before its pixels or past the end"}));
}

TEST_F(DibunitReadTest, SizedFormStopsAtTheEntryEnd) {
    // The rows run on into the next entry: only the sized form can tell.
    const Bytes bm = WriteBmp(PatternPicture(8, 6, 24));
    Bytes cut(bm.begin(), bm.end() - 10);
    TArcWriter w;
    w.Add("pic\\cut", cut);
    // The following entry holds exactly the 10 missing bytes, so the file continues with the
    // record's own bytes.
    w.Add("pic\\next", Bytes(bm.end() - 10, bm.end()));
    ASSERT_TRUE(w.Write(dir.file("pic.arc")));
    ASSERT_TRUE(arc.OpenArchive(dir.file("pic.arc")));
    Open("cut");
    TDIBUnit u;
    EXPECT_FALSE(u.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    ExpectEmpty(u, "sized");
    arc.Close();
}

TEST_F(DibunitReadTest, ColourTableOutsideTheEntryStaysBlack) {
    // An 8-bit record that says 256 colours but stops after 2 of them; its
    // pixel offset points back into the table.
    TPicture p = PatternPicture(4, 1, 8);
    // A pixel offset of 62 is 54 header bytes plus the 8 bytes of two colours.
    Bytes record = BitmapHeaders(p, "BM", 0, 54 + 8, 0);
    record = Cat(Cat(record, Bytes(p.Palette.begin(), p.Palette.begin() + 8)), p.Pixels);
    Build({{"short", record}});
    Open("short");
    TDIBUnit u;
    EXPECT_TRUE(u.LoadFromHandleSized(arc.EntryHandle, arc.EntrySize));
    EXPECT_EQ(Bytes(u.GetColorTable(), u.GetColorTable() + 8),
              Bytes(p.Palette.begin(), p.Palette.begin() + 8));
    // The first 4 bytes behind the record's two colours are its pixels.
    EXPECT_EQ(Bytes(u.GetColorTable() + 8, u.GetColorTable() + 12), p.Pixels);
    // The table is copied only as far as the entry goes, 8 colour bytes and 4 pixel bytes; the
    // other 1012 stay zero.
    EXPECT_EQ(Bytes(u.GetColorTable() + 12, u.GetColorTable() + 1024), Bytes(1012, 0));
    EXPECT_EQ(Bytes(u.Bits, u.Bits + 4), p.Pixels);
}

TEST_F(DibunitReadTest, ReadingAgainReplacesTheUnit) {
    TPicture a = PatternPicture(9, 9, 32), b = PatternPicture(3, 2, 8);
    Build(
        {{"a", WriteBmp(Positioned(a, 5, 5))}, {"b", WriteBmp(b, {2, 0})}, {"bad", Bytes(20, 1)}});
    TDIBUnit u;
    Open("a");
    u.LoadFromHandle(arc.EntryHandle);
    arc.Close();
    Open("b");
    // Reading b into the unit that held the 32-bit a must replace size, pixels and colour table;
    // table bytes past b's two colours are zero, not a's leftovers.
    EXPECT_TRUE(u.LoadFromHandle(arc.EntryHandle));
    arc.Close();
    ExpectPicture(u, b, 0, 0, "replaced");
    EXPECT_EQ(Bytes(u.GetColorTable() + 8, u.GetColorTable() + 1024), Bytes(1016, 0));
    Open("bad");
    EXPECT_FALSE(u.LoadFromHandle(arc.EntryHandle));
    arc.Close();
    // A failed read empties the unit that held b.
    ExpectEmpty(u, "after a failed read");
}

// The writers' solid picture at every depth it takes reads back as its
// colour inside its white border (the colour's bits survive five-bit
// channels); other depths are refused instead of overrunning the pixels.
TEST(SolidPictureTest, EveryDepthReadsBackAsItsColourInItsBorder) {
    // Each channel is a multiple of 8, so five bits shifted back by 3 return it: 120 >> 3 = 15, 15
    // << 3 = 120.
    const TBgr colour{16, 120, 248};
    for (int bits : {8, 16, 24, 32}) {
        TReadStream in =
            TReadStream::OverMemory(WriteBmp(SolidPicture(5, 4, colour, bits, 77, 0, 0, 1)));
        TDIBUnit u;
        ASSERT_TRUE(u.LoadFromStream(in)) << bits;
        ASSERT_EQ(u.BytesPerPixel, bits / 8);
        auto bgr = [&](int32_t x, int32_t y) {
            const uint8_t* px = u.GetScanLine(y) + x * u.BytesPerPixel;
            if (bits == 8)
                px = u.GetColorTable() + 4 * px[0];
            if (bits == 16) {
                // Three 5-bit fields from the lowest: blue, green, then red, each shifted left by
                // 3.
                const uint16_t v = LoadLE16(px);
                return std::vector<uint8_t>{static_cast<uint8_t>((v & 31) << 3),
                                            static_cast<uint8_t>((v >> 5 & 31) << 3),
                                            static_cast<uint8_t>((v >> 10 & 31) << 3)};
            }
            return std::vector<uint8_t>(px, px + 3);
        };
        // White kept in five bits comes back as 31 << 3 = 248.
        const uint8_t white = bits == 16 ? 248 : 255;
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const bool edge = x == 0 || y == 0 || x == 4 || y == 3;
                EXPECT_EQ(bgr(x, y), (edge ? Bytes{white, white, white} : Bytes{16, 120, 248}))
                    << bits << " bits at " << x << "," << y;
            }
        if (bits == 32) {
            // Byte 3 of the pixel at x = 1 on row 1, inside the border, holds the alpha 77 given
            // to SolidPicture.
            EXPECT_EQ(u.GetScanLine(1)[4 + 3], 77);
            EXPECT_EQ(u.GetScanLine(0)[3], 255) << "the border is opaque";
        }
    }
    // Depths other than 8, 16, 24 and 32 throw invalid_argument, as does a negative width.
    for (int bits : {0, 1, 4, 7, 64})
        EXPECT_THROW(SolidPicture(5, 4, colour, bits), std::invalid_argument) << bits;
    EXPECT_THROW(SolidPicture(-1, 4, colour, 24), std::invalid_argument);
}

} // namespace
