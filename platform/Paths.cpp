#include "platform/Paths.h"

#include "platform/ShiftJis.h"

#include <cerrno>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& native) {
    struct stat st;
    return lstat(native.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name without regard to ASCII case.
bool FindFolded(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

} // namespace

std::string NativePath(std::string_view sjisPath) {
    std::string utf8 = SjisToUtf8(sjisPath);
    for (char& c : utf8)
        if (c == '\\')
            c = '/';
    if (utf8.empty())
        return utf8;

    std::string result;
    size_t pos = 0;
    if (utf8[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool resolving = true;
    while (pos <= utf8.size()) {
        size_t next = utf8.find('/', pos);
        if (next == std::string::npos)
            next = utf8.size();
        std::string part = utf8.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) {
            if (next == utf8.size() && !result.empty() && result.back() != '/')
                result += '/';
            if (next == utf8.size())
                break;
            continue;
        }
        std::string candidate = result + part;
        if (resolving && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            if (FindFolded(result, part, found))
                candidate = result + found;
            else
                resolving = false;
        }
        result = candidate;
        if (next < utf8.size())
            result += '/';
    }
    return result;
}

std::string ExtractFilePath(std::string_view path) {
    size_t i = LastDelimiter("\\/:", path);
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t i = LastDelimiter("\\/:", path);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string ExtractFileExt(std::string_view path) {
    size_t i = LastDelimiter(".\\/:", path);
    if (i == std::string_view::npos || path[i] != '.')
        return {};
    return std::string(path.substr(i));
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string s(path);
    size_t i = LastDelimiter("\\", s);
    if (s.empty() || i != s.size() - 1)
        s += '\\';
    return s;
}

bool DirectoryExists(std::string_view sjisPath) {
    struct stat st;
    return stat(NativePath(sjisPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view sjisPath) {
    std::string native = NativePath(sjisPath);
    if (native.empty())
        return false;
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i == native.size() || native[i] == '/') {
            std::string part = native.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    return DirectoryExists(sjisPath);
}

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size()))
        return {};
    return Utf8ToSjis(buf.data());
}

bool SetCurrentDir(std::string_view sjisPath) {
    return chdir(NativePath(sjisPath).c_str()) == 0;
}
