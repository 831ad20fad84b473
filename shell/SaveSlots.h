// The save slots' files in the data folder: "Saves\POMU<n>.Sav" for slots 1
// to 48, of which 45 to 48 take the automatic saves.
#pragma once

#include <string>

namespace SaveSlot {
inline constexpr int kFirstAutomatic = 45;
inline constexpr int kLastAutomatic = 48;
} // namespace SaveSlot

// The slot's file name, Shift-JIS, relative to the data folder.
std::string SaveSlotFileName(int slot);

// Where the next automatic save goes: the first of its slots without a file,
// else the one whose file is the oldest, the lower number on equal dates.
int ChooseAutomaticSlot();
