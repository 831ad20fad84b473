// Input during play: the one-entry queue of the pointer move and the mouse
// press, drained at the start of every update pass, and the link words.
#include "scenario/Scnplay.h"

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
