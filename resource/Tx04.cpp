// TX04 unpacking in two loops. While the stream holds the longest operation
// and the output has room for the longest copy short of N, whole operations
// run in 8- and 16-byte moves with their forms read from a table, and the
// only bound left to check is the start of the output. The last operations
// (and every operation of rows too short for that loop) run one byte at a
// time with every bound checked. Both give the same bytes and refuse the
// same streams.
#include "resource/Tx04.h"

#include "platform/ByteIO.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// ---- Operations in whole moves

// What an operation's first byte tells: its length in the stream, where its
// count comes from and where it copies from.
struct TOpForm {
    uint8_t Size;      // stream bytes, the op byte and any literal bytes included
    uint8_t CountAt;   // offset of its count byte from the op byte, 0 for none
    uint8_t CountMask; // 0xFF with a count byte, else 0
    uint8_t Count;     // the count when it has no count byte
    uint8_t Literal;   // copies the bytes that follow it
    uint8_t Rows;      // rows back, 0 to 2
    int8_t Distance;   // bytes back besides the rows; 0 for a literal
    uint8_t Unused;    // eight bytes make a form one scaled load away
};
static_assert(sizeof(TOpForm) == 8);

constexpr std::array<TOpForm, 256> MakeOpForms() {
    std::array<TOpForm, 256> forms{};
    for (int op = 0; op < 256; ++op) {
        TOpForm& f = forms[op];
        auto countFrom = [&f](int low, int mask) {
            if (low == mask) {
                f.Size = 2;
                f.CountAt = 1;
                f.CountMask = 0xFF;
            } else {
                f.Size = 1;
                f.Count = static_cast<uint8_t>(low + 2);
            }
        };
        if (op >= 0xE0) {
            f.Count = static_cast<uint8_t>((op & 0x1F) + 1);
            f.Size = static_cast<uint8_t>(1 + f.Count);
            f.Literal = 1;
        } else if (op >= 0xC0) {
            f.Size = 3;
            f.CountAt = 2;
            f.CountMask = 0xFF;
            f.Distance = static_cast<int8_t>((op & 0x1F) + 1);
        } else if (op >= 0x40) {
            countFrom(op & 3, 3);
            f.Rows = op >= 0x80 ? 2 : 1;
            f.Distance = static_cast<int8_t>(8 - ((op >> 2) & 0x0F));
        } else {
            countFrom(op & 7, 7);
            f.Distance = static_cast<int8_t>(((op >> 3) & 7) + 1);
        }
    }
    return forms;
}
constexpr std::array<TOpForm, 256> kOpForms = MakeOpForms();

// A copy from a distance d of 1 to 15 overlaps the bytes it writes and
// repeats its first d bytes. Its first 8 bytes are made from one load: the d
// source bytes, masked, times a multiplier that puts a copy every d bytes;
// the next 8 come from a distance that is a multiple of d and at least 8.
// Past 16, the first 16 bytes are stored again every multiple of d that
// fits in 16 (loads of bytes stored a moment before, which the processor
// cannot forward from two stores, would stall every move). Index 0 stands
// for every copy that does not overlap: no mask, no repeat, plain moves.
struct TRepeat {
    uint64_t Mask;
    uint64_t Spread;
    uint8_t Back8;  // the multiple of d of at least 8, less d
    uint8_t Period; // the multiple of d of at most 16; 0 for plain moves
};

constexpr std::array<TRepeat, 16> MakeRepeats() {
    std::array<TRepeat, 16> r{};
    r[0] = {~uint64_t{0}, 1, 0, 0};
    for (int d = 1; d < 16; ++d) {
        TRepeat& t = r[d];
        t.Mask = d < 8 ? (uint64_t{1} << (8 * d)) - 1 : ~uint64_t{0};
        t.Spread = 0;
        for (int at = 0; at < 8; at += d)
            t.Spread |= uint64_t{1} << (8 * at);
        t.Back8 = static_cast<uint8_t>((8 + d - 1) / d * d - d);
        t.Period = static_cast<uint8_t>(16 / d * d);
    }
    return r;
}
constexpr std::array<TRepeat, 16> kRepeats = MakeRepeats();

inline uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void Store8(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}
inline void Move8(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 8);
}
struct TBytes16 {
    uint8_t b[16];
};
inline TBytes16 Load16(const uint8_t* p) {
    TBytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}
inline void Store16(uint8_t* p, const TBytes16& v) {
    std::memcpy(p, &v, 16);
}

// Bytes an operation may write, or read from the stream, at most: a count
// of 255 and 15 more of its last 16-byte move; a literal of 32 after its op.
constexpr size_t kMostWritten = 255 + 15;
constexpr size_t kMostRead = 1 + 32;
// Rows shorter than this let a row reference read at or past the byte it
// writes, where the bytes are not the stream's yet; such (tiny) pictures take
// the careful loop only.
constexpr int64_t kFastMinRowBytes = 8;

// Copies `count` bytes to `to` from `from` (`repeat` from the table above)
// in whole moves. It writes up to 16 bytes more than asked: the caller
// leaves room for them, and later operations write over them before any
// reads them, since every reference reads only bytes before its own start.
inline void CopyWide(uint8_t* to, const uint8_t* from, size_t count, const TRepeat& repeat) {
    Store8(to, (Load8(from) & repeat.Mask) * repeat.Spread);
    Move8(to + 8, from + 8 - repeat.Back8);
    if (count <= 16)
        return;
    if (repeat.Period != 0) {
        const TBytes16 pattern = Load16(to);
        for (size_t i = repeat.Period; i < count; i += repeat.Period)
            Store16(to + i, pattern);
    } else {
        for (size_t i = 16; i < count; i += 16)
            Store16(to + i, Load16(from + i));
    }
}

// ---- The two loops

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

// The state of one unpacking: where it reads and where it writes.
struct TTx04Unpack {
    const uint8_t* Stream;
    size_t StreamSize;
    size_t In; // stream position
    uint8_t* Out;
    int64_t Room; // destination bytes
    int64_t End;  // N
    int64_t RowBytes;
    int64_t P; // output position

    bool FastOps();
    bool CarefulOps();
};

// Runs whole operations while every one of them fits: the stream holds the
// longest operation, and the output the longest copy with its spill, short
// of N. Inside, only a reference before the start of the output is checked.
bool TTx04Unpack::FastOps() {
    if constexpr (std::endian::native != std::endian::little)
        return true; // the repeat multipliers take the bytes in that order
    if (RowBytes < kFastMinRowBytes || End < static_cast<int64_t>(kMostWritten) ||
        StreamSize < kMostRead)
        return true;
    const int64_t lastP = End - static_cast<int64_t>(kMostWritten);
    const int64_t rowBytes = RowBytes;
    uint8_t* const out = Out;
    const uint8_t* in = Stream + In;
    const uint8_t* const lastIn = Stream + StreamSize - kMostRead;
    int64_t p = P;
    bool ok = true;
    while (p <= lastP && in <= lastIn) {
        const TOpForm& f = kOpForms[in[0]];
        const size_t count = (in[f.CountAt] & f.CountMask) | f.Count;
        const int64_t distance = f.Distance + f.Rows * rowBytes;
        if (distance > p) [[unlikely]] {
            // A count of 0 copies nothing from anywhere.
            if (count != 0) {
                ok = false;
                break;
            }
            in += f.Size;
            continue;
        }
        // Chosen by masks rather than branches, which the mix of forms in
        // a photograph would mostly mispredict.
        const uintptr_t literal = 0 - static_cast<uintptr_t>(f.Literal);
        const uintptr_t from = (reinterpret_cast<uintptr_t>(in + 1) & literal) |
                               (reinterpret_cast<uintptr_t>(out + (p - distance)) & ~literal);
        const size_t near = static_cast<size_t>(distance) & (0 - size_t{distance < 16});
        in += f.Size;
        CopyWide(out + p, reinterpret_cast<const uint8_t*>(from), count, kRepeats[near]);
        p += static_cast<int64_t>(count);
    }
    In = static_cast<size_t>(in - Stream);
    P = p;
    return ok;
}

// Runs the operations left, one byte at a time, checking every copy against
// the room the destination really has, the start of the output and the end
// of the stream. Ends at N.
bool TTx04Unpack::CarefulOps() {
    TStreamCursor in(Stream, StreamSize, In);
    int64_t& p = P;

    // Copies `count` bytes from `from` to p, one byte at a time, so that a
    // source just behind p repeats what was just written. Both ends must lie
    // inside the destination; a count of 0 copies nothing from anywhere.
    auto copyFrom = [&](int64_t from, int64_t count) {
        if (count == 0)
            return true;
        if (from < 0 || count > Room - p || count > Room - from)
            return false;
        uint8_t* out = Out + p;
        const uint8_t* src = Out + from;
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
               copyFrom(p - rows * RowBytes + ((op >> 2) & 0x0F) - 8, count);
    };

    while (p < End) {
        uint8_t op;
        if (!in.Next(op))
            return false;
        bool ok;
        if (op >= 0xE0) {
            const int64_t count = (op & 0x1F) + 1;
            const uint8_t* literal;
            ok = count <= Room - p && in.Take(static_cast<size_t>(count), literal);
            if (ok) {
                for (int64_t i = 0; i < count; ++i)
                    Out[p + i] = literal[i];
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
            return false;
    }
    return true;
}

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
    TTx04Unpack u{stream,
                  streamSize,
                  kTX04HeadSize,
                  destination,
                  static_cast<int64_t>(destinationSize),
                  n,
                  LoadLE16(stream + 4),
                  2};
    if (!u.FastOps() || !u.CarefulOps())
        return kTX04Broken;
    return static_cast<int>(n);
}
