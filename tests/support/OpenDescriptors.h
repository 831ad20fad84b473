// The number of files the process has open, for tests and fuzz targets that
// make sure what they run leaves none behind.
#pragma once

#include <filesystem>
#include <system_error>

// The entries of /proc/self/fd, less the one the count itself opens; -1
// when the folder cannot be read.
inline int OpenDescriptorCount() {
    std::error_code error;
    std::filesystem::directory_iterator it("/proc/self/fd", error);
    if (error)
        return -1;
    int count = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return -1;
        ++count;
    }
    return count - 1;
}
