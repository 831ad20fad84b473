#include "updater/Update.h"

#include "platform/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A copy over "Pomu.SCB" is written as ".Pomu.SCB.update-XXXXXX" beside it.
constexpr std::string_view kTempTag = ".update-";

bool CopyBytes(int from, TReplacementFile& to) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!to.Write(buf, static_cast<size_t>(n)))
            return false;
    }
}

} // namespace

// The new file keeps the old one's mode (a read-only file is replaced all
// the same) and takes the source's last-write time.
bool CopyOver(const TNativePath& source, const TNativePath& destination) {
    if (source.empty() || destination.empty())
        return false;

    // Opened without waiting and checked before a byte is read: a FIFO or a
    // device under the source's name is no file to copy.
    TFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat src;
    if (in.get() < 0 || ::fstat(in.get(), &src) != 0 || !S_ISREG(src.st_mode) ||
        ::fcntl(in.get(), F_SETFL, 0) != 0)
        return false;

    TReplacementFile out(destination, kTempTag);
    if (!out.IsOpen())
        return false;
    if (!out.ReplacesAFile())
        out.SetMode(src.st_mode & 0777);
    if (!CopyBytes(in.get(), out))
        return false;
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    return ::futimens(out.Descriptor(), times) == 0 && out.Commit();
}

void RemoveLeftoverCopies(const TNativePath& destination) {
    RemoveLeftoverReplacements(destination, kTempTag);
}
