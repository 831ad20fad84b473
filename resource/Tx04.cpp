#include "resource/Tx04.h"

#include "platform/ByteIO.h"

namespace {

// Reads the stream one byte at a time, refusing to pass its end.
class TStreamCursor {
public:
    TStreamCursor(const uint8_t* data, size_t size, size_t pos)
        : data_(data), size_(size), pos_(pos) {}
    bool Next(uint8_t& out) {
        if (pos_ >= size_)
            return false;
        out = data_[pos_++];
        return true;
    }
    bool Take(size_t count, const uint8_t*& out) {
        if (count > size_ - pos_)
            return false;
        out = data_ + pos_;
        pos_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_;
};

} // namespace

int64_t TX04OutputSize(const uint8_t* stream, size_t streamSize) {
    TByteView head(stream, streamSize);
    int16_t rowBytes = 0, rowCount = 0;
    if (!head.Fits(0, kTX04HeadSize) || stream[0] != 'T' || stream[1] != 'X' || stream[2] != '0' ||
        stream[3] != '4' || !head.I16(4, rowBytes) || !head.I16(6, rowCount))
        return -1;
    if (rowBytes < 0 || rowCount < 0)
        return -1;
    return static_cast<int64_t>(rowBytes) * rowCount;
}

int UnpackTX04Bounded(const uint8_t* stream, size_t streamSize, uint8_t* destination,
                      size_t destinationSize) {
    if (streamSize < 3 || stream[0] != 'T' || stream[1] != 'X' || stream[2] != '0')
        return kTX04NoMagic;
    if (streamSize < 4 || stream[3] != '4')
        return kTX04OtherVersion;
    const int64_t n = TX04OutputSize(stream, streamSize);
    // The output must fit the destination; the first two bytes are written
    // whatever the size.
    if (n < 0 || static_cast<uint64_t>(n) > destinationSize || destinationSize < 2)
        return kTX04Broken;

    destination[0] = stream[8];
    destination[1] = stream[9];
    const int64_t end = n;
    const int64_t rowBytes = LoadLE16(stream + 4);
    const int64_t room = static_cast<int64_t>(destinationSize);
    TStreamCursor in(stream, streamSize, kTX04HeadSize);
    int64_t p = 2;

    // Copies `count` bytes from `from` to p, one byte at a time, so that a
    // source just behind p repeats what was just written. Both ends must lie
    // inside the destination; a count of 0 copies nothing from anywhere.
    auto copyFrom = [&](int64_t from, int64_t count) {
        if (count == 0)
            return true;
        if (from < 0 || count > room - p || count > room - from)
            return false;
        uint8_t* out = destination + p;
        const uint8_t* src = destination + from;
        for (int64_t i = 0; i < count; ++i)
            out[i] = src[i];
        p += count;
        return true;
    };
    // The count of the short forms: the low bits give it, unless they are
    // all set, and then a byte of its own does.
    auto countOf = [&](uint8_t op, uint8_t mask, int64_t& count) {
        if ((op & mask) != mask) {
            count = (op & mask) + 2;
            return true;
        }
        uint8_t c;
        if (!in.Next(c))
            return false;
        count = c;
        return true;
    };
    // A reference `rows` rows back with an offset of -8 to +7.
    auto copyRows = [&](uint8_t op, int64_t rows) {
        int64_t count;
        return countOf(op, 3, count) &&
               copyFrom(p - rows * rowBytes + ((op >> 2) & 0x0F) - 8, count);
    };

    while (p < end) {
        uint8_t op;
        if (!in.Next(op))
            return kTX04Broken;
        bool ok;
        if (op >= 0xE0) {
            const int64_t count = (op & 0x1F) + 1;
            const uint8_t* literal;
            ok = count <= room - p && in.Take(static_cast<size_t>(count), literal);
            if (ok) {
                for (int64_t i = 0; i < count; ++i)
                    destination[p + i] = literal[i];
                p += count;
            }
        } else if (op >= 0xC0) {
            // The second byte is read but plays no part in the distance.
            uint8_t ignored, count;
            ok = in.Next(ignored) && in.Next(count) && copyFrom(p - (op & 0x1F) - 1, count);
        } else if (op >= 0x80) {
            ok = copyRows(op, 2);
        } else if (op >= 0x40) {
            ok = copyRows(op, 1);
        } else {
            int64_t count;
            ok = countOf(op, 7, count) && copyFrom(p - ((op >> 3) & 7) - 1, count);
        }
        if (!ok)
            return kTX04Broken;
    }
    return static_cast<int>(n);
}

void UndoRowDifferences(uint8_t* rows, int32_t width, int32_t height, int32_t stride,
                        int32_t bytesPerPixel) {
    if (width < 2 || bytesPerPixel < 1)
        return;
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (size_t i = static_cast<size_t>(bytesPerPixel); i < pixelBytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - bytesPerPixel]);
    }
}
