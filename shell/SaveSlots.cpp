#include "shell/SaveSlots.h"

#include "platform/Files.h"

std::string SaveSlotFileName(int slot) {
    return "Saves\\POMU" + std::to_string(slot) + ".Sav";
}

int ChooseAutomaticSlot() {
    int chosen = SaveSlot::kFirstAutomatic;
    int32_t oldest = 0;
    for (int slot = SaveSlot::kFirstAutomatic; slot <= SaveSlot::kLastAutomatic; ++slot) {
        const std::string name = SaveSlotFileName(slot);
        if (!FileExists(name))
            return slot;
        // The file dates are packed local times, so they compare as numbers.
        const int32_t age = FileAge(name);
        if (slot == SaveSlot::kFirstAutomatic || age < oldest) {
            chosen = slot;
            oldest = age;
        }
    }
    return chosen;
}
