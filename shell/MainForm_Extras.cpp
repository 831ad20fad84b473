// The extras: the music room, the scene replay and the picture gallery.
#include "shell/Main.h"

void TMainForm::NextCG() {}

bool TMainForm::ExtrasMouseDown(int32_t, uint32_t, int32_t, int32_t) {
    return false;
}

bool TMainForm::ExtrasMouseMove(uint32_t, int32_t, int32_t) {
    return false;
}

// The scene list comes with the extras' own work.
void TMainForm::OpenEventMode() {}
