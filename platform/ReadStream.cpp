/*
 * Reads bounded windows of bytes from a file handle or a memory block. A TReadStream holds a
 * shared TStreamSource and absolute offsets begin_, end_ and pos_ into it. Copies, Range and From
 * give new windows over the same source, which lives until the last stream holding it goes. Read
 * clips each request to end_ and copies straight from a memory source. From a file it serves small
 * requests from a buffer that each stream has for itself, and large ones by direct ReadAt calls.
 */
#include "platform/ReadStream.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unistd.h>

// What a stream reads from: a file or a block of memory, of a size fixed
// when the source is made.
class TStreamSource {
public:
    virtual ~TStreamSource() = default;
    int64_t Size() const { return size_; }
    // Up to `count` bytes at `position` (inside the source); the number read.
    virtual size_t ReadAt(int64_t position, void* out, size_t count) const = 0;
    // The bytes themselves when they are in memory, else null.
    virtual const uint8_t* Data() const { return nullptr; }
    virtual std::string Name() const = 0;

protected:
    int64_t size_ = 0;
};

namespace {

constexpr size_t kBufferSize = 16384;
// Reads of this size or more go straight to the file.
constexpr size_t kDirectRead = kBufferSize / 2;

class TFileSource : public TStreamSource {
public:
    TFileSource(THandle h, bool owned, std::string name)
        : h_(h), owned_(owned), name_(std::move(name)) {
        // A failed size query (negative) becomes 0, so the stream over it is empty.
        size_ = std::max<int64_t>(0, FileSize(h));
    }
    ~TFileSource() override {
        if (owned_)
            FileClose(h_);
    }
    // FileReadAt takes an int count, so a larger request goes in pieces of at most INT_MAX bytes,
    // each at the position advanced by what came before; a result of zero or less ends the loop
    // and the count returned is short.
    size_t ReadAt(int64_t position, void* out, size_t count) const override {
        auto* p = static_cast<uint8_t*>(out);
        size_t done = 0;
        while (done < count) {
            int piece = static_cast<int>(std::min<size_t>(count - done, INT_MAX));
            int got = FileReadAt(h_, p + done, piece, position + static_cast<int64_t>(done));
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    std::string Name() const override {
        if (!name_.empty())
            return name_;
        // A handle given without its name: the system still knows it.
        char link[4096];
        // With no stored name, the /proc link for the descriptor gives its path. readlink adds no
        // NUL, so only its n bytes are used, converted to Shift-JIS like the other names; a
        // failure gives an empty name.
        std::string proc = "/proc/self/fd/" + std::to_string(h_);
        ssize_t n = ::readlink(proc.c_str(), link, sizeof link);
        return n > 0 ? Utf8ToSjis(std::string_view(link, static_cast<size_t>(n))) : std::string();
    }

private:
    THandle h_;
    bool owned_;
    std::string name_;
};

class TMemorySource : public TStreamSource {
public:
    explicit TMemorySource(std::vector<uint8_t> bytes) : kept_(std::move(bytes)) {
        data_ = kept_.data();
        size_ = static_cast<int64_t>(kept_.size());
    }
    TMemorySource(const uint8_t* data, size_t size) : data_(data) {
        size_ = static_cast<int64_t>(size);
    }
    // No bounds check here: position + count must lie within size_. Read copies from Data() itself
    // whenever that is non-null.
    size_t ReadAt(int64_t position, void* out, size_t count) const override {
        if (count)
            std::memcpy(out, data_ + position, count);
        return count;
    }
    const uint8_t* Data() const override { return data_; }
    std::string Name() const override { return "(memory)"; }

private:
    std::vector<uint8_t> kept_;
    const uint8_t* data_ = nullptr;
};

} // namespace

TReadStream::TReadStream() = default;
TReadStream::~TReadStream() = default;
TReadStream::TReadStream(TReadStream&&) noexcept = default;
TReadStream& TReadStream::operator=(TReadStream&&) noexcept = default;

// The buffer is not copied: buffer_ starts null and bufferLength_ at 0, so the copy fills its own
// on its first small file read.
TReadStream::TReadStream(const TReadStream& o)
    : source_(o.source_), begin_(o.begin_), end_(o.end_), pos_(o.pos_), file_(o.file_),
      entry_(o.entry_) {}

TReadStream& TReadStream::operator=(const TReadStream& o) {
    if (this != &o) {
        source_ = o.source_;
        begin_ = o.begin_;
        end_ = o.end_;
        pos_ = o.pos_;
        file_ = o.file_;
        entry_ = o.entry_;
        // The old buffer described another stream's bytes; clearing its extent forces a refill
        // while keeping the allocation.
        DropBuffer();
    }
    return *this;
}

TReadStream::TReadStream(std::shared_ptr<const TStreamSource> source, int64_t begin, int64_t end)
    : source_(std::move(source)), begin_(begin), end_(end), pos_(begin) {}

std::optional<TReadStream> TReadStream::OpenFile(std::string_view sjisPath) {
    THandle h = FileOpen(sjisPath, fmOpenRead | fmShareDenyNone);
    if (h == kInvalidHandle)
        return std::nullopt;
    auto source = std::make_shared<TFileSource>(h, true, std::string(sjisPath));
    const int64_t size = source->Size();
    return TReadStream(std::move(source), 0, size);
}

TReadStream TReadStream::OverHandle(THandle h, bool owned) {
    // Seeking by 0 from the current point reports the handle's offset without moving it. An
    // invalid handle or a failed seek gives an empty stream, and an owned handle is closed here,
    // since no source will own it.
    const int64_t at = h == kInvalidHandle ? -1 : FileSeek(h, 0, soFromCurrent);
    if (at < 0) {
        if (owned)
            FileClose(h);
        return TReadStream();
    }
    auto source = std::make_shared<TFileSource>(h, owned, std::string());
    const int64_t size = source->Size();
    return TReadStream(std::move(source), std::min(at, size), size);
}

TReadStream TReadStream::OverMemory(std::vector<uint8_t> bytes) {
    auto source = std::make_shared<TMemorySource>(std::move(bytes));
    const int64_t size = source->Size();
    return TReadStream(std::move(source), 0, size);
}

TReadStream TReadStream::OverView(const uint8_t* data, size_t size) {
    if (!data)
        return TReadStream();
    auto source = std::make_shared<TMemorySource>(data, size);
    return TReadStream(std::move(source), 0, static_cast<int64_t>(size));
}

TReadStream TReadStream::Range(int64_t offset, int64_t size) const {
    TReadStream r(*this);
    // Offsets are relative to this stream and clipped to it. With begin_ 100 and end_ 200,
    // Range(30, 100) gives 130..200 and Range(150, 10) gives 200..200, while any negative argument
    // gives an empty range at end_.
    const int64_t begin = offset < 0 || size < 0 ? end_ : begin_ + std::min(offset, Size());
    r.begin_ = begin;
    r.end_ = size < 0 ? begin : begin + std::min(size, end_ - begin);
    r.pos_ = r.begin_;
    return r;
}

TReadStream TReadStream::From(int64_t offset) const {
    return Range(offset, Size());
}

bool TReadStream::Seek(int64_t position) {
    if (position < 0 || position > Size())
        return false;
    pos_ = begin_ + position;
    return true;
}

size_t TReadStream::Read(void* out, size_t count) {
    if (!source_)
        return 0;
    count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), Remaining()));
    auto* dst = static_cast<uint8_t*>(out);
    if (const uint8_t* data = source_->Data()) {
        if (count)
            std::memcpy(dst, data + pos_, count);
        pos_ += static_cast<int64_t>(count);
        return count;
    }
    size_t done = 0;
    while (done < count) {
        // A buffer hit: with bufferAt_ 1000 and bufferLength_ 16384, a read at pos_ 1004 copies
        // from buffer offset 4 up to the buffer's end at most. An empty buffer, of length 0, never
        // matches.
        if (pos_ >= bufferAt_ && pos_ < bufferAt_ + static_cast<int64_t>(bufferLength_)) {
            const size_t at = static_cast<size_t>(pos_ - bufferAt_);
            const size_t n = std::min(count - done, bufferLength_ - at);
            std::memcpy(dst + done, buffer_.get() + at, n);
            done += n;
            pos_ += static_cast<int64_t>(n);
            continue;
        }
        const size_t want = count - done;
        // Large remainders skip the buffer and go straight into the caller's memory; a short
        // result means the file ended or failed.
        if (want >= kDirectRead) {
            const size_t got = source_->ReadAt(pos_, dst + done, want);
            done += got;
            pos_ += static_cast<int64_t>(got);
            if (got < want)
                break;
            continue;
        }
        if (!buffer_)
            buffer_ = std::make_unique<uint8_t[]>(kBufferSize);
        // The fill is clipped to Remaining, so the buffer never holds bytes past end_; the loop
        // then comes round and serves the request from it.
        const size_t fill = static_cast<size_t>(std::min<int64_t>(kBufferSize, Remaining()));
        bufferAt_ = pos_;
        bufferLength_ = source_->ReadAt(pos_, buffer_.get(), fill);
        if (bufferLength_ == 0)
            break;
    }
    return done;
}

bool TReadStream::ReadExactly(void* out, size_t count) {
    return Read(out, count) == count;
}

std::vector<uint8_t> TReadStream::ReadRest() {
    std::vector<uint8_t> bytes(static_cast<size_t>(Remaining()));
    // Shrinks to what Read delivered if the file fails early.
    bytes.resize(Read(bytes.data(), bytes.size()));
    return bytes;
}

std::string TReadStream::FileName() const {
    if (!file_.empty() || !source_)
        return file_;
    return source_->Name();
}

TReadStream& TReadStream::SetNames(std::string file, std::string entry) {
    file_ = std::move(file);
    entry_ = std::move(entry);
    return *this;
}

void TReadStream::DropBuffer() {
    bufferAt_ = 0;
    bufferLength_ = 0;
}

THandleStream::THandleStream(THandle h, bool close, uint32_t limit)
    : h_(h), close_(close), stream_(TReadStream::OverHandle(h, close)) {
    // The range starts at position 0 of the stream over the handle, so Origin stays at the
    // handle's starting offset, and a limit past the end is clipped.
    if (limit != 0)
        stream_ = stream_.Range(0, limit);
}

// Seeks the handle to the absolute offset just after the bytes read, Origin plus Tell. It is
// touched only when borrowed, since an owned handle is closed with its source.
THandleStream::~THandleStream() {
    // A reader that read nothing leaves the handle where it was.
    if (!close_ && stream_.Tell() > 0)
        FileSeek(h_, stream_.Origin() + stream_.Tell(), soFromBeginning);
}
