/*
 * Encodes TX04 streams. TTx04Stream appends one operation at a time to a byte buffer after the
 * head. PackTX04 drives it, looking at each position for the reference that saves the most bytes
 * and otherwise gathering literal bytes. RowDifferences is a separate pass that turns bitmap rows
 * into per-byte differences from the pixel to the left.
 */
#include "tools/writers/Tx04Packer.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <stdexcept>

TTx04Stream::TTx04Stream(int16_t rowBytes, int16_t rowCount, uint8_t first0, uint8_t first1,
                         char version) {
    TByteWriter w;
    w.Str("TX0").U8(static_cast<uint8_t>(version));
    w.U16(static_cast<uint16_t>(rowBytes)).U16(static_cast<uint16_t>(rowCount));
    w.U8(first0).U8(first1);
    bytes_ = std::move(w.bytes());
}

TTx04Stream& TTx04Stream::Literal(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > 32)
        throw std::invalid_argument("TX04 literal of 1 to 32 bytes");
    // The low five bits hold the count minus one, so 32 bytes give 0xFF.
    bytes_.push_back(static_cast<uint8_t>(0xE0 | (bytes.size() - 1)));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

TTx04Stream& TTx04Stream::Near(int distance, int count, bool countByte) {
    if (distance < 1 || distance > 8 || count < 0 || count > 255)
        throw std::invalid_argument("TX04 near reference");
    // Distance minus one goes into bits 3-5. For example, distance 3 with count 5 gives 0x10 | 3 =
    // 0x13.
    const uint8_t base = static_cast<uint8_t>((distance - 1) << 3);
    if (!countByte && count >= 2 && count <= 8) {
        bytes_.push_back(static_cast<uint8_t>(base | (count - 2)));
    } else {
        // Low bits of 7 mean a count byte follows, which is how counts 0, 1 and 9 to 255 are
        // written.
        bytes_.push_back(static_cast<uint8_t>(base | 7));
        bytes_.push_back(static_cast<uint8_t>(count));
    }
    return *this;
}

TTx04Stream& TTx04Stream::Far(int distance, int count, uint8_t ignored) {
    if (distance < 1 || distance > 32 || count < 0 || count > 255)
        throw std::invalid_argument("TX04 far reference");
    bytes_.push_back(static_cast<uint8_t>(0xC0 | (distance - 1)));
    bytes_.push_back(ignored);
    bytes_.push_back(static_cast<uint8_t>(count));
    return *this;
}

TTx04Stream& TTx04Stream::Rows(uint8_t base, int offset, int count, bool countByte) {
    if (offset < -8 || offset > 7 || count < 0 || count > 255)
        throw std::invalid_argument("TX04 row reference");
    // The offset, raised by 8 to 0..15, goes into bits 2-5. RowBack with offset -1 and count 3
    // gives 0x40 | 0x1C | 1 = 0x5D.
    const uint8_t op = static_cast<uint8_t>(base | ((offset + 8) << 2));
    if (!countByte && count >= 2 && count <= 4) {
        bytes_.push_back(static_cast<uint8_t>(op | (count - 2)));
    } else {
        bytes_.push_back(static_cast<uint8_t>(op | 3));
        bytes_.push_back(static_cast<uint8_t>(count));
    }
    return *this;
}

TTx04Stream& TTx04Stream::RowBack(int offset, int count, bool countByte) {
    return Rows(0x40, offset, count, countByte);
}

TTx04Stream& TTx04Stream::TwoRowsBack(int offset, int count, bool countByte) {
    return Rows(0x80, offset, count, countByte);
}

TTx04Stream& TTx04Stream::Raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

namespace {

enum class TForm { Near, Far, RowBack, TwoRowsBack };

struct TMatch {
    TForm Form = TForm::Near;
    int Param = 0; // distance, or row offset
    size_t Length = 0;
    size_t Cost = 0; // bytes of the operation
};

} // namespace

std::vector<uint8_t> PackTX04(const std::vector<uint8_t>& data, int16_t rowBytes,
                              int16_t rowCount) {
    // The first two bytes travel in the head, so packing starts at position 2.
    const size_t n = static_cast<size_t>(rowBytes) * static_cast<size_t>(rowCount);
    if (n != data.size() || n < 2)
        throw std::invalid_argument("TX04 data of row bytes x row count, at least 2 bytes");
    TTx04Stream s(rowBytes, rowCount, data[0], data[1]);
    const size_t r = static_cast<size_t>(rowBytes);

    // from + len may run past p, so a match can overlap the bytes it is producing, as a run does.
    // Length is capped at 255 and at the end of data.
    auto matchAt = [&](size_t p, size_t from) {
        size_t len = 0;
        const size_t most = std::min<size_t>(255, n - p);
        while (len < most && data[from + len] == data[p + len])
            ++len;
        return len;
    };

    std::vector<uint8_t> pending;
    auto flush = [&] {
        if (!pending.empty())
            s.Literal(pending);
        pending.clear();
    };

    size_t p = 2;
    while (p < n) {
        TMatch best;
        auto consider = [&](TForm form, int param, size_t from, size_t shortMax) {
            if (from >= p)
                return;
            const size_t len = matchAt(p, from);
            if (len < 2)
                return;
            // Far always costs 3 bytes. The other forms cost 1 byte while the count fits the
            // opcode, and 2 with a count byte.
            const size_t cost = form == TForm::Far ? 3 : (len <= shortMax ? 1 : 2);
            auto gain = [](size_t length, size_t c) {
                return static_cast<int64_t>(length) - static_cast<int64_t>(c);
            };
            // The largest length minus cost wins. On a tie the first match found stays, with Near
            // before Far before the row forms.
            if (best.Length == 0 || gain(len, cost) > gain(best.Length, best.Cost))
                best = {form, param, len, cost};
        };
        // Near covers distances 1 to 8, and Far only 9 to 32, where Near cannot reach.
        for (int d = 1; d <= 8; ++d)
            if (static_cast<size_t>(d) <= p)
                consider(TForm::Near, d, p - d, 8);
        for (int d = 9; d <= 32; ++d)
            if (static_cast<size_t>(d) <= p)
                consider(TForm::Far, d, p - d, 0);
        for (int off = -8; off <= 7; ++off) {
            // These checks keep the source inside the bytes already written.
            if (p + off >= r && p + off - r < p)
                consider(TForm::RowBack, off, p + off - r, 4);
            if (p + off >= 2 * r && p + off - 2 * r < p)
                consider(TForm::TwoRowsBack, off, p + off - 2 * r, 4);
        }
        // A reference that saves nothing, such as a 3-byte Far of length 3, is not used. The byte
        // joins the literal run instead, which is flushed at the 32-byte limit of one Literal.
        if (best.Length <= best.Cost) {
            pending.push_back(data[p++]);
            if (pending.size() == 32)
                flush();
            continue;
        }
        // Pending literals must go out before the reference so the stream keeps the data in order.
        flush();
        const int count = static_cast<int>(best.Length);
        switch (best.Form) {
        case TForm::Near:
            s.Near(best.Param, count);
            break;
        case TForm::Far:
            s.Far(best.Param, count);
            break;
        case TForm::RowBack:
            s.RowBack(best.Param, count);
            break;
        case TForm::TwoRowsBack:
            s.TwoRowsBack(best.Param, count);
            break;
        }
        p += best.Length;
    }
    flush();
    return s.Bytes();
}

std::vector<uint8_t> RowDifferences(const std::vector<uint8_t>& rows, int32_t width, int32_t height,
                                    int32_t stride, int32_t bytesPerPixel) {
    // The copy keeps the first pixel and the fill bytes past width * bytesPerPixel unchanged.
    std::vector<uint8_t> out(rows);
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        const uint8_t* src = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        // Each difference is taken from the original row, not the one being changed. With 3 bytes
        // per pixel, 10 20 30 15 20 35 becomes 10 20 30 05 00 05, wrapping modulo 256.
        for (size_t i = static_cast<size_t>(bytesPerPixel); i < pixelBytes; ++i)
            row[i] = static_cast<uint8_t>(src[i] - src[i - bytesPerPixel]);
    }
    return out;
}
