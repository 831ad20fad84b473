// The file readers take handles, so each fuzz input goes through a scratch
// file of this process's own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string FuzzScratchPath(const char* target, const char* extension) {
    return "/tmp/pomu-fuzz-" + std::string(target) + "-" + std::to_string(getpid()) + extension;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}
