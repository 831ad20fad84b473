/*
 * Names the slot files under the data folder and picks where an automatic save goes.
 * ChooseAutomaticSlot probes slots 45 to 48 through SaveSlotPath in order, taking the first one
 * without a file, or else the one with the oldest file.
 */
#include "shell/SaveSlots.h"

#include "platform/Files.h"

std::string SaveSlotFileName(int slot) {
    return "Saves\\POMU" + std::to_string(slot) + ".Sav";
}

TNativePath SaveSlotPath(const TNativePath& dataFolder, int slot) {
    return JoinPath(dataFolder, SaveSlotFileName(slot));
}

int ChooseAutomaticSlot(const TNativePath& dataFolder) {
    int chosen = SaveSlot::kFirstAutomatic;
    int32_t oldest = 0;
    for (int slot = SaveSlot::kFirstAutomatic; slot <= SaveSlot::kLastAutomatic; ++slot) {
        const TNativePath path = SaveSlotPath(dataFolder, slot);
        if (!FileExists(path))
            return slot;
        // The file dates are packed local times, so they compare as numbers.
        const int32_t age = FileAge(path);
        // The first slot seeds oldest, so a date of zero never wins by default. The strict < keeps
        // the lower slot when two dates are equal.
        if (slot == SaveSlot::kFirstAutomatic || age < oldest) {
            chosen = slot;
            oldest = age;
        }
    }
    return chosen;
}
