#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenLockFile(const std::string& path, int flags) {
    // No symbolic links: the /tmp fallback is a folder others can write to.
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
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
    fd_ = OpenLockFile(lockFile, O_CREAT);
    if (fd_ < 0)
        return;
    if (TryLock(fd_) == 0) {
        state_ = TLockState::Taken;
        return;
    }
    if (errno == EWOULDBLOCK)
        state_ = TLockState::HeldElsewhere;
    ::close(fd_);
    fd_ = -1;
}

TInstanceLock::~TInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor releases the lock
}

bool InstanceLockHeld(const std::string& lockFile) {
    int fd = OpenLockFile(lockFile, 0);
    if (fd < 0)
        return false;
    bool held = TryLock(fd) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
