// TX0 frame animations.
#include "scenario/Scnplay.h"

// Empty until the frame animations are built: sub-command 35.
void TScnPlay::PlayAnimation(const std::string&, uint8_t) {}

// Empty until the frame animations are built: state 16.
void TScnPlay::StepAnimation() {}

// Empty until the frame animations are built: a right press in state 16.
void TScnPlay::StopAnimation() {}
