// Little-endian fields of the data formats, read and written one by one with
// bounds checks; no format is ever read by copying a compiler struct.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

inline uint16_t LoadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void StoreLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A view of a block of bytes; every read names its offset and fails, leaving
// the output untouched, when the field does not lie wholly inside the block.
class TByteView {
public:
    TByteView() = default;
    TByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit TByteView(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool Fits(size_t offset, size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    bool U8(size_t off, uint8_t& out) const {
        if (!Fits(off, 1))
            return false;
        out = data_[off];
        return true;
    }
    bool U16(size_t off, uint16_t& out) const {
        if (!Fits(off, 2))
            return false;
        out = LoadLE16(data_ + off);
        return true;
    }
    bool U32(size_t off, uint32_t& out) const {
        if (!Fits(off, 4))
            return false;
        out = LoadLE32(data_ + off);
        return true;
    }
    bool I16(size_t off, int16_t& out) const {
        uint16_t v;
        if (!U16(off, v))
            return false;
        out = static_cast<int16_t>(v);
        return true;
    }
    bool I32(size_t off, int32_t& out) const {
        uint32_t v;
        if (!U32(off, v))
            return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    bool Bytes(size_t off, void* out, size_t count) const {
        if (!Fits(off, count))
            return false;
        if (count)
            std::memcpy(out, data_ + off, count);
        return true;
    }
    // A zero-terminated string starting at off whose terminator lies before
    // off + room (and inside the block); false when there is none.
    bool CString(size_t off, size_t room, std::string& out) const {
        if (off >= size_)
            return false;
        size_t end = room > size_ - off ? size_ : off + room;
        const void* z = std::memchr(data_ + off, 0, end - off);
        if (!z)
            return false;
        out.assign(reinterpret_cast<const char*>(data_ + off),
                   static_cast<const uint8_t*>(z) - (data_ + off));
        return true;
    }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Reads the fields of a record one after another from an offset of a view;
// a read that would leave the view leaves its output untouched (callers
// check once that the whole record is there).
class TByteCursor {
public:
    TByteCursor(const TByteView& view, size_t offset) : view_(view), off_(offset) {}
    template <size_t N> void Bytes(std::array<uint8_t, N>& out) {
        view_.Bytes(off_, out.data(), N);
        off_ += N;
    }
    void U8(uint8_t& out) {
        view_.U8(off_, out);
        off_ += 1;
    }
    void I16(int16_t& out) {
        view_.I16(off_, out);
        off_ += 2;
    }
    void I32(int32_t& out) {
        view_.I32(off_, out);
        off_ += 4;
    }
    size_t Offset() const { return off_; }

private:
    const TByteView& view_;
    size_t off_;
};

// Appends little-endian fields to a growing block.
class TByteWriter {
public:
    std::vector<uint8_t>& bytes() { return buf_; }
    const std::vector<uint8_t>& bytes() const { return buf_; }
    size_t size() const { return buf_.size(); }

    TByteWriter& U8(uint8_t v) {
        buf_.push_back(v);
        return *this;
    }
    TByteWriter& U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        return U8(static_cast<uint8_t>(v >> 8));
    }
    TByteWriter& U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        return U16(static_cast<uint16_t>(v >> 16));
    }
    TByteWriter& Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        return *this;
    }
    TByteWriter& Bytes(const std::vector<uint8_t>& v) { return Bytes(v.data(), v.size()); }
    TByteWriter& Str(std::string_view s) { return Bytes(s.data(), s.size()); }
    TByteWriter& Zeros(size_t n) {
        buf_.insert(buf_.end(), n, 0);
        return *this;
    }
    // A string in a fixed room of n bytes, cut or zero-padded.
    TByteWriter& Fixed(std::string_view s, size_t n) {
        size_t k = std::min(s.size(), n);
        Bytes(s.data(), k);
        return Zeros(n - k);
    }
    void PatchU32(size_t off, uint32_t v) { StoreLE32(buf_.data() + off, v); }
    void PatchU16(size_t off, uint16_t v) { StoreLE16(buf_.data() + off, v); }

private:
    std::vector<uint8_t> buf_;
};
