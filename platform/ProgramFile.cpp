/*
 * Reads the /proc/self/exe link, doubling the buffer until the target fits, since readlink
 * truncates silently and writes no NUL.
 */
#include "platform/ProgramFile.h"

#include <unistd.h>
#include <vector>

TNativePath ProgramFileName() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buf.size())
            return TNativePath(std::string(buf.data(), static_cast<size_t>(n)));
        buf.resize(buf.size() * 2);
    }
}
