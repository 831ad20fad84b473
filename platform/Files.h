// File handles as the game uses them: a plain integer, -1 for none. Paths are
// the game's Shift-JIS Windows-style names (see Paths.h), or native paths
// made with JoinPath for files under a folder the system named.
#pragma once

#include "platform/NativePath.h"

#include <cstdint>
#include <string_view>

using THandle = int;
constexpr THandle kInvalidHandle = -1;

enum : int {
    fmOpenRead = 0x00,
    fmOpenWrite = 0x01,
    fmOpenReadWrite = 0x02,
    fmShareDenyNone = 0x40,
};

enum : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// Only regular files are opened (a folder, a FIFO or a device is refused as
// a missing file is), each without waiting on what lies behind the name.
THandle FileOpen(std::string_view sjisPath, int mode);
THandle FileOpen(const TNativePath& path, int mode);
THandle FileCreate(std::string_view sjisPath); // truncates an existing file
THandle FileCreate(const TNativePath& path);
int FileRead(THandle h, void* buffer, int count);        // bytes read, -1 on error
int FileWrite(THandle h, const void* buffer, int count); // bytes written, -1 on error
int64_t FileSeek(THandle h, int64_t offset, int origin); // new position, -1 on error
int64_t FileSize(THandle h);                             // -1 on error
// Bytes read at an absolute offset, without moving the handle; -1 on error.
int FileReadAt(THandle h, void* buffer, int count, int64_t offset);
void FileClose(THandle h);
bool FileExists(std::string_view sjisPath); // a regular file (links followed)
bool FileExists(const TNativePath& path);
bool DeleteFile(std::string_view sjisPath);
bool RenameFile(std::string_view from, std::string_view to);

// Last-write time in the packed DOS form, local time: high word
// (year-1980)<<9 | month<<5 | day, low word hour<<11 | minute<<5 | second/2.
// -1 when it cannot be had. Saves compare it, so it is stable between runs.
int32_t FileGetDate(THandle h);
int32_t FileAge(std::string_view sjisPath);
int32_t FileAge(const TNativePath& path);
int32_t DateTimeToFileDate(int64_t unixSeconds);

// Closes its handle when it goes out of scope.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(THandle h) : h_(h) {}
    ~TFileHandle() { reset(); }
    TFileHandle(TFileHandle&& o) noexcept : h_(o.release()) {}
    TFileHandle& operator=(TFileHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.release();
        }
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    THandle get() const { return h_; }
    bool valid() const { return h_ != kInvalidHandle; }
    THandle release() {
        THandle h = h_;
        h_ = kInvalidHandle;
        return h;
    }
    void reset(THandle h = kInvalidHandle) {
        if (h_ != kInvalidHandle)
            FileClose(h_);
        h_ = h;
    }

private:
    THandle h_ = kInvalidHandle;
};
