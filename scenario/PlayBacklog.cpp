#include "scenario/PlayBacklog.h"

#include <algorithm>

void TBacklog::Clear() {
    write_ = 0;
    count_ = 0;
}

void TBacklog::Restore(int32_t writeIndex, int32_t count, std::span<const uint8_t> ring) {
    write_ = std::max(writeIndex, 0);
    count_ = std::clamp(count, 0, kLineCount);
    ring_.fill(0);
    std::copy_n(ring.begin(), std::min(ring.size(), ring_.size()), ring_.begin());
}
