/*
 * Maps the game's file calls onto POSIX descriptors. Shift-JIS paths are turned into native ones
 * by NativePath and then go through the native overloads. Every open goes through OpenRegular,
 * which refuses anything but a regular file. Reads and writes loop over interrupted and short
 * system calls, so callers get whole counts except at the end of a file or on an error. Dates come
 * back in the packed DOS form.
 */
#include "platform/Files.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls fn again while it fails with EINTR; any other result, success or failure, is returned as
// an int.
int Retry(auto fn) {
    for (;;) {
        auto r = fn();
        if (r >= 0 || errno != EINTR)
            return static_cast<int>(r);
    }
}

// Opens without blocking and keeps only a regular file: a FIFO or a device
// under a data file's name would otherwise hang the open or the reads.
THandle OpenRegular(const TNativePath& path, int flags, mode_t mode = 0) {
    if (path.empty())
        return kInvalidHandle;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_CLOEXEC keeps the
    // descriptor out of child processes.
    int fd = Retry([&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode); });
    if (fd < 0)
        return kInvalidHandle;
    struct stat st;
    // Once the type is checked, F_SETFL with 0 clears O_NONBLOCK again, so later reads and writes
    // block as usual; any failure closes the descriptor before returning.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return kInvalidHandle;
    }
    return fd;
}

// Reads until `count` bytes are in, the end comes or an error stops it;
// `once(p, n, done)` makes one system call for n bytes at p, done already in.
template <class F> int ReadFully(void* buffer, int count, F once) {
    auto* p = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        // once is given done, so a positional read can move its offset past the bytes already in;
        // interrupted calls are retried without counting anything.
        ssize_t r = once(p + done, count - done, done);
        if (r < 0 && errno == EINTR)
            continue;
        // An error after some bytes reports the partial count; only an error before any data gives
        // -1.
        if (r < 0)
            return done > 0 ? done : -1;
        // Zero means end of file, so fewer than count may come back: asking 100 with 40 left gives
        // 40.
        if (r == 0)
            break;
        done += static_cast<int>(r);
    }
    return done;
}

} // namespace

THandle FileOpen(std::string_view sjisPath, int mode) {
    return FileOpen(TNativePath(NativePath(sjisPath)), mode);
}

THandle FileOpen(const TNativePath& path, int mode) {
    int flags = 0;
    // Only the low two bits pick the access; share flags such as fmShareDenyNone are ignored, and
    // the value 3 falls to read-only.
    switch (mode & 3) {
    case fmOpenWrite:
        flags |= O_WRONLY;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    return OpenRegular(path, flags);
}

THandle FileCreate(std::string_view sjisPath) {
    return FileCreate(TNativePath(NativePath(sjisPath)));
}

THandle FileCreate(const TNativePath& path) {
    // O_TRUNC empties an existing file; the process umask narrows the 0666 mode further.
    return OpenRegular(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

int FileRead(THandle h, void* buffer, int count) {
    if (h < 0 || count < 0)
        return -1;
    return ReadFully(buffer, count, [h](char* p, int n, int) { return ::read(h, p, n); });
}

int FileReadAt(THandle h, void* buffer, int count, int64_t offset) {
    if (h < 0 || count < 0 || offset < 0)
        return -1;
    // pread at offset + done leaves the descriptor's position unchanged and carries on after a
    // partial read.
    return ReadFully(buffer, count, [h, offset](char* p, int n, int done) {
        return ::pread(h, p, n, static_cast<off_t>(offset + done));
    });
}

int FileWrite(THandle h, const void* buffer, int count) {
    if (h < 0 || count < 0)
        return -1;
    auto* p = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        ssize_t r = ::write(h, p + done, count - done);
        if (r < 0 && errno == EINTR)
            continue;
        // Unlike a read, a zero-byte write counts as failure, so the loop cannot spin without
        // progress.
        if (r <= 0)
            return done > 0 ? done : -1;
        done += static_cast<int>(r);
    }
    return done;
}

int64_t FileSeek(THandle h, int64_t offset, int origin) {
    if (h < 0)
        return -1;
    // Any origin other than current or end is taken as from the beginning; lseek's -1 is passed on
    // as the error.
    int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
    return ::lseek(h, static_cast<off_t>(offset), whence);
}

int64_t FileSize(THandle h) {
    struct stat st;
    if (h < 0 || fstat(h, &st) != 0)
        return -1;
    return st.st_size;
}

void FileClose(THandle h) {
    if (h >= 0)
        ::close(h);
}

bool FileExists(std::string_view sjisPath) {
    return FileExists(TNativePath(NativePath(sjisPath)));
}

bool FileExists(const TNativePath& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts while a folder, FIFO or
    // device does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(std::string_view sjisPath) {
    return ::unlink(NativePath(sjisPath).c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

int32_t DateTimeToFileDate(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm lt;
    // tm_year counts from 1900, so 80..207 is the span that seven year bits can hold; outside it,
    // or when localtime_r fails, the result is -1.
    if (!localtime_r(&t, &lt) || lt.tm_year < 80 || lt.tm_year > 80 + 127)
        return -1;
    // Worked example: tm_year 105, tm_mon 2, tm_mday 14 give (25<<9)|(3<<5)|14 = 12800+96+14 =
    // 12910.
    uint32_t date =
        static_cast<uint32_t>((lt.tm_year - 80) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
    // Seconds go in two-second steps: hour 15, minute 42, second 37 give 30720+1344+18 = 32082,
    // and the odd second is lost.
    uint32_t time = static_cast<uint32_t>(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
    return static_cast<int32_t>(date << 16 | time);
}

int32_t FileGetDate(THandle h) {
    struct stat st;
    if (h < 0 || fstat(h, &st) != 0)
        return -1;
    return DateTimeToFileDate(st.st_mtime);
}

int32_t FileAge(std::string_view sjisPath) {
    return FileAge(TNativePath(NativePath(sjisPath)));
}

int32_t FileAge(const TNativePath& path) {
    struct stat st;
    // Only folders are refused here, unlike FileExists, so a FIFO or device name still yields a
    // date.
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return DateTimeToFileDate(st.st_mtime);
}
