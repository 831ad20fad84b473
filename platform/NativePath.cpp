/*
 * Builds native paths. Folder strips trailing slashes and the last component. JoinPath converts a
 * Shift-JIS name to UTF-8 and walks its components under a folder. A component that lstat cannot
 * find is looked for, without regard to case, in the folder built so far. From the first one that
 * matches nothing, the rest is appended as given. "." and ".." are never looked up.
 */
#include "platform/NativePath.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& native) {
    struct stat st;
    // lstat does not follow a link, so a dangling symlink still counts as existing.
    return ::lstat(native.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to ASCII case.
bool FindFolded(const std::string& folder, const std::string& name, std::string& found) {
    // The empty folder stands for the current one.
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        // The first match in readdir order wins when several entries differ only in case.
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

} // namespace

TNativePath::TNativePath(std::string native) : path_(std::move(native)) {
    if (path_.find('\0') != std::string::npos)
        path_.clear();
}

TNativePath TNativePath::Folder() const {
    if (path_.empty())
        return {};
    // Example: "/a/b/" gives end 3 and slash 2, and folderEnd 1 gives "/a"; "a//b" gives "a";
    // "///" gives "/".
    size_t end = path_.find_last_not_of('/');
    if (end == std::string::npos)
        return TNativePath("/");
    size_t slash = path_.rfind('/', end);
    if (slash == std::string::npos)
        return TNativePath(".");
    size_t folderEnd = path_.find_last_not_of('/', slash);
    return TNativePath(folderEnd == std::string::npos ? "/" : path_.substr(0, folderEnd + 1));
}

TNativePath JoinPath(const TNativePath& folder, std::string_view sjisName) {
    std::string name = SjisToUtf8(sjisName);
    // Replaced after conversion: in UTF-8 no byte of a multibyte character is ASCII, so a
    // Shift-JIS trail byte 0x5C cannot turn into a delimiter.
    std::replace(name.begin(), name.end(), '\\', '/');

    std::string result = folder.str();
    bool resolving = true;
    size_t pos = 0;
    while (pos < name.size()) {
        size_t next = name.find('/', pos);
        if (next == std::string::npos)
            next = name.size();
        std::string part = name.substr(pos, next - pos);
        pos = next + 1;
        // Empty parts come from leading or doubled delimiters; a name's leading delimiter is
        // dropped here, so only the folder can make the result absolute.
        if (part.empty())
            continue;
        // With an empty folder no slash is put first, so the result stays relative.
        if (!result.empty() && result.back() != '/')
            result += '/';
        std::string candidate = result + part;
        // An existing candidate is kept as it is and spares the directory scan.
        if (resolving && part != "." && part != ".." && !Exists(candidate)) {
            std::string found;
            if (FindFolded(result, part, found))
                candidate = result + found;
            else
                resolving = false;
        }
        result = std::move(candidate);
    }
    // A name that ends in a delimiter names a folder and keeps it.
    if (!name.empty() && name.back() == '/' && !result.empty() && result.back() != '/')
        result += '/';
    return TNativePath(std::move(result));
}
