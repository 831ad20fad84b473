// Flags, registers, their name tables, and the seen marks and read text
// that the player keeps across runs.
#include "scenario/Scnplay.h"

void TScnPlay::ClearVariables() {
    Flags.fill(0);
    Registers.fill(0);
}

// Empty until the variables are built: the "F" record.
void TScnPlay::CmdFlag(const TScriptRecord&) {}

// Empty until the variables are built: the "R" record.
void TScnPlay::CmdRegister(const TScriptRecord&) {}

// Empty until the seen marks are built.
void TScnPlay::MarkScenarioSeen(const std::string&, int) {}
