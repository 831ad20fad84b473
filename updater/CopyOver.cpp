#include "updater/Update.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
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

// A copy over "Pomu.SCB" is written as ".Pomu.SCB.update-XXXXXX" beside it,
// the X's letters and digits as mkostemp makes them.
constexpr std::string_view kTempTag = ".update-";
constexpr size_t kTempRandom = 6;

struct TCopyTarget {
    std::string folder; // ends in '/'
    std::string name;
};

// The file a copy over destination replaces: the destination itself, or an
// installed file reached through a link, where it lies. Empty when the link
// cannot be followed.
TCopyTarget CopyTarget(const std::string& destination) {
    std::string target = destination;
    struct stat st;
    if (::stat(destination.c_str(), &st) == 0) {
        char real[PATH_MAX];
        if (!::realpath(destination.c_str(), real))
            return {};
        target = real;
    }
    size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return {"./", target};
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

std::string TempPrefix(const TCopyTarget& target) {
    return "." + target.name + std::string(kTempTag);
}

bool IsLeftover(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + kTempRandom || !entry.starts_with(prefix))
        return false;
    for (char c : entry.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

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

    mode_t mode = src.st_mode & 0777;
    struct stat dst;
    if (::stat(destination.c_str(), &dst) == 0) {
        if (!S_ISREG(dst.st_mode))
            return false;
        mode = dst.st_mode & 07777;
    }
    TCopyTarget target = CopyTarget(destination.str());
    if (target.name.empty())
        return false;

    std::string tmpl = target.folder + TempPrefix(target) + std::string(kTempRandom, 'X');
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
    if (::rename(temp.path().c_str(), (target.folder + target.name).c_str()) != 0)
        return false;
    temp.Keep();
    SyncFolder(target.folder);
    return true;
}

void RemoveLeftoverCopies(const TNativePath& destination) {
    if (destination.empty())
        return;
    TCopyTarget target = CopyTarget(destination.str());
    if (target.name.empty())
        return;
    std::string prefix = TempPrefix(target);
    DIR* d = ::opendir(target.folder.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        // Only plain files: whatever else bears such a name is not ours.
        struct stat st;
        if (IsLeftover(e->d_name, prefix) &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}
