// The readers that take streams are fed each input from memory directly; the
// few that open a path (the archive reader, the movie decoder) or take a
// handle (the screen manager's bundle loader) get it as an anonymous file in
// memory, so a fuzz run never touches the disk.
#pragma once

#include "platform/Files.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

class TMemoryFile {
public:
    TMemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("pomu-fuzz", MFD_CLOEXEC)) {
        size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
            } else {
                done += static_cast<size_t>(n);
            }
        }
    }
    ~TMemoryFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    // A name that opens the file afresh, with a position of its own.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // A fresh handle at its first byte, the caller's to close.
    THandle Open() const { return FileOpen(path(), fmOpenRead); }

private:
    int fd_;
};
