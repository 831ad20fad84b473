/*
 * Reads from a 64 KiB buffer, refilling it from the handle only when drained; a read fails once
 * the handle returns nothing.
 */
#include "resource/HandleReader.h"

#include <algorithm>
#include <cstring>

bool THandleReader::Read(void* out, size_t count) {
    auto* dst = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (pos_ == len_) {
            int r = FileRead(h_, buf_.data(), static_cast<int>(buf_.size()));
            if (r <= 0)
                return false;
            pos_ = 0;
            len_ = static_cast<size_t>(r);
        }
        // Copies what the buffer holds, refilling as needed.
        size_t n = std::min(count, len_ - pos_);
        std::memcpy(dst, buf_.data() + pos_, n);
        pos_ += n;
        dst += n;
        count -= n;
    }
    return true;
}
