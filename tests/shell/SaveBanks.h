// The save/load screen's banks in the fixture's system archive: the frame
// with its twelve page buttons, its execute and return buttons and its
// captions, and the page banks of four slot buttons each, all plain blocks
// of their own colours at fixed places.
#pragma once

#include "tools/writers/Picture.h"

#include <cstdint>

class TArcWriter;

namespace SaveBank {
// Page button i (0..11) at (0, kPageY + i * kPageStep), 30 x 16.
inline constexpr int32_t kPageY = 40, kPageStep = 20;
// EXEC and RETURN, 40 x 30 each.
inline constexpr int32_t kExecY = 500, kReturnY = 550;
// Slot button i (0..3) at (kSlotX, i * kSlotStep), kSlotWidth x kSlotHeight.
inline constexpr int32_t kSlotX = 50, kSlotStep = 150;
inline constexpr int32_t kSlotWidth = 700, kSlotHeight = 140;
inline constexpr TBgr kSlotNormal{70, 60, 50}, kSlotChosen{40, 120, 200};
} // namespace SaveBank

// The frame bank when asked, and the banks of pages 1 to `pages`.
void AddSaveBanks(TArcWriter& system, bool frame, int pages);
