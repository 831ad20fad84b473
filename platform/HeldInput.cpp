/*
 * Turns SDL's modifier and button masks into the game's ss shift bits and keeps them between
 * events. Key replaces the modifiers as a whole, Button changes one button bit, and TakeState
 * overwrites both.
 */
#include "platform/HeldInput.h"

#include "platform/Events.h"

#include <SDL.h>

namespace {

uint32_t ModifierBits(uint16_t mod) {
    uint32_t s = 0;
    if (mod & KMOD_SHIFT)
        s |= ssShift;
    if (mod & KMOD_ALT)
        s |= ssAlt;
    if (mod & KMOD_CTRL)
        s |= ssCtrl;
    return s;
}

uint32_t ButtonBits(uint32_t buttons) {
    uint32_t s = 0;
    if (buttons & SDL_BUTTON_LMASK)
        s |= ssLeft;
    if (buttons & SDL_BUTTON_RMASK)
        s |= ssRight;
    if (buttons & SDL_BUTTON_MMASK)
        s |= ssMiddle;
    return s;
}

} // namespace

uint32_t THeldInput::Key(uint16_t sdlModifiers) {
    modifiers_ = ModifierBits(sdlModifiers);
    return Shift();
}

uint32_t THeldInput::Button(uint8_t sdlButton, bool pressed) {
    // SDL_BUTTON(n) is a shift by n - 1, so only 1 to 32 are used; buttons other than left, right
    // and middle leave the state unchanged.
    const uint32_t bit = sdlButton >= 1 && sdlButton <= 32 ? ButtonBits(SDL_BUTTON(sdlButton)) : 0;
    if (pressed)
        buttons_ |= bit;
    else
        buttons_ &= ~bit;
    return Shift();
}

void THeldInput::TakeState(uint16_t sdlModifiers, uint32_t sdlButtons) {
    modifiers_ = ModifierBits(sdlModifiers);
    buttons_ = ButtonBits(sdlButtons);
}
