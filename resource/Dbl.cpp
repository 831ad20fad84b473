/*
 * Reads a "DB0" picture library from a stream in one pass: a 16-byte header, a directory of count
 * plus one entries (16 bytes each for version 0, 32 otherwise), then the data block up to the
 * closing entry's offset. Each cel's entry is decoded, its info header read from inside the data
 * block, and its colour table and rows checked against the block. The getters hand out pointers
 * into the stored block only for cels that passed those checks. The library's fields change only
 * when the whole load succeeds.
 */
#include "resource/Dbl.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/RowStride.h"

#include <cstring>

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Pixels start after the file header, a 40-byte info header and a full 256-entry colour table:
// 1078 bytes into each cel.
constexpr size_t kPixelsAt = kFileHeader + kInfoHeader + 1024;

// The && chain stops at the first field the view cannot supply, leaving the fields before it
// already set.
bool ReadInfoHeader(const TByteView& v, size_t off, TBitmapInfoHeader& h) {
    return v.U32(off, h.biSize) && v.I32(off + 4, h.biWidth) && v.I32(off + 8, h.biHeight) &&
           v.U16(off + 12, h.biPlanes) && v.U16(off + 14, h.biBitCount) &&
           v.U32(off + 16, h.biCompression) && v.U32(off + 20, h.biSizeImage) &&
           v.I32(off + 24, h.biXPelsPerMeter) && v.I32(off + 28, h.biYPelsPerMeter) &&
           v.U32(off + 32, h.biClrUsed) && v.U32(off + 36, h.biClrImportant);
}

} // namespace

TDBL::TDBL() = default;
TDBL::~TDBL() = default;

bool TDBL::LoadFromHandle(THandle h) {
    THandleStream in(h, false);
    return LoadFromStream(*in);
}

bool TDBL::LoadFromStream(TReadStream& in) {
    auto refuse = [&](const char* why) {
        LogRefusal(TLogCategory::Bundle, in, why);
        return false;
    };
    uint8_t header[16];
    if (!in.ReadExactly(header, 16) || std::memcmp(header, "DB0", 3) != 0)
        return refuse("no \"DB0\" picture library");
    // Byte 3 is an ASCII digit: '2' gives 2, and any version other than 0 uses 32-byte entries.
    const int32_t version = header[3] - 0x30;
    const auto count = static_cast<int32_t>(LoadLE32(header + 8));
    // The directory block holds 4096 slots: a larger count cannot be real.
    if (count < 0 || count > kMaxCels)
        return refuse("the picture library's cel count is outside 0..4095");
    const size_t entrySize = version != 0 ? 32 : 16;
    // The extra entry is the closing one; for example count 10 at version 2 gives 11 × 32 = 352
    // bytes.
    const size_t dirBytes = (static_cast<size_t>(count) + 1) * entrySize;
    std::vector<uint8_t> dir(dirBytes);
    if (!in.ReadExactly(dir.data(), dirBytes))
        return refuse("the picture library's directory runs past the end");
    const size_t headerBytes = 16 + dirBytes;

    // The closing entry's offset marks the end of the data; what is read
    // starts right after the directory.
    const int32_t end = static_cast<int32_t>(LoadLE32(dir.data() + count * entrySize + 12));
    // The end must lie at or past the directory, and the bytes between must still be in the
    // stream: headerBytes 368 and end 1368 read 1000 bytes.
    if (end < static_cast<int32_t>(headerBytes) ||
        static_cast<int64_t>(end - headerBytes) > in.Remaining())
        return refuse("the picture library's data runs past the end");
    std::vector<uint8_t> data(end - headerBytes);
    if (!in.ReadExactly(data.data(), data.size()))
        return refuse("the picture library's data cannot be read");

    std::vector<TCel> cels(count);
    TByteView bytes(data);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = dir.data() + i * entrySize;
        TCel& c = cels[i];
        c.Entry.Dx = static_cast<int16_t>(LoadLE16(e));
        c.Entry.Dy = static_cast<int16_t>(LoadLE16(e + 2));
        c.Entry.Present = static_cast<int16_t>(LoadLE16(e + 4));
        c.Entry.Flags = LoadLE16(e + 10);
        // Directory offsets count from the library's start; subtracting headerBytes makes them
        // offsets into the data block. A negative result points into the header, so the cel keeps
        // HeaderOk false.
        int64_t off = static_cast<int64_t>(static_cast<int32_t>(LoadLE32(e + 12))) -
                      static_cast<int64_t>(headerBytes);
        c.Entry.DataOffset = static_cast<int32_t>(off);
        if (off < 0 || !ReadInfoHeader(bytes, static_cast<size_t>(off) + kFileHeader, c.Header))
            continue;
        c.HeaderOk = true;
        const TBitmapInfoHeader& bh = c.Header;
        // A cel that fails here keeps its header (HeaderOk) but never gets PixelsOk, so GetBits
        // and GetPalette return null for it.
        if (!c.Entry.Present || bh.biWidth <= 0 || bh.biHeight <= 0 || bh.biWidth > 0x8000 ||
            bh.biHeight > 0x8000 || (bh.biBitCount != 8 && bh.biBitCount != 32) ||
            bh.biSize > 0x10000)
            continue;
        const auto stride = static_cast<size_t>(RowStride(bh.biWidth, bh.biBitCount));
        c.PaletteOffset = static_cast<size_t>(off) + kFileHeader + bh.biSize;
        c.BitsOffset = static_cast<size_t>(off) + kPixelsAt;
        // The 1024-byte colour table and stride × height bytes of rows must both lie inside the
        // data block.
        if (bytes.Fits(c.PaletteOffset, 1024) &&
            bytes.Fits(c.BitsOffset, stride * static_cast<size_t>(bh.biHeight)))
            c.PixelsOk = true;
    }

    // Assigned only after every refusal point, so a refused load leaves an earlier library in
    // place.
    Version = version;
    Count = count;
    data_ = std::move(data);
    cels_ = std::move(cels);
    Empty = false;
    return true;
}

// Valid rejects an empty library and any index outside 0..Count-1.
const TDBLEntry* TDBL::GetEntry(int32_t n) const {
    return Valid(n) ? &cels_[n].Entry : nullptr;
}

const TBitmapInfoHeader* TDBL::GetBitmapInfo(int32_t n) const {
    return Valid(n) && cels_[n].HeaderOk ? &cels_[n].Header : nullptr;
}

const uint8_t* TDBL::GetBits(int32_t n) const {
    return Valid(n) && cels_[n].PixelsOk ? data_.data() + cels_[n].BitsOffset : nullptr;
}

const uint8_t* TDBL::GetPalette(int32_t n) const {
    return Valid(n) && cels_[n].PixelsOk ? data_.data() + cels_[n].PaletteOffset : nullptr;
}
