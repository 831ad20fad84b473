// Reader of the "ARCG" archives: a directory of named entries in folders,
// read into memory once; each lookup opens a fresh handle on the archive file
// positioned at the entry's first byte, so every other reader simply reads
// from that handle as if the entry were a file of its own.
#pragma once

#include "platform/Files.h"
#include "platform/Messages.h"

#include <cstdint>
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
    // The same lookup in silence; the file's index within its folder, or -1.
    int FindIndex(const std::string& name);
    int Read(void* buffer, int count);
    void Close();
    void Detach();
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
    uint32_t DirectoryOffset() const;
    uint16_t FolderCount() const;

    TMessages& messages_;
    bool opened_ = false;
};
