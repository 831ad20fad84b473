// Picture layers, overlay parts and animations.
#include "scenario/Scnplay.h"

// Empty until the picture layers are built: the "G" record.
void TScnPlay::CmdGraphic(const TScriptRecord&) {}

// Empty until the overlay parts are built: the "P" record.
void TScnPlay::CmdParts(const TScriptRecord&) {}

// Empty until the picture layers are built: state 4.
void TScnPlay::StepPictureMove() {}

// Empty until the picture layers are built: sub-command 42 hands over the
// target and step of the move.
void TScnPlay::StartPictureMove(int32_t, int32_t, int32_t, int32_t) {}

// Empty until the picture layers are built: sub-command 37.
void TScnPlay::StartLayerSwap() {}

// Empty until the picture layers are built: state 14.
void TScnPlay::StripReveal() {}

// Empty until the animations are built.
void TScnPlay::AnimateAll() {}

// Empty until the animations are built.
void TScnPlay::FreeAnimations() {}

// Empty until the picture layers are built: frees the layer pictures and
// resets their records.
void TScnPlay::ClearLayers() {}

// Empty until the picture layers are built.
void TScnPlay::ClearScreen() {}
