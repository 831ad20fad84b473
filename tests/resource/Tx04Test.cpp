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
    int64_t n = TX04OutputSize(stream.data(), stream.size());
    Bytes block(room ? room : static_cast<size_t>(std::max<int64_t>(n, 0)) + 1024, 0xEE);
    int r = TDIBUnit::UnpackTX04(stream.data(), stream.size(), block.data(), block.size());
    if (r > 0)
        block.resize(static_cast<size_t>(r));
    return {r, block};
}

Bytes Head(int16_t rowBytes, int16_t rows, uint8_t a, uint8_t b) {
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
    auto start = [&] {
        return TTx04Stream(4, 3, 0x11, 0x22).Literal({0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    };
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
    Bytes block(8 + 1024, 0);
    EXPECT_EQ(TDIBUnit::UnpackTX04(stream.data(), stream.size(), block.data(), block.size()), 8);
    EXPECT_EQ(block[256], 8);
    EXPECT_EQ(block[257], 0);
}

TEST(Tx04Test, MagicAndVersion) {
    Bytes other = TTx04Stream(4, 2, 1, 2, '5').Raw({0x05}).Bytes();
    Bytes block(16, 0xEE);
    EXPECT_EQ(TDIBUnit::UnpackTX04(other.data(), other.size(), block.data(), block.size()), 0);
    EXPECT_EQ(block, Bytes(16, 0xEE));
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
    for (const Case& c : cases) {
        Unpacked u = Unpack(c.stream, c.room ? c.room : 8 + 1024);
        EXPECT_EQ(u.result, kTX04Broken) << c.what;
    }
}

TEST(Tx04Test, EmptyOutputWritesOnlyTheFirstTwoBytes) {
    Bytes stream = Head(0, 5, 0xAA, 0xBB);
    Bytes block(4, 0);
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
    EXPECT_LT(stream.size(), data.size());
    Unpacked u = Unpack(stream);
    ASSERT_EQ(u.result, rowBytes * rows);
    EXPECT_EQ(u.out, data);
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
        Bytes rows = c.stored;
        rows.insert(rows.end(), c.stored.begin(), c.stored.end()); // two rows alike
        UndoRowDifferences(rows.data(), c.width, 2, c.stride, c.bpp);
        Bytes expected = c.restored;
        expected.insert(expected.end(), c.restored.begin(), c.restored.end());
        EXPECT_EQ(rows, expected) << c.what;
        // The writer's differences are the inverse.
        EXPECT_EQ(RowDifferences(expected, c.width, 2, c.stride, c.bpp), Cat(c.stored, c.stored))
            << c.what;
    }
}

} // namespace
