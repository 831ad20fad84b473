#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file that is there but is no plain file (a FIFO, a device).
constexpr int kNotAFile = -1;

// The open lock file, or -1 with the reason in error.
int OpenLockFile(const std::string& path, int flags, int& error) {
    // No symbolic links: the /tmp fallback is a folder others can write to.
    // No waiting either: a FIFO in its place would block the open.
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kNotAFile;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Exclusive and without waiting; -1 with errno EWOULDBLOCK when held.
int TryLock(int fd) {
    for (;;) {
        int r = ::flock(fd, LOCK_EX | LOCK_NB);
        if (r == 0 || errno != EINTR)
            return r;
    }
}

} // namespace

std::string InstanceLockPath(std::string_view name) {
    std::string safe(name);
    for (char& c : safe)
        if (c == '/' || c == '\\')
            c = '_';
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/" + safe + ".lock";
    return "/tmp/" + safe + "-" + std::to_string(::getuid()) + ".lock";
}

TInstanceLock::TInstanceLock(const std::string& lockFile) {
    fd_ = OpenLockFile(lockFile, O_CREAT, error_);
    if (fd_ < 0)
        return;
    if (TryLock(fd_) == 0) {
        state_ = TLockState::Taken;
        return;
    }
    if (errno == EWOULDBLOCK)
        state_ = TLockState::HeldElsewhere;
    else
        error_ = errno;
    ::close(fd_);
    fd_ = -1;
}

TInstanceLock::~TInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

std::string TInstanceLock::Why() const {
    if (state_ != TLockState::Unavailable)
        return {};
    if (error_ == kNotAFile)
        return "not a regular file";
    // O_NOFOLLOW's answer for a link says little to the user.
    if (error_ == ELOOP)
        return "a symbolic link";
    return std::strerror(error_);
}

bool InstanceLockHeld(const std::string& lockFile) {
    int error = 0;
    int fd = OpenLockFile(lockFile, 0, error);
    if (fd < 0)
        return false;
    bool held = TryLock(fd) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
