// Screen effects: quakes, flashes, waves and the like over the scene.
#include "scenario/Scnplay.h"

// Empty until the screen effects are built: the "*" record.
void TScnPlay::CmdScreenEffect(int16_t) {}

// Empty until the screen effects are built: state 17.
void TScnPlay::StepScreenEffect() {}

// Empty until the screen effects are built: sub-command 25.
void TScnPlay::FadeScreen() {}
