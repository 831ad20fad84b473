/*
 * Maps the game's Shift-JIS, Windows-style paths to the file system. NativePath roots a path that
 * starts with a delimiter at "/" and any other at the current folder, then lets JoinPath match
 * each component's case. The Extract functions split at the last delimiter that LastDelimiter
 * finds. The folder functions go through NativePath, then use stat, mkdir, getcwd and chdir.
 */
#include "platform/Paths.h"

#include "platform/ShiftJis.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string NativePath(std::string_view sjisPath) {
    bool absolute = !sjisPath.empty() && (sjisPath[0] == '\\' || sjisPath[0] == '/');
    // Example: "\Saves\a" joins under "/" to "/Saves/a", its leading empty component skipped.
    return JoinPath(absolute ? TNativePath("/") : TNativePath(), sjisPath).str();
}

std::string ExtractFilePath(std::string_view path) {
    size_t i = LastDelimiter("\\/:", path);
    // The delimiter is kept: "Saves\POMU1.Sav" gives "Saves\".
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t i = LastDelimiter("\\/:", path);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string ExtractFileExt(std::string_view path) {
    // Delimiters are searched too, so a dot in a folder is not taken: "a.b\c" ends at '\' and
    // gives "".
    size_t i = LastDelimiter(".\\/:", path);
    if (i == std::string_view::npos || path[i] != '.')
        return {};
    return std::string(path.substr(i));
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string s(path);
    size_t i = LastDelimiter("\\", s);
    // An empty path also gets the backslash.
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
    // Each prefix ending at a slash, then the whole path, is made in turn; for "a/b" that is "a",
    // then "a/b".
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i == native.size() || native[i] == '/') {
            std::string part = native.substr(0, i);
            // EEXIST is passed over even when a file holds the name, which the closing check
            // catches.
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    return DirectoryExists(sjisPath);
}

bool CreateFolder(const TNativePath& folder) {
    if (folder.empty())
        return false;
    struct stat st;
    // EEXIST also comes from a file of that name, hence the folder check.
    return (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) &&
           stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    // A current folder longer than the buffer makes getcwd fail and gives the empty string.
    if (!getcwd(buf.data(), buf.size()))
        return {};
    return Utf8ToSjis(buf.data());
}

bool SetCurrentDir(std::string_view sjisPath) {
    return SetCurrentDir(TNativePath(NativePath(sjisPath)));
}

bool SetCurrentDir(const TNativePath& folder) {
    return chdir(folder.c_str()) == 0; // the empty path too fails, with ENOENT
}
