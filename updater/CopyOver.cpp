#include "updater/Update.h"

#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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
    // Closes now and tells whether the last writes reached the file.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The half-written copy goes when the copy does not succeed.
class TTempFile {
public:
    explicit TTempFile(std::string path) : path_(std::move(path)) {}
    ~TTempFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

bool CopyBytes(int from, int to) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// The new file is written beside the old one under a temporary name, flushed,
// and only then renamed over it, so a failure at any point leaves the old
// file as it was. The new file keeps the old one's mode (a read-only file is
// replaced all the same) and takes the source's last-write time.
bool CopyOver(std::string_view source, std::string_view destination) {
    std::string from = NativePath(source);
    std::string to = NativePath(destination);
    if (from.empty() || to.empty())
        return false;

    TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat src;
    if (in.get() < 0 || ::fstat(in.get(), &src) != 0 || !S_ISREG(src.st_mode))
        return false;

    mode_t mode = src.st_mode & 0777;
    struct stat dst;
    if (::stat(to.c_str(), &dst) == 0) {
        if (!S_ISREG(dst.st_mode))
            return false;
        mode = dst.st_mode & 07777;
        // An installed file reached through a link is replaced where it lies.
        char real[PATH_MAX];
        if (!::realpath(to.c_str(), real))
            return false;
        to = real;
    }

    std::string name = to.substr(to.rfind('/') + 1);
    std::string tmpl = FolderOf(to) + "/." + name + ".update-XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    TFd out(fd);
    TTempFile temp(tmpl);

    if (!CopyBytes(in.get(), out.get()))
        return false;
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    if (::fchmod(out.get(), mode) != 0 || ::futimens(out.get(), times) != 0 ||
        ::fsync(out.get()) != 0 || !out.Close())
        return false;
    if (::rename(temp.path().c_str(), to.c_str()) != 0)
        return false;
    temp.Keep();
    SyncFolder(FolderOf(to));
    return true;
}
