// The save slots' files in the data folder: "Saves\POMU<n>.Sav" for slots 1
// to 48, four to a page on twelve pages. Slot 44 takes the quick save and 45
// to 48 the automatic saves; the user may save into any of them by hand.
#pragma once

#include "platform/NativePath.h"

#include <string>

namespace SaveSlot {
inline constexpr int kCount = 48;
inline constexpr int kPerPage = 4;
inline constexpr int kPages = kCount / kPerPage;
inline constexpr int kQuickSave = 44;
inline constexpr int kFirstAutomatic = 45;
inline constexpr int kLastAutomatic = 48;
} // namespace SaveSlot

// The slot's file name, Shift-JIS, relative to the data folder.
std::string SaveSlotFileName(int slot);
// The slot's file under the data folder: every reader and writer of the
// slots names them so.
TNativePath SaveSlotPath(const TNativePath& dataFolder, int slot);

// Where the next automatic save goes: the first of its slots without a file,
// else the one whose file is the oldest, the lower number on equal dates.
int ChooseAutomaticSlot(const TNativePath& dataFolder);
