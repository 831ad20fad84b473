/*
 * Tests the TX04 unpacker, which expands a packed stream into rows of pixel bytes, and the row
 * difference step applied to the unpacked pixels. A stream opens with a head: the magic "TX04",
 * row bytes and rows as signed 16-bit little-endian values, and the first two output bytes.
 * Operations follow, each either a literal run or a copy from earlier output at a near distance, a
 * far distance, or an offset into the row one or two above. Hand-built cases check each form, and
 * a plain byte-at-a-time unpacker serves as the reference for random valid and damaged streams.
 * The destination carries slack behind the output, because a last copy may run past it.
 */
#include "resource/Tx04.h"
#include "resource/Dibunit.h"
#include "tools/writers/Tx04Packer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// Unpacks into a block with the reader's slack behind the output and gives
// back the output bytes (N of them).
struct Unpacked {
    int result;
    Bytes out;
};
Unpacked Unpack(const Bytes& stream, size_t room = 0) {
    // TX04OutputSize reads N from the head; a negative answer counts as 0 when sizing the block.
    int64_t n = TX04OutputSize(stream.data(), stream.size());
    // The block is filled with 0xEE and sized N plus 1024 bytes of slack, unless room is given. A
    // positive result trims it to the N output bytes; any other result returns the whole block.
    Bytes block(room ? room : static_cast<size_t>(std::max<int64_t>(n, 0)) + 1024, 0xEE);
    int r = TDIBUnit::UnpackTX04(stream.data(), stream.size(), block.data(), block.size());
    if (r > 0)
        block.resize(static_cast<size_t>(r));
    return {r, block};
}

Bytes Head(int16_t rowBytes, int16_t rows, uint8_t a, uint8_t b) {
    // The head alone: a stream of rowBytes x rows output bytes whose first two are a and b, with
    // no operations after it.
    return TTx04Stream(rowBytes, rows, a, b).Bytes();
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Tx04Test, EachOperationFormDecodesAsPacked) {
    // The first 8 bytes (two rows of 4) come from literals; the third row is
    // made by the form under test, so the expected row is worked out by hand.
    const Bytes rows01 = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // start() leaves the write position at 8, the start of row 2, so a row reference reaches 4
    // bytes back and a two-rows reference 8.
    auto start = [&] {
        return TTx04Stream(4, 3, 0x11, 0x22).Literal({0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    };
    // Copies run byte by byte, so a distance shorter than the count repeats: distance 3 from
    // position 8 copies 0x66, 0x77, 0x88 and then the 0x66 it has just written.
    struct Case {
        const char* what;
        TTx04Stream stream;
        Bytes row2;
    } cases[] = {
        {"literal", start().Literal({1, 2, 3, 4}), {1, 2, 3, 4}},
        {"near, distance 1 run", start().Near(1, 4), {0x88, 0x88, 0x88, 0x88}},
        {"near, distance 3 overlap", start().Near(3, 4), {0x66, 0x77, 0x88, 0x66}},
        {"near, distance 8", start().Near(8, 4), {0x11, 0x22, 0x33, 0x44}},
        {"near, short count 2 twice", start().Near(2, 2).Near(2, 2), {0x77, 0x88, 0x77, 0x88}},
        {"near, count byte", start().Near(5, 4, true), {0x44, 0x55, 0x66, 0x77}},
        {"far, distance 4", start().Far(4, 4), {0x55, 0x66, 0x77, 0x88}},
        {"far, distance 7, ignored byte", start().Far(7, 4, 0xAB), {0x22, 0x33, 0x44, 0x55}},
        {"row back, offset 0", start().RowBack(0, 4), {0x55, 0x66, 0x77, 0x88}},
        {"row back, offset -3", start().RowBack(-3, 4), {0x22, 0x33, 0x44, 0x55}},
        {"row back, short count 2",
         start().RowBack(-1, 2).RowBack(-1, 2),
         {0x44, 0x55, 0x66, 0x77}},
        {"row back, offset +1 count byte",
         start().RowBack(1, 3, true).Literal({9}),
         {0x66, 0x77, 0x88, 9}},
        {"two rows back, offset 0", start().TwoRowsBack(0, 4), {0x11, 0x22, 0x33, 0x44}},
        {"two rows back, offset +2", start().TwoRowsBack(2, 4), {0x33, 0x44, 0x55, 0x66}},
        {"two rows back, count byte", start().TwoRowsBack(1, 4, true), {0x22, 0x33, 0x44, 0x55}},
    };
    for (const Case& c : cases) {
        Unpacked u = Unpack(c.stream.Bytes());
        ASSERT_EQ(u.result, 12) << c.what;
        EXPECT_EQ(Bytes(u.out.begin(), u.out.begin() + 8), rows01) << c.what;
        EXPECT_EQ(Bytes(u.out.begin() + 8, u.out.end()), c.row2) << c.what;
    }
}

TEST(Tx04Test, OperationBytesAsWritten) {
    // Hand-written operation bytes, independent of the stream builder.
    struct Case {
        const char* what;
        int16_t rowBytes, rows;
        Bytes ops;
        Bytes expected;
    } cases[] = {
        {"0x05: distance 1, count 7",
         4,
         2,
         {0x05},
         {0x11, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}},
        {"C3 7F 04 copies 4 from distance 4",
         4,
         2,
         {0xE1, 0x33, 0x44, 0xC3, 0x7F, 0x04},
         {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44}},
        {"C3 00 04 does the same",
         4,
         2,
         {0xE1, 0x33, 0x44, 0xC3, 0x00, 0x04},
         {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44}},
        {"0x47 with count 0 copies nothing and takes its byte",
         2,
         2,
         {0x47, 0x00, 0xE1, 0x55, 0x66},
         {0x11, 0x22, 0x55, 0x66}},
        {"0x07 count byte 0 then a literal",
         2,
         2,
         {0x07, 0x00, 0xE1, 0x55, 0x66},
         {0x11, 0x22, 0x55, 0x66}},
        {"C0 count 0 then a literal",
         2,
         2,
         {0xC0, 0x99, 0x00, 0xE1, 0x55, 0x66},
         {0x11, 0x22, 0x55, 0x66}},
        {"0x87 with count 0", 2, 2, {0x87, 0x00, 0xE1, 0x55, 0x66}, {0x11, 0x22, 0x55, 0x66}},
        {"0x3E: distance 8, count 8",
         8,
         2,
         {0xE5, 1, 2, 3, 4, 5, 6, 0x3E},
         {0x11, 0x22, 1, 2, 3, 4, 5, 6, 0x11, 0x22, 1, 2, 3, 4, 5, 6}},
        {"0x42: one row back, offset -8, count 4",
         8,
         3,
         {0xED, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x42, 0xE3, 7, 7, 7, 7},
         {0x11, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x11, 0x22, 1, 2, 7, 7, 7, 7}},
        {"0x7E: one row back, offset +7, count 4",
         12,
         2,
         {0xE9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x63, 0x00, 0x7E, 0xE7, 0, 0, 0, 0, 0, 0, 0, 0},
         {0x11, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // 0x3E gives distance 7 + 1 = 8 and count 6 + 2 = 8; 0x7E is one row back at offset 15 - 8 =
    // +7 with count 2 + 2 = 4; 0x47 has count field 3, so it reads a count byte, here 0.
    for (const Case& c : cases) {
        Bytes stream = Cat(Head(c.rowBytes, c.rows, 0x11, 0x22), c.ops);
        Unpacked u = Unpack(stream);
        ASSERT_EQ(u.result, c.rowBytes * c.rows) << c.what;
        EXPECT_EQ(u.out, c.expected) << c.what;
    }
}

TEST(Tx04Test, OperationsMayRunPastTheOutputIntoTheSlack) {
    // One run of 255 bytes into an output of 8: the slack takes it.
    Bytes stream = Cat(Head(4, 2, 7, 8), {0x07, 0xFF});
    // 0x07 is distance 1 with a count byte of 255, so from position 2 it writes the byte 8 at
    // offsets 2 to 256; offset 257 keeps its 0, and the result stays N = 8.
    Bytes block(8 + 1024, 0);
    EXPECT_EQ(TDIBUnit::UnpackTX04(stream.data(), stream.size(), block.data(), block.size()), 8);
    EXPECT_EQ(block[256], 8);
    EXPECT_EQ(block[257], 0);
}

TEST(Tx04Test, MagicAndVersion) {
    // A head with version '5' returns 0 and writes nothing.
    Bytes other = TTx04Stream(4, 2, 1, 2, '5').Raw({0x05}).Bytes();
    Bytes block(16, 0xEE);
    EXPECT_EQ(TDIBUnit::UnpackTX04(other.data(), other.size(), block.data(), block.size()), 0);
    EXPECT_EQ(block, Bytes(16, 0xEE));
    // A wrong magic returns -1 without writing; so does a stream of 2 bytes, too short to hold the
    // magic.
    Bytes noMagic = {'T', 'X', '1', '4', 4, 0, 2, 0, 1, 2, 5};
    EXPECT_EQ(TDIBUnit::UnpackTX04(noMagic.data(), noMagic.size(), block.data(), block.size()), -1);
    EXPECT_EQ(block, Bytes(16, 0xEE));
    EXPECT_EQ(TDIBUnit::UnpackTX04(noMagic.data(), 2, block.data(), block.size()), -1);
}

TEST(Tx04Test, StreamsThatBreakABoundAreRefused) {
    struct Case {
        const char* what;
        Bytes stream;
        size_t room;
    } cases[] = {
        {"ends before the output is full", Cat(Head(4, 2, 1, 2), {0x01}), 0},
        {"ends inside a literal", Cat(Head(4, 2, 1, 2), {0xE5, 1, 2}), 0},
        {"ends before a count byte", Cat(Head(4, 2, 1, 2), {0x07}), 0},
        {"ends before the far form's count", Cat(Head(4, 2, 1, 2), {0xC0, 0}), 0},
        {"head cut short", {'T', 'X', '0', '4', 4, 0, 2}, 0},
        {"reference before the output", Cat(Head(4, 2, 1, 2), {0x10}), 0},
        {"far reference before the output", Cat(Head(4, 2, 1, 2), {0xC5, 0, 2}), 0},
        {"row reference before the output", Cat(Head(4, 2, 1, 2), {0x80}), 0},
        {"output larger than the destination", Cat(Head(100, 100, 1, 2), {0x0F, 0xFF}), 64},
        {"negative row bytes", Cat(Head(-4, -2, 1, 2), {0x05}), 0},
        {"copy past the destination's room", Cat(Head(4, 2, 1, 2), {0x0F, 0xFF}), 16},
        {"literal past the destination's room",
         Cat(Head(4, 2, 1, 2), {0xE7, 1, 2, 3, 4, 5, 6, 7, 8}), 9},
        {"destination of one byte", Cat(Head(0, 0, 1, 2), {}), 1},
    };
    // 0x10 is distance 3 from position 2, one byte before the output. 0x80 reaches two rows, 8
    // bytes, back, and then offset -8 more. 0xE7 is an 8-byte literal from position 2, whose last
    // byte would land at 9 in a room of 9. A destination of one byte cannot take the head's two
    // bytes even when N is 0. With no room given, the block is 8 + 1024.
    for (const Case& c : cases) {
        Unpacked u = Unpack(c.stream, c.room ? c.room : 8 + 1024);
        EXPECT_EQ(u.result, kTX04Broken) << c.what;
    }
}

TEST(Tx04Test, EmptyOutputWritesOnlyTheFirstTwoBytes) {
    Bytes stream = Head(0, 5, 0xAA, 0xBB);
    Bytes block(4, 0);
    // N = 0 still writes the head's two bytes, and the result 0 is N rather than an error; bytes 2
    // and 3 stay 0.
    EXPECT_EQ(TDIBUnit::UnpackTX04(stream.data(), stream.size(), block.data(), block.size()), 0);
    EXPECT_EQ(block, (Bytes{0xAA, 0xBB, 0, 0}));
}

TEST(Tx04Test, PackerRoundTripsWithEveryForm) {
    std::mt19937 rng(7);
    const int16_t rowBytes = 36, rows = 20;
    Bytes data(static_cast<size_t>(rowBytes * rows));
    // Runs, repeats of the rows above and noise, so each form gets used.
    for (size_t i = 0; i < data.size(); ++i) {
        int kind = static_cast<int>(rng() % 4);
        // The first two bytes are always random, as byte 0 has no byte before it; row copies take
        // one of the three bytes starting a row above.
        if (kind == 0 || i < 2)
            data[i] = static_cast<uint8_t>(rng());
        else if (kind == 1 && i >= static_cast<size_t>(rowBytes))
            data[i] = data[i - rowBytes + (rng() % 3)];
        else if (kind == 2 && i >= static_cast<size_t>(2 * rowBytes))
            data[i] = data[i - 2 * rowBytes];
        else
            data[i] = data[i - 1];
    }
    Bytes stream = PackTX04(data, rowBytes, rows);
    // The packed stream must come out smaller than the 720 raw bytes.
    EXPECT_LT(stream.size(), data.size());
    Unpacked u = Unpack(stream);
    ASSERT_EQ(u.result, rowBytes * rows);
    EXPECT_EQ(u.out, data);
}

// ---- The unpacker against a plain one

// TX04 unpacking as plainly as it can be written: one byte at a time, every
// byte checked against both ends of the destination and the end of the
// stream. Its result is what the unpacker must give on every stream.
int PlainUnpack(const Bytes& s, Bytes& out) {
    // The checks run in this order, so a stream too short for the magic reports no magic, and one
    // with the magic but no version byte reports another version.
    if (s.size() < 3 || s[0] != 'T' || s[1] != 'X' || s[2] != '0')
        return kTX04NoMagic;
    if (s.size() < 4 || s[3] != '4')
        return kTX04OtherVersion;
    if (s.size() < kTX04HeadSize)
        return kTX04Broken;
    // Row bytes and rows are signed 16-bit values; a negative one, an N larger than the
    // destination, or a destination under 2 bytes is broken.
    const int64_t rowBytes = static_cast<int16_t>(s[4] | s[5] << 8);
    const int64_t rows = static_cast<int16_t>(s[6] | s[7] << 8);
    const int64_t size = static_cast<int64_t>(out.size());
    if (rowBytes < 0 || rows < 0 || rowBytes * rows > size || size < 2)
        return kTX04Broken;
    const int64_t n = rowBytes * rows;
    out[0] = s[8];
    out[1] = s[9];
    size_t in = kTX04HeadSize;
    int64_t p = 2;
    auto next = [&](int64_t& v) {
        if (in >= s.size())
            return false;
        v = s[in++];
        return true;
    };
    // Every byte's source and target are checked against the whole destination, not against N, so
    // a copy may run into the slack, and a source at or after p reads whatever the destination
    // held.
    auto copy = [&](int64_t from, int64_t count) {
        for (int64_t i = 0; i < count; ++i, ++p) {
            if (from + i < 0 || from + i >= size || p >= size)
                return false;
            out[p] = out[from + i];
        }
        return true;
    };
    // A field short of all ones gives count = field + 2, which is 2 to 8 for the near form and 2
    // to 4 for the row forms; all ones reads the next byte as the count, 0 to 255.
    auto shortCount = [&](int64_t op, int64_t mask, int64_t& count) {
        if ((op & mask) != mask) {
            count = (op & mask) + 2;
            return true;
        }
        return next(count);
    };
    // Only p reaching N ends the loop, so bytes after the last operation are never read.
    while (p < n) {
        int64_t op, count, skipped;
        if (!next(op))
            return kTX04Broken;
        bool ok;
        if (op >= 0xE0) {
            ok = true;
            for (int64_t i = 0; ok && i <= (op & 0x1F); ++i, ++p) {
                int64_t b;
                ok = next(b) && p < size;
                if (ok)
                    out[p] = static_cast<uint8_t>(b);
            }
        } else if (op >= 0xC0) {
            // The far form reads and drops one byte before its count.
            ok = next(skipped) && next(count) && copy(p - (op & 0x1F) - 1, count);
        } else if (op >= 0x40) {
            const int64_t back = op >= 0x80 ? 2 * rowBytes : rowBytes;
            ok = shortCount(op, 3, count) && copy(p - back + ((op >> 2) & 0x0F) - 8, count);
        } else {
            ok = shortCount(op, 7, count) && copy(p - ((op >> 3) & 7) - 1, count);
        }
        if (!ok)
            return kTX04Broken;
    }
    // Success returns N even when the last copy wrote past it.
    return static_cast<int>(n);
}

// A random valid stream: every form, with and without a count byte, every
// distance, counts of 0 to 255 (mostly short, as in pictures), references
// wherever they stay inside the output (a count of 0 anywhere), the last
// operation running past N, sometimes bytes of anything after it.
Bytes RandomStream(std::mt19937& rng, int16_t rowBytes, int16_t rows) {
    // N is computed in 64 bits, because rowBytes x rows can exceed 16 bits.
    const int64_t n = int64_t{rowBytes} * rows;
    TTx04Stream s(rowBytes, rows, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
    auto pick = [&](int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); };
    // p mirrors the unpacker's write position, so references can be kept inside the output.
    int64_t p = 2;
    while (p < n) {
        // A quarter of the counts are 0 to 255 and the rest 2 to 8; within 512 bytes of the end,
        // half are raised to 200 to 255.
        int count = pick(4) == 0 ? pick(256) : 2 + pick(7);
        // Long copies near the end, where one may run furthest past N.
        if (n - p < 512 && pick(2) == 0)
            count = 200 + pick(56);
        const bool countByte = pick(4) == 0;
        const int form = pick(5);
        if (form == 0) {
            Bytes literal(static_cast<size_t>(1 + pick(32)));
            // Literal bytes are mostly 0 to 2, and a quarter of them are anything.
            for (uint8_t& b : literal)
                b = static_cast<uint8_t>(pick(4) == 0 ? rng() : pick(3));
            s.Literal(literal);
            p += static_cast<int64_t>(literal.size());
            continue;
        }
        if (form == 1 || form == 2) {
            const int distance = form == 1 ? 1 + pick(8) : 1 + pick(32);
            // A reference that would reach before byte 0 gets count 0; it copies nothing, so it is
            // never checked.
            if (distance > p)
                count = 0;
            if (form == 1)
                s.Near(distance, count, countByte);
            else
                s.Far(distance, count, static_cast<uint8_t>(rng()));
        } else {
            const int offset = pick(16) - 8;
            // Form 3 reaches one row back and form 4 two; if the start, offset included, falls
            // below 0, the count again becomes 0.
            if (p - (form - 2) * int64_t{rowBytes} + offset < 0)
                count = 0;
            if (form == 3)
                s.RowBack(offset, count, countByte);
            else
                s.TwoRowsBack(offset, count, countByte);
        }
        // p advances by the count even past N, which ends the loop.
        p += count;
    }
    // What follows the operations is never read: a record's stream may run
    // on, and the unpacker must not lean on the stream's end to stop.
    Bytes trail(static_cast<size_t>(pick(2) * pick(64)));
    // The trail is empty half the time and otherwise 0 to 63 random bytes.
    for (uint8_t& b : trail)
        b = static_cast<uint8_t>(rng());
    return s.Raw(trail).Bytes();
}

struct TBothResults {
    int fast, plain;
    Bytes fastOut, plainOut;
};

// Unpacks with both into destinations of `room` bytes that start alike and
// not zero, so that a byte written where none should be shows.
TBothResults UnpackBoth(const Bytes& stream, size_t room) {
    TBothResults r;
    r.fastOut.resize(room);
    // The pattern i * 7 + 3 is not zero and differs between neighbouring bytes, so a stray write,
    // or a read from output not yet written, shows against the reference.
    for (size_t i = 0; i < room; ++i)
        r.fastOut[i] = static_cast<uint8_t>(i * 7 + 3);
    r.plainOut = r.fastOut;
    r.fast = UnpackTX04Bounded(stream.data(), stream.size(), r.fastOut.data(), room);
    r.plain = PlainUnpack(stream, r.plainOut);
    return r;
}

TEST(Tx04Test, UnpacksEveryValidStreamAsThePlainUnpacking) {
    // Rows of fewer than 8 bytes (references may point ahead), rows short
    // enough for a row reference to overlap what it writes, picture rows.
    const struct {
        int16_t rowBytes, rows;
    } shapes[] = {{0, 5},  {1, 1},   {3, 1},   {4, 2},   {5, 60},  {7, 40},   {8, 40},
                  {9, 50}, {15, 30}, {16, 30}, {24, 30}, {33, 25}, {100, 12}, {2400, 4}};
    std::mt19937 rng(30);
    // Each shape takes 40 random streams; both unpackers must return N and leave identical
    // destinations, slack included.
    for (const auto& shape : shapes) {
        const int64_t n = int64_t{shape.rowBytes} * shape.rows;
        for (int i = 0; i < 40; ++i) {
            const Bytes stream = RandomStream(rng, shape.rowBytes, shape.rows);
            const TBothResults r = UnpackBoth(stream, static_cast<size_t>(n) + 1024);
            ASSERT_EQ(r.fast, n) << shape.rowBytes << "x" << shape.rows << " #" << i;
            ASSERT_EQ(r.plain, n) << shape.rowBytes << "x" << shape.rows << " #" << i;
            ASSERT_EQ(r.fastOut, r.plainOut) << shape.rowBytes << "x" << shape.rows << " #" << i;
        }
    }
}

TEST(Tx04Test, RefusesWhateverThePlainUnpackingRefuses) {
    // Valid streams cut short, with one byte changed, or given too little
    // room: the results agree, and so do the bytes whenever one is valid.
    std::mt19937 rng(31);
    const int16_t shapes[][2] = {{4, 9}, {9, 40}, {24, 30}, {2400, 3}};
    // Counts refusals over 4 shapes x 60 streams x 3 cases, 720 runs in all.
    int refused = 0;
    for (const auto& shape : shapes) {
        const size_t n = static_cast<size_t>(shape[0]) * static_cast<size_t>(shape[1]);
        for (int i = 0; i < 60; ++i) {
            const Bytes valid = RandomStream(rng, shape[0], shape[1]);
            // cut keeps 0 to size - 1 bytes, so it always loses at least the last byte, which may
            // or may not be needed.
            Bytes cut(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(rng() % valid.size()));
            Bytes changed = valid;
            // The changed byte lies at index 4 or later: in the head's size fields, its two output
            // bytes, or the operations.
            changed[4 + rng() % (changed.size() - 4)] = static_cast<uint8_t>(rng());
            // The third case keeps the stream valid but gives room of N plus 0 to 299, which a
            // last copy running past N may overflow.
            const std::pair<const Bytes*, size_t> cases[] = {
                {&cut, n + 1024}, {&changed, n + 1024}, {&valid, n + rng() % 300}};
            for (const auto& [stream, room] : cases) {
                const TBothResults r = UnpackBoth(*stream, room);
                ASSERT_EQ(r.fast, r.plain) << shape[0] << "x" << shape[1] << " #" << i;
                // Bytes are compared only for a valid result; after a refusal, only the result
                // must agree.
                if (r.fast != kTX04Broken) {
                    ASSERT_EQ(r.fastOut, r.plainOut) << shape[0] << "x" << shape[1] << " #" << i;
                }
                refused += r.fast == kTX04Broken;
            }
        }
    }
    // The damage must really reach the bounds, not only the bytes.
    EXPECT_GT(refused, 200);
}

TEST(Tx04Test, DifferenceStep) {
    struct Case {
        const char* what;
        int32_t width, bpp, stride;
        Bytes stored, restored;
    } cases[] = {
        {"24-bit",
         3,
         3,
         12,
         {0x10, 0x20, 0x30, 1, 2, 3, 1, 2, 3, 0xF1, 0xF2, 0xF3},
         {0x10, 0x20, 0x30, 0x11, 0x22, 0x33, 0x12, 0x24, 0x36, 0xF1, 0xF2, 0xF3}},
        {"16-bit wraps modulo 256",
         3,
         2,
         8,
         {0xFF, 0x01, 0x02, 0xFF, 0x01, 0x01, 9, 9},
         {0xFF, 0x01, 0x01, 0x00, 0x02, 0x01, 9, 9}},
        {"32-bit", 2, 4, 8, {1, 2, 3, 4, 1, 1, 1, 0xFF}, {1, 2, 3, 4, 2, 3, 4, 3}},
        {"one pixel stays", 1, 3, 4, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        // Each row is a copy of the stored bytes, so both rows must come out alike, each undone
        // from its own first pixel.
        Bytes rows = c.stored;
        rows.insert(rows.end(), c.stored.begin(), c.stored.end()); // two rows alike
        // Undoing adds each pixel's bytes to those of the pixel before it, already restored,
        // modulo 256; the first pixel and the fill after width x bpp bytes stay. In the 16-bit
        // case, 0xFF, 0x01 followed by 0x02, 0xFF gives 0x01, 0x00.
        UndoRowDifferences(rows.data(), c.width, 2, c.stride, c.bpp);
        Bytes expected = c.restored;
        expected.insert(expected.end(), c.restored.begin(), c.restored.end());
        EXPECT_EQ(rows, expected) << c.what;
        // The writer's differences are the inverse.
        EXPECT_EQ(RowDifferences(expected, c.width, 2, c.stride, c.bpp), Cat(c.stored, c.stored))
            << c.what;
    }
}

TEST(Tx04Test, DifferencesOfWideRowsAreUndone) {
    // Rows wide enough for whole blocks of pixels, with every length of
    // what is left after the blocks, and fill bytes that must stay.
    std::mt19937 rng(32);
    for (int32_t bpp : {2, 3, 4})
        for (int32_t width : {10, 11, 12, 15, 16, 17, 21, 33, 34, 35, 100, 801}) {
            // (width x bpp + 7) & ~3 leaves 4 to 7 fill bytes after each row's pixels; for 10
            // pixels of 3 bytes that is 36 - 30 = 6.
            const int32_t stride = (width * bpp + 3 + 4) & ~3, height = 3;
            Bytes restored(static_cast<size_t>(stride) * height);
            for (uint8_t& b : restored)
                b = static_cast<uint8_t>(rng());
            // Random rows are differenced by the writer's RowDifferences and then undone; they
            // must come back unchanged, fill included.
            Bytes rows = RowDifferences(restored, width, height, stride, bpp);
            UndoRowDifferences(rows.data(), width, height, stride, bpp);
            EXPECT_EQ(rows, restored) << bpp << " bytes a pixel, " << width << " wide";
        }
}

} // namespace
