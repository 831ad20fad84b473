// The modifier keys and mouse buttons held, followed through the window's
// events in the order they come. SDL's own state is that after every event
// it has read so far, which may lie ahead of the event being translated: a
// quick Alt+Enter whose Alt release is already read would be a plain Enter.
// So each event carries the state of its own moment: a key event its own
// modifiers, a button event the buttons with its change, a move or a wheel
// whatever the key and button events before it left.
#pragma once

#include <cstdint>

class THeldInput {
public:
    // A key pressed or released with the modifiers it reports (SDL's
    // keysym.mod, that key's own change included): the shift state it
    // carries, whose modifiers hold from then on.
    uint32_t Key(uint16_t sdlModifiers);
    // One of SDL's buttons pressed or released: the shift state the event
    // carries, with that change (a press carries its button, a release not).
    uint32_t Button(uint8_t sdlButton, bool pressed);
    // What a pointer move or a wheel step carries.
    uint32_t Shift() const { return modifiers_ | buttons_; }

    // The keyboard went to another window: what is pressed there is not
    // this window's, and releases there never come here.
    void KeyboardLost() { modifiers_ = 0; }
    // The keyboard came back: what is held is taken from SDL, which asks the
    // system then which keys are down; the events after keep it in step.
    void TakeState(uint16_t sdlModifiers, uint32_t sdlButtons);

private:
    uint32_t modifiers_ = 0; // ssShift, ssAlt, ssCtrl
    uint32_t buttons_ = 0;   // ssLeft, ssRight, ssMiddle
};
