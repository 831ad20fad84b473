/*
 * Lays out the header pair and colour table that both bitmap writers share, and writes whole "BM"
 * records with an optional gap before the pixels.
 */
#include "tools/writers/BmpWriter.h"

#include "platform/ByteIO.h"

std::vector<uint8_t> BitmapHeaders(const TPicture& p, const char type[2], uint32_t size,
                                   uint32_t offBits, uint32_t colorsUsed) {
    TByteWriter w;
    w.U8(static_cast<uint8_t>(type[0])).U8(static_cast<uint8_t>(type[1])).U32(size);
    // The picture's X and Y go into the 16-bit reserved fields.
    w.U16(static_cast<uint16_t>(p.X)).U16(static_cast<uint16_t>(p.Y)).U32(offBits);
    w.U32(40).U32(static_cast<uint32_t>(p.Width)).U32(static_cast<uint32_t>(p.Height));
    // One plane, the picture's depth and compression 0; the image size is stride times height.
    w.U16(1).U16(static_cast<uint16_t>(p.Bits)).U32(0);
    w.U32(static_cast<uint32_t>(p.Stride()) * static_cast<uint32_t>(p.Height));
    w.U32(2835).U32(2835).U32(p.Bits == 8 ? colorsUsed : 0).U32(0);
    return std::move(w.bytes());
}

std::vector<uint8_t> BitmapColorTable(const TPicture& p, uint32_t colorsUsed) {
    if (p.Bits != 8)
        return {};
    std::vector<uint8_t> table(p.Palette);
    // The palette is padded with zeros or cut to 256 entries (1024 bytes), then cut to the colours
    // used: 16 colours give 64 bytes.
    table.resize(1024, 0);
    table.resize(colorsUsed == 0 ? 1024 : colorsUsed * 4, 0);
    return table;
}

std::vector<uint8_t> WriteBmp(const TPicture& p, const TBmpOptions& options) {
    std::vector<uint8_t> table = BitmapColorTable(p, options.ColorsUsed);
    // bfOffBits points past the header pair, the colour table and the gap.
    const uint32_t offBits = 54 + static_cast<uint32_t>(table.size()) + options.Gap;
    const uint32_t size = offBits + static_cast<uint32_t>(p.Pixels.size());
    TByteWriter w;
    w.Bytes(BitmapHeaders(p, "BM", size, offBits, options.ColorsUsed));
    w.Bytes(table).Zeros(options.Gap).Bytes(p.Pixels);
    return std::move(w.bytes());
}
