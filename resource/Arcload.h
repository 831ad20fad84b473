// Reader of the "ARCG" archives: a directory of named entries in folders,
// read into memory once; each lookup that opens an entry opens the archive
// file afresh. A stream lookup gives a stream bounded by the entry, which
// every other reader reads as if the entry were a file of its own; the
// handle lookup gives a handle positioned at the entry's first byte, for the
// readers' handle forms. The reader owns that handle until it is closed,
// taken (TakeEntry) or given to a reader that closes it (then Detach): a new
// lookup closes the one held before, and so does the reader when it goes.
#pragma once

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/ReadStream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TArcLoad {
public:
    static constexpr uint32_t kVersion = 0x00010000;
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kPartRoom = 128; // folder and file parts, with terminator

    explicit TArcLoad(TMessages& messages);
    ~TArcLoad();
    TArcLoad(const TArcLoad&) = delete;
    TArcLoad& operator=(const TArcLoad&) = delete;

    bool OpenArchive(const std::string& path);
    // Looks up "folder\file"; shows a message when it is missing or the
    // archive cannot be opened again.
    bool Open(const std::string& name);
    // The same lookup, with the same messages, giving a stream of the
    // entry's bytes (only those the archive file really holds) instead of
    // an entry handle; the handle held before is closed, as by Open.
    std::optional<TReadStream> OpenStream(const std::string& name);
    // The open entry handle as a stream of the entry, which takes the handle
    // over: afterwards no handle is open, as after Close. Empty when none is.
    TReadStream TakeEntry();
    // The same lookup in silence, answered from the directory alone: the
    // file's index within its folder, or -1. It opens nothing and changes
    // nothing, so an entry open before stays open and described.
    int FindIndex(const std::string& name) const;
    int Read(void* buffer, int count);
    void Close();
    void Detach();
    // The handle lookup behind Open, with or without its messages.
    bool Locate(const std::string& name, bool showMessages);

    // Read directly by callers.
    std::string ArchivePath;
    THandle EntryHandle = kInvalidHandle;
    uint32_t EntrySize = 0;
    uint32_t EntryOffset = 0;
    uint8_t Header[kHeaderSize] = {};
    std::vector<uint8_t> Directory;
    std::string LastName;
    int FolderIndex = 0;
    int FileIndex = 0;
    int32_t ArchiveDate = 0;

private:
    // Where the directory puts an entry.
    struct TPlace {
        int FolderIndex = 0;
        int FileIndex = 0;
        uint32_t Offset = 0;
        uint32_t Size = 0;
    };
    // The directory walk of a lookup; shows the not-found message when asked.
    std::optional<TPlace> FindEntry(const std::string& name, bool showMessages) const;
    // The start of a lookup that opens the entry: the handle held before is
    // closed, and the name and, when found, the entry's place are stored.
    bool Describe(const std::string& name, bool showMessages);
    // The message and the log line for an archive that cannot be reopened.
    void CannotOpen(const std::string& name, bool showMessages) const;
    // The entry's stream, named; an entry that the archive file cannot hold
    // whole is cut at its end, and the log says so.
    TReadStream Bounded(TReadStream entry, const std::string& name) const;
    uint32_t DirectoryOffset() const;
    uint16_t FolderCount() const;

    TMessages& messages_;
    bool opened_ = false;
};
