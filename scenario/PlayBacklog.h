// The text history ring: 256 lines of 64 bytes, the next line going to slot
// (lines written since the last clear) modulo 256, at most 256 lines held.
// The scroll bar of the history view is kept here; the view's layout and
// voice blocks join it with the text history.
#pragma once

#include "screen/Tmenuman.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class TBacklog {
public:
    static constexpr int32_t kLineSize = 64;
    static constexpr int32_t kLineCount = 256;
    static constexpr size_t kRingSize = 0x4000;
    static_assert(kRingSize == size_t{kLineSize} * kLineCount);

    void Clear();
    // Lines written since the last clear; the next one goes to this slot
    // modulo 256.
    int32_t WriteIndex() const { return write_; }
    // Lines held, 0..256.
    int32_t Count() const { return count_; }
    // The ring as a save image stores it.
    std::span<const uint8_t, kRingSize> Ring() const { return ring_; }
    // Takes a ring back as a save image holds it. The numbers are outside
    // input: a negative write index becomes 0, the count is brought into
    // 0..256, and a short ring leaves the rest of the lines empty.
    void Restore(int32_t writeIndex, int32_t count, std::span<const uint8_t> ring);

    // The history view's scroll bar menu; its item 2 is the slider whose
    // value is the first line shown. The shell has it made at start.
    std::unique_ptr<TMenuMan> ScrollBar;

private:
    std::array<uint8_t, kRingSize> ring_{};
    int32_t write_ = 0;
    int32_t count_ = 0;
};
