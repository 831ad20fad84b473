// Buffered reads from a file handle, for formats made of many small records.
// A read that the file cannot satisfy fails, so a record count from a damaged
// file ends at the file's end instead of running on.
#pragma once

#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class THandleReader {
public:
    explicit THandleReader(THandle h) : h_(h), buf_(kBufferSize) {}

    bool Read(void* out, size_t count);

private:
    static constexpr size_t kBufferSize = 65536;
    THandle h_;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
    size_t len_ = 0;
};
