// Transitions from the screen to the scene built in "Work".
#include "scenario/Scnplay.h"

// Empty until the transitions are built: the "~" record.
void TScnPlay::CmdTransition(int16_t) {}

// Empty until the transitions are built: state 3.
void TScnPlay::StepTransition() {}
