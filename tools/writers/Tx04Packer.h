// Writes TX04 streams, the program's own packing: by hand, one operation of
// a chosen form after another (so a test shows what each form does), or by
// packing a whole block with every form the packing has.
#pragma once

#include <cstdint>
#include <vector>

class TTx04Stream {
public:
    // The head: magic "TX0", the version digit, row bytes, row count and the
    // first two output bytes.
    TTx04Stream(int16_t rowBytes, int16_t rowCount, uint8_t first0, uint8_t first1,
                char version = '4');

    // 0xE0-0xFF: 1 to 32 literal bytes.
    TTx04Stream& Literal(const std::vector<uint8_t>& bytes);
    // 0x00-0x3F: distance 1 to 8; the count goes into the low bits when it is
    // 2 to 8, else (or when asked) into a count byte.
    TTx04Stream& Near(int distance, int count, bool countByte = false);
    // 0xC0-0xDF: distance 1 to 32, a byte the reader skips, a count byte.
    TTx04Stream& Far(int distance, int count, uint8_t ignored = 0);
    // 0x40-0x7F and 0x80-0xBF: one or two rows back, offset -8 to +7; the
    // count goes into the low bits when it is 2 to 4, else into a count byte.
    TTx04Stream& RowBack(int offset, int count, bool countByte = false);
    TTx04Stream& TwoRowsBack(int offset, int count, bool countByte = false);
    // Any bytes, for damaged streams.
    TTx04Stream& Raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    TTx04Stream& Rows(uint8_t base, int offset, int count, bool countByte);
    std::vector<uint8_t> bytes_;
};

// Packs `data` (row bytes × row count bytes) into a TX04 stream, choosing
// for every position the longest reference any form offers, else literals.
std::vector<uint8_t> PackTX04(const std::vector<uint8_t>& data, int16_t rowBytes, int16_t rowCount);

// The horizontal differences of the packed bitmaps of more than 8 bits:
// within each row every byte but those of the first pixel becomes its value
// minus the same byte of the pixel to its left; fill bytes stay.
std::vector<uint8_t> RowDifferences(const std::vector<uint8_t>& rows, int32_t width, int32_t height,
                                    int32_t stride, int32_t bytesPerPixel);
