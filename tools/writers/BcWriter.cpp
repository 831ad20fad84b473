/*
 * Builds packed bitmap records: the bitmap headers, the colour table of an 8-bit picture, then a
 * TX04 stream. WriteBc makes that stream by packing the picture's rows, first turning deeper
 * pictures into row differences.
 */
#include "tools/writers/BcWriter.h"

#include "platform/ByteIO.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/Tx04Packer.h"

std::vector<uint8_t> WriteBcWithStream(const TPicture& p, const std::vector<uint8_t>& stream,
                                       uint32_t colorsUsed) {
    std::vector<uint8_t> table = BitmapColorTable(p, colorsUsed);
    // The header pair takes 54 bytes and the stream begins right after the colour table.
    const uint32_t offBits = 54 + static_cast<uint32_t>(table.size());
    const uint32_t size = offBits + static_cast<uint32_t>(stream.size());
    TByteWriter w;
    w.Bytes(BitmapHeaders(p, "BC", size, offBits, colorsUsed)).Bytes(table).Bytes(stream);
    return std::move(w.bytes());
}

std::vector<uint8_t> WriteBc(const TPicture& p, uint32_t colorsUsed) {
    // 8-bit pixels are packed as they are.
    std::vector<uint8_t> rows =
        p.Bits == 8 ? p.Pixels
                    : RowDifferences(p.Pixels, p.Width, p.Height, p.Stride(), p.BytesPerPixel());
    return WriteBcWithStream(
        p, PackTX04(rows, static_cast<int16_t>(p.Stride()), static_cast<int16_t>(p.Height)),
        colorsUsed);
}
