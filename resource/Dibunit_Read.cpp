// The picture file reader: one "BM" bitmap, packed "BC" bitmap or JFIF JPEG
// record at the position of a stream. Every size a record announces is
// checked against the bytes the stream really has before anything is
// allocated; the stream's bound is the record's file or entry.
#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/RowStride.h"
#include "resource/Dibunit.h"
#include "resource/JpegDecoder.h"
#include "resource/Tx04.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint16_t kTypeBM = 0x4D42;
constexpr uint16_t kTypeBC = 0x4342;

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

bool TDIBUnit::LoadImage(THandle h, uint32_t size, bool close) {
    THandleStream in(h, close, size);
    return LoadFromStream(*in, size != 0);
}

int TDIBUnit::UnpackTX04(const uint8_t* stream, size_t streamSize, uint8_t* destination,
                         size_t destinationSize) {
    return UnpackTX04Bounded(stream, streamSize, destination, destinationSize);
}

bool TDIBUnit::LoadFromStream(TReadStream& in, bool jpeg) {
    // The record may use every byte from here to the stream's end.
    const int64_t start = in.Tell();
    const uint64_t available = static_cast<uint64_t>(in.Remaining());
    auto fail = [&](const char* why) {
        if (LogEnabled(TLogCategory::Picture))
            LogRefusal(TLogCategory::Picture, in,
                       (start > 0 ? "record at byte " + std::to_string(start) + ": " : "") + why);
        MakeEmpty();
        return false;
    };

    uint8_t fileHeader[kFileHeaderSize];
    if (available < kFileHeaderSize || !in.ReadExactly(fileHeader, kFileHeaderSize))
        return fail("shorter than a file header");

    // A JFIF JPEG: the marker sits right behind the start-of-image and APP0
    // markers. It runs to the stream's end; a form without a size has none.
    if (std::equal(fileHeader + 6, fileHeader + 10, "JFIF")) {
        in.Seek(start);
        if (!jpeg)
            return fail("a JPEG record read without its size");
        std::vector<uint8_t> data = in.ReadRest();
        if (!DecodeJpegInto(data.data(), data.size(), *this))
            return fail("the JPEG data cannot be decoded");
        return true;
    }

    uint8_t infoHeader[kInfoHeaderSize];
    TRecordHead r;
    if (available < kFileHeaderSize + kInfoHeaderSize ||
        !in.ReadExactly(infoHeader, kInfoHeaderSize) || !ParseHead(fileHeader, infoHeader, r))
        return fail("shorter than its headers");
    if (r.Type != kTypeBM && r.Type != kTypeBC)
        return fail("neither a \"BM\" nor a \"BC\" record");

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
        return fail("a bit count other than 8, 16, 24 and 32");
    }
    // Top-down pictures and absurd sizes do not occur in the game's data.
    if (b.biWidth < 0 || b.biHeight < 0 || b.biWidth > kMaxSide || b.biHeight > kMaxSide)
        return fail("top-down, or more than 16384 pixels a side");
    const auto stride = static_cast<int32_t>(RowStride(b.biWidth, b.biBitCount));
    const size_t pixelBytes = static_cast<size_t>(stride) * static_cast<size_t>(b.biHeight);
    if (pixelBytes > kMaxPixelBytes)
        return fail("more than 128 MiB of pixels");
    if (r.OffBits > available)
        return fail("the pixel offset lies past the end");
    // "BM" rows, or the "BC" stream up to the record's end, must be there.
    size_t streamBytes = 0;
    if (r.Type == kTypeBM) {
        if (pixelBytes > available - r.OffBits)
            return fail("the pixel rows run past the end");
    } else {
        if (r.Size < r.OffBits || r.Size > available)
            return fail("the record size lies before its pixels or past the end");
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
        if (tableBytes > 0 && (!in.Seek(start + static_cast<int64_t>(tableAt)) ||
                               !in.ReadExactly(Info.ColorTable, static_cast<size_t>(tableBytes))))
            return fail("the colour table cannot be read");
    }

    if (!in.Seek(start + r.OffBits))
        return fail("the pixel offset lies past the end");
    if (r.Type == kTypeBM) {
        AllocateBlock(pixelBytes + kFileSlack);
        if (!in.ReadExactly(Bits, pixelBytes))
            return fail("the pixel rows cannot be read");
        return true;
    }

    // "BC": the stream runs from the pixel offset to the record's end, which
    // is where the stream is left.
    std::vector<uint8_t> stream(streamBytes);
    if (!in.ReadExactly(stream.data(), streamBytes))
        return fail("the packed stream cannot be read");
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
        return fail("the packed stream is too short for the picture it announces");
    AllocateBlock(pixelBytes + kFileSlack);
    if (UnpackTX04(stream.data(), stream.size(), Bits, pixelBytes + kFileSlack) == kTX04Broken)
        return fail("the packed stream breaks the bounds of its picture");
    if (bytesPerPixel > 1)
        UndoRowDifferences(Bits, Width, Height, Stride, BytesPerPixel);
    return true;
}
