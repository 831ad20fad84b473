// The picture file reader: one "BM" bitmap, packed "BC" bitmap or JFIF JPEG
// record at the current position of a handle. Every size a record announces
// is checked against the bytes that are really there before anything is
// allocated, and nothing is read past the record's file or entry.
#include "platform/ByteIO.h"
#include "platform/RowStride.h"
#include "resource/Dibunit.h"
#include "resource/JpegDecoder.h"
#include "resource/Tx04.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kJpegPiece = 32000;
constexpr uint16_t kTypeBM = 0x4D42;
constexpr uint16_t kTypeBC = 0x4342;

// Closes the handle on every way out when the caller asked for it.
class TCloseOnExit {
public:
    TCloseOnExit(THandle h, bool close) : h_(h), close_(close) {}
    ~TCloseOnExit() { Close(); }
    void Close() {
        if (close_)
            FileClose(h_);
        close_ = false;
    }

private:
    THandle h_;
    bool close_;
};

bool ReadExactly(THandle h, void* buffer, size_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        int piece = static_cast<int>(std::min<size_t>(count, 1 << 30));
        int got = FileRead(h, out, piece);
        if (got <= 0)
            return false;
        out += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

// Reads up to `count` bytes in pieces; the number read.
size_t ReadUpTo(THandle h, uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        int piece = static_cast<int>(std::min(count - done, kJpegPiece));
        int got = FileRead(h, out + done, piece);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

struct TRecordHead {
    uint16_t Type = 0;
    uint32_t Size = 0;
    int16_t X = 0;
    int16_t Y = 0;
    uint32_t OffBits = 0;
    TBitmapInfoHeader Info;
};

bool ParseHead(const uint8_t* fileHeader, const uint8_t* infoHeader, TRecordHead& r) {
    TByteView f(fileHeader, kFileHeaderSize);
    TByteView i(infoHeader, kInfoHeaderSize);
    TBitmapInfoHeader& b = r.Info;
    return f.U16(0, r.Type) && f.U32(2, r.Size) && f.I16(6, r.X) && f.I16(8, r.Y) &&
           f.U32(10, r.OffBits) && i.U32(0, b.biSize) && i.I32(4, b.biWidth) &&
           i.I32(8, b.biHeight) && i.U16(12, b.biPlanes) && i.U16(14, b.biBitCount) &&
           i.U32(16, b.biCompression) && i.U32(20, b.biSizeImage) && i.I32(24, b.biXPelsPerMeter) &&
           i.I32(28, b.biYPelsPerMeter) && i.U32(32, b.biClrUsed) && i.U32(36, b.biClrImportant);
}

} // namespace

bool TDIBUnit::LoadFromHandle(THandle h) {
    return LoadImage(h, 0, false);
}
bool TDIBUnit::LoadFromHandleSized(THandle h, uint32_t size) {
    return LoadImage(h, size, false);
}
bool TDIBUnit::LoadFromHandleAndClose(THandle h) {
    return LoadImage(h, 0, true);
}

int TDIBUnit::UnpackTX04(const uint8_t* stream, size_t streamSize, uint8_t* destination,
                         size_t destinationSize) {
    return UnpackTX04Bounded(stream, streamSize, destination, destinationSize);
}

bool TDIBUnit::LoadImage(THandle h, uint32_t size, bool close) {
    TCloseOnExit closer(h, close);
    auto fail = [this] {
        MakeEmpty();
        return false;
    };

    const int64_t start = FileSeek(h, 0, soFromCurrent);
    const int64_t fileSize = FileSize(h);
    if (start < 0 || fileSize < start)
        return fail();
    // The bytes the record may use: up to the end of the file, and of the
    // entry when the caller gives its size.
    uint64_t available = static_cast<uint64_t>(fileSize - start);
    if (size != 0)
        available = std::min<uint64_t>(available, size);

    uint8_t fileHeader[kFileHeaderSize];
    if (available < kFileHeaderSize || !ReadExactly(h, fileHeader, kFileHeaderSize))
        return fail();

    // A JFIF JPEG: the marker sits right behind the start-of-image and APP0
    // markers. Only the sized form knows how long it is.
    if (std::equal(fileHeader + 6, fileHeader + 10, "JFIF")) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size, available));
        std::vector<uint8_t> data(want);
        if (FileSeek(h, start, soFromBeginning) != start)
            return fail();
        data.resize(ReadUpTo(h, data.data(), want));
        closer.Close();
        return DecodeJpegInto(data.data(), data.size(), *this);
    }

    uint8_t infoHeader[kInfoHeaderSize];
    TRecordHead r;
    if (available < kFileHeaderSize + kInfoHeaderSize ||
        !ReadExactly(h, infoHeader, kInfoHeaderSize) || !ParseHead(fileHeader, infoHeader, r) ||
        (r.Type != kTypeBM && r.Type != kTypeBC))
        return fail();

    const TBitmapInfoHeader& b = r.Info;
    int32_t bytesPerPixel;
    switch (b.biBitCount) {
    case 8:
        bytesPerPixel = 1;
        break;
    case 16:
        bytesPerPixel = 2;
        break;
    case 24:
        bytesPerPixel = 3;
        break;
    case 32:
        bytesPerPixel = 4;
        break;
    default:
        return fail();
    }
    // Top-down pictures and absurd sizes do not occur in the game's data.
    if (b.biWidth < 0 || b.biHeight < 0 || b.biWidth > kMaxSide || b.biHeight > kMaxSide)
        return fail();
    const auto stride = static_cast<int32_t>(RowStride(b.biWidth, b.biBitCount));
    const size_t pixelBytes = static_cast<size_t>(stride) * static_cast<size_t>(b.biHeight);
    if (pixelBytes > kMaxPixelBytes || r.OffBits > available)
        return fail();
    // "BM" rows, or the "BC" stream up to the record's end, must be there.
    size_t streamBytes = 0;
    if (r.Type == kTypeBM) {
        if (pixelBytes > available - r.OffBits)
            return fail();
    } else {
        if (r.Size < r.OffBits || r.Size > available)
            return fail();
        streamBytes = r.Size - r.OffBits;
    }

    MakeEmpty();
    Info.Header = b;
    Width = b.biWidth;
    Height = b.biHeight;
    BytesPerPixel = bytesPerPixel;
    Stride = stride;
    if (bytesPerPixel >= 3) {
        X = r.X;
        Y = r.Y;
    }
    if (bytesPerPixel == 4) {
        AlphaBytes = 1;
        HasAlpha = true;
        SetAlphaMasks();
    }

    if (bytesPerPixel == 1) {
        // The colour table: biClrUsed entries, all 256 when it is 0; what
        // lies outside the record stays black.
        const uint64_t tableAt = kFileHeaderSize + static_cast<uint64_t>(b.biSize);
        uint64_t tableBytes = b.biClrUsed == 0 ? 1024 : std::min<uint64_t>(b.biClrUsed, 256) * 4;
        tableBytes = tableAt >= available ? 0 : std::min(tableBytes, available - tableAt);
        if (tableBytes > 0 &&
            (FileSeek(h, start + static_cast<int64_t>(tableAt), soFromBeginning) < 0 ||
             !ReadExactly(h, Info.ColorTable, static_cast<size_t>(tableBytes))))
            return fail();
    }

    if (FileSeek(h, start + r.OffBits, soFromBeginning) < 0)
        return fail();
    if (r.Type == kTypeBM) {
        AllocateBlock(pixelBytes + kFileSlack);
        if (!ReadExactly(h, Bits, pixelBytes))
            return fail();
        return true;
    }

    // "BC": the stream runs from the pixel offset to the record's end, which
    // is where the handle is left.
    std::vector<uint8_t> stream(streamBytes);
    if (!ReadExactly(h, stream.data(), streamBytes))
        return fail();
    // No operation of two bytes makes more than 255: a stream too short for
    // the output it announces, or for the picture's rows, is refused before
    // its block is allocated. Otherwise a record of a few bytes claiming a
    // huge picture (with a stream of another version, or announcing little)
    // would take the whole block, and a bank of such records all memory.
    const int64_t announced = TX04OutputSize(stream.data(), stream.size());
    const int64_t opBytes = std::max<int64_t>(0, static_cast<int64_t>(streamBytes) -
                                                     static_cast<int64_t>(kTX04HeadSize));
    const int64_t rowBytes = static_cast<int64_t>(pixelBytes);
    if (announced > rowBytes || (announced > 2 && announced - 2 > 128 * opBytes) ||
        (rowBytes > 2 && rowBytes - 2 > 128 * opBytes + 255))
        return fail();
    AllocateBlock(pixelBytes + kFileSlack);
    if (UnpackTX04(stream.data(), stream.size(), Bits, pixelBytes + kFileSlack) == kTX04Broken)
        return fail();
    if (bytesPerPixel > 1)
        UndoRowDifferences(Bits, Width, Height, Stride, BytesPerPixel);
    return true;
}
