// The typewriter and the waits between messages, with skip and auto mode.
#include "scenario/Scnplay.h"

void TScnPlay::CmdWaitFrames(const TScriptRecord& rec) {
    WaitCounter = DecodeNumber(rec).Value;
    State = WaitCounter != 0 ? kStateFrameWait : kStateMessageWait;
}

// Empty until the typewriter is built: state 2.
void TScnPlay::StepTypewriter() {}

// Empty until the typewriter is built: ends a wait and goes back to the
// interpreter.
void TScnPlay::EndWait() {}

// Empty until the typewriter is built.
void TScnPlay::CloseMouths() {}

// Empty until the typewriter is built: state 11.
void TScnPlay::LineWait() {}

// Empty until the typewriter is built: state 12.
void TScnPlay::PageWait() {}

// Empty until the typewriter is built: state 18.
void TScnPlay::CornerWait() {}

// Empty until the typewriter is built: a click, Enter or the wheel goes on.
void TScnPlay::Advance() {}

// Empty until the typewriter is built: loads the wait marks.
void TScnPlay::LoadCursor() {}

// Empty until the typewriter is built: a click on a link word ends the
// wait's mark.
void TScnPlay::StopWaitMark() {}
