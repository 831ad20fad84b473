// Select buttons and choices.
#include "scenario/Scnplay.h"

// Empty until the select buttons are built: the "$" record.
void TScnPlay::CmdButton(const TScriptRecord&) {}

// Empty until the select buttons are built: the "?" record.
void TScnPlay::CmdSelect(const TScriptRecord&) {}

// Empty until the select buttons are built: the "B" record.
void TScnPlay::CmdRegisterButton(const TScriptRecord&) {}

// Empty until the select buttons are built: state 7.
void TScnPlay::WaitButtonAnimation() {}

// Empty until the select buttons are built: erases and frees every button.
void TScnPlay::ClearSelectButtons() {}

// Empty until the select buttons are built: steps every animated button.
void TScnPlay::AnimateButtons() {}

void TScnPlay::ResetButtonLayout() {
    Buttons.ResetPlacement();
    EffectsSuppressed = 0;
    Effects.ForgetSubWindowClose();
    ClearSelectButtons();
}
