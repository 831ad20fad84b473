/*
 * Rebuilds the parameter window's rows from the player's register and flag name tables. Show marks
 * the window visible and rebuilds at once; Update discards every old row first, so rows never pile
 * up across refreshes.
 */
#include "shell/Params.h"

#include "scenario/Scnplay.h"

void TParaForm::Show() {
    visible_ = true;
    Update();
}

void TParaForm::Update() {
    std::vector<std::string> registers, flags;
    player_.GetRegisterNames(registers);
    player_.GetFlagNames(flags);
    rows_.clear();
    rows_.reserve(registers.size() + flags.size());
    for (const std::string& name : registers) {
        const int16_t* value = player_.FindRegister(name);
        rows_.push_back({name, "R", value ? std::to_string(*value) : std::string()});
    }
    for (const std::string& name : flags) {
        const uint8_t* value = player_.FindFlag(name);
        rows_.push_back({name, "F", value ? (*value ? "+" : "-") : std::string()});
    }
}
