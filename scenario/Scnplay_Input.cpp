// Input during play: the shell's entry points, the one-entry queue of the
// pointer move and the mouse press, drained at the start of every update
// pass, and the link words.
#include "scenario/Scnplay.h"

// Presses and moves wait in the queue for the next update pass, so that
// input never lands in a frame half drawn.
void TScnPlay::MouseDown(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
    if (button == 1)
        RunToEnd = 0;
    if (IgnoreNextPress) {
        IgnoreNextPress = 0;
        Input.ClickPending = 0;
        return;
    }
    Input.PendingButton = button;
    Input.PendingShift = shift;
    Input.PointerX = x;
    Input.PointerY = y;
    Input.ClickPending = 1;
}

void TScnPlay::MouseMove(uint8_t shift, int32_t x, int32_t y) {
    Input.PendingShift = shift;
    Input.PointerX = x;
    Input.PointerY = y;
    Input.MovePending = 1;
}

// Empty until the text history is built: a release goes to its scrollbar.
void TScnPlay::MouseUp(uint8_t, uint8_t, int32_t, int32_t) {}

// Empty until the input handling is built: keys act at once.
void TScnPlay::KeyDown(uint16_t&, uint8_t) {}

// Empty until the input handling is built: releasing Ctrl ends skipping.
void TScnPlay::KeyUp(uint16_t&, uint8_t) {}

void TScnPlay::ProcessMove() {
    if (!Input.TakeMove())
        return;
    if (!Running)
        return;
    // What the move means arrives with the input handling.
}

void TScnPlay::ProcessClick() {
    if (!Input.TakePress())
        return;
    if (!Running)
        return;
    // What the press means arrives with the input handling.
}

// Empty until the input handling is built: button focus and link words
// under the pointer.
void TScnPlay::HoverTest(int32_t, int32_t) {}

// Empty until the link words are built.
void TScnPlay::ClearLinkWords() {}
