#include "platform/ReplaceFile.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kRandomLetters = 6;
constexpr int kNameAttempts = 100;

struct TTarget {
    std::string folder; // ends in '/'; empty when the path cannot be replaced
    std::string name;
    bool exists = false;
    mode_t mode = 0;
};

// The file a replacement of `path` replaces: the path itself, or an existing
// file reached through a link, where it lies.
TTarget TargetOf(const TNativePath& path) {
    TTarget t;
    if (path.empty())
        return t;
    std::string target = path.str();
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        char real[PATH_MAX];
        if (!S_ISREG(st.st_mode) || !::realpath(target.c_str(), real))
            return t;
        target = real;
        t.exists = true;
        t.mode = st.st_mode & 07777;
    }
    size_t slash = target.rfind('/');
    t.folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    t.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (t.name.empty())
        t.folder.clear();
    return t;
}

std::string TempPrefix(const std::string& name, std::string_view tag) {
    return "." + name + std::string(tag);
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string s;
    for (size_t i = 0; i < kRandomLetters; ++i)
        s += kLetters[pick(device)];
    return s;
}

// Six letters or digits: the end of a temporary name.
bool IsRandomPart(std::string_view letters) {
    return letters.size() == kRandomLetters &&
           std::all_of(letters.begin(), letters.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool IsLeftover(std::string_view entry, std::string_view prefix) {
    return entry.size() == prefix.size() + kRandomLetters && entry.starts_with(prefix) &&
           IsRandomPart(entry.substr(prefix.size()));
}

// A temporary name that a replacement with the tag of any file makes:
// "." + a name + the tag + six letters or digits.
bool IsLeftoverOfAny(std::string_view entry, std::string_view tag) {
    const size_t tail = tag.size() + kRandomLetters;
    if (entry.size() < 2 + tail || entry[0] != '.')
        return false;
    const std::string_view end = entry.substr(entry.size() - tail);
    return end.starts_with(tag) && IsRandomPart(end.substr(tag.size()));
}

// Removes the regular files of the folder whose names the test accepts:
// whatever else bears such a name is not ours.
template <class Test> void RemoveRegularFiles(const std::string& folder, Test isLeftover) {
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        struct stat st;
        if (isLeftover(std::string_view(e->d_name)) &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TReplacementFile::TReplacementFile(const TNativePath& path, std::string_view tag) {
    TTarget target = TargetOf(path);
    if (target.folder.empty())
        return;
    folder_ = std::move(target.folder);
    name_ = std::move(target.name);
    replaces_ = target.exists;
    if (replaces_)
        SetMode(target.mode);
    // Created with O_EXCL under a fresh name, so that nothing that stands in
    // the folder (a link planted under the name among them) is written
    // through; a new file's mode is what the umask leaves of 0666.
    const std::string prefix = folder_ + TempPrefix(name_, tag);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temp = prefix + RandomLetters();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(temp);
            return;
        }
        if (errno != EEXIST && errno != EINTR)
            return;
    }
}

TReplacementFile::~TReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool TReplacementFile::Write(const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        if (FileWrite(fd_, p, chunk) != chunk)
            return false;
        p += chunk;
        size -= static_cast<size_t>(chunk);
    }
    return fd_ >= 0;
}

bool TReplacementFile::Commit() {
    if (fd_ < 0)
        return false;
    bool ok = (!setMode_ || ::fchmod(fd_, mode_) == 0) && ::fsync(fd_) == 0;
    // A close that fails may mean the last writes never reached the file.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || ::rename(temp_.c_str(), (folder_ + name_).c_str()) != 0)
        return false;
    temp_.clear();
    SyncFolder(folder_);
    return true;
}

void RemoveLeftoverReplacements(const TNativePath& path, std::string_view tag) {
    TTarget target = TargetOf(path);
    if (target.folder.empty())
        return;
    const std::string prefix = TempPrefix(target.name, tag);
    RemoveRegularFiles(target.folder,
                       [&](std::string_view entry) { return IsLeftover(entry, prefix); });
}

void RemoveLeftoverReplacementsIn(const TNativePath& folder, std::string_view tag) {
    if (folder.empty() || tag.empty())
        return;
    RemoveRegularFiles(folder.str(),
                       [&](std::string_view entry) { return IsLeftoverOfAny(entry, tag); });
}
