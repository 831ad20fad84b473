// TX0 frame animations.
#include "scenario/Scnplay.h"

// Empty until the frame animations are built: state 16.
void TScnPlay::StepAnimation() {}
