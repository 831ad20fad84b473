// Where a TX0 frame animation keeps what the player reads of it: a head of
// 5228 bytes (all numbers little-endian, offsets from the entry's first
// byte) with the frame count, the frame size, the one 256-colour palette and
// a table of 256 frame entries, and the frames' TX04 streams wherever the
// table says. The player's reader and the fixture writer share it.
#pragma once

#include <cstddef>

struct TTx0Layout {
    static constexpr size_t kHeadSize = 5228;
    static constexpr size_t kFrameCountAt = 8; // u32, 1 to 256
    static constexpr size_t kWidthAt = 68;     // i32
    static constexpr size_t kHeightAt = 72;    // i32
    static constexpr size_t kPaletteAt = 108;  // 256 x {blue, green, red, reserved}
    static constexpr size_t kPaletteSize = 1024;
    static constexpr size_t kFrameTableAt = 1132;
    static constexpr int kFrameTableEntries = 256;
    // An entry: i32 offset, i32 size, u32 duration in ticks of 33 ms, 4
    // bytes unused.
    static constexpr size_t kFrameEntrySize = 16;
    static constexpr size_t kFrameOffsetAt = 0;
    static constexpr size_t kFrameSizeAt = 4;
    static constexpr size_t kFrameDurationAt = 8;
};
static_assert(TTx0Layout::kPaletteAt + TTx0Layout::kPaletteSize == TTx0Layout::kFrameTableAt);
static_assert(TTx0Layout::kFrameTableAt +
                  TTx0Layout::kFrameTableEntries * TTx0Layout::kFrameEntrySize ==
              TTx0Layout::kHeadSize);
