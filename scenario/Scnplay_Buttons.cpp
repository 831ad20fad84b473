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

// Empty until the select buttons are built: the hit tests of the buttons in
// list order, the first hit focused; none hit, the focus goes.
bool TScnPlay::FocusButtonAt(int32_t, int32_t) {
    return false;
}

// Empty until the select buttons are built.
void TScnPlay::FocusButton(tagSBUTTON*) {}

// Empty until the select buttons are built.
void TScnPlay::UnfocusButton() {}

// Empty until the select buttons are built: Down or keypad 2 in a choice.
void TScnPlay::FocusNextButton() {}

// Empty until the select buttons are built: Up or keypad 8 in a choice.
void TScnPlay::FocusPrevButton() {}

// Empty until the select buttons are built: a click, Enter or keypad 0.
void TScnPlay::SelectFocusedButton() {}
