// A bounded read stream: the bytes of a file, of a memory block or of a
// range of another stream, with a position inside them. Reads are clipped to
// the stream's end, so a reader given an archive entry never sees the bytes
// behind it, whatever its headers claim, and needs no bound of its own.
// Copies and ranges share the bytes below them and keep positions of their
// own; the file or block stays as long as a stream over it does.
#pragma once

#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TStreamSource;

class TReadStream {
public:
    // An empty stream: size 0, every read gives nothing.
    TReadStream();
    ~TReadStream();
    TReadStream(const TReadStream& o);
    TReadStream& operator=(const TReadStream& o);
    TReadStream(TReadStream&&) noexcept;
    TReadStream& operator=(TReadStream&&) noexcept;

    // The whole file; nullopt when it cannot be opened.
    static std::optional<TReadStream> OpenFile(std::string_view sjisPath);
    // An open handle from its current position to the file's end. An owned
    // handle is closed when the last stream over it goes; a borrowed one
    // must outlive every stream over it. An invalid handle gives an empty
    // stream.
    static TReadStream OverHandle(THandle h, bool owned);
    // A block the stream keeps, or one it borrows, which must then outlive
    // every stream over it.
    static TReadStream OverMemory(std::vector<uint8_t> bytes);
    static TReadStream OverView(const uint8_t* data, size_t size);

    // Bytes [offset, offset + size) of this stream as a stream of its own at
    // position 0, clipped to this one: a range past the end is empty, and a
    // negative offset or size gives nothing. It keeps the entry name.
    TReadStream Range(int64_t offset, int64_t size) const;
    // From offset to the end.
    TReadStream From(int64_t offset) const;

    int64_t Size() const { return end_ - begin_; }
    int64_t Tell() const { return pos_ - begin_; }
    int64_t Remaining() const { return end_ - pos_; }
    // Where byte 0 of this stream lies in the file or block below it: for a
    // stream over a handle or an archive entry, its absolute file offset.
    int64_t Origin() const { return begin_; }

    // False, the position unchanged, for a position outside 0..Size().
    bool Seek(int64_t position);
    bool Skip(int64_t count) { return Seek(Tell() + count); }
    // Up to `count` bytes; fewer only at the end or when the file fails.
    size_t Read(void* out, size_t count);
    // All `count` bytes, or false (what there was is read).
    bool ReadExactly(void* out, size_t count);
    // Everything from the position to the end (shorter if the file fails).
    std::vector<uint8_t> ReadRest();

    // Names for diagnostics, as the game spells them (Shift-JIS): the file
    // or block below, and the entry the stream was made for (empty when it
    // was made for none).
    std::string FileName() const;
    const std::string& EntryName() const { return entry_; }
    TReadStream& SetNames(std::string file, std::string entry);

private:
    TReadStream(std::shared_ptr<const TStreamSource> source, int64_t begin, int64_t end);
    void DropBuffer();

    std::shared_ptr<const TStreamSource> source_;
    int64_t begin_ = 0;
    int64_t end_ = 0;
    int64_t pos_ = 0;
    std::string file_; // empty: the source's own name
    std::string entry_;
    // Small reads from a file go through a buffer that each copy fills for
    // itself: formats of many small records would otherwise make a system
    // call each.
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t bufferAt_ = 0;
    size_t bufferLength_ = 0;
};

// The handle-taking forms of the readers: a stream over a handle from its
// current position to the file's end, or to `limit` bytes when one is given
// (0 for none). When it goes, the handle is left where reading stopped, or
// closed when `close` is set (once no stream over it is left).
class THandleStream {
public:
    THandleStream(THandle h, bool close, uint32_t limit = 0);
    ~THandleStream();
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    TReadStream& operator*() { return stream_; }
    TReadStream* operator->() { return &stream_; }

private:
    THandle h_;
    bool close_;
    TReadStream stream_;
};
