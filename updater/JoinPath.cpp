#include "updater/Update.h"

#include "platform/ShiftJis.h"

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty())
        return std::string(name);
    // Only a delimiter that is a character of its own counts: the second
    // byte of a double-byte character may be 0x5C too. A slash ends a folder
    // written the Linux way.
    if (LastDelimiter("\\/", path) != path.size() - 1)
        path += '\\';
    return path += name;
}
