// The one place where replayed input becomes what a window gives: a press
// somewhere else than the pointer is moves the pointer there first, a press
// "where the pointer is" lands at the last position, and a move to the same
// place again is no move. The scenario runner hands the events to the
// player's entry points as the shell's handlers pass them on while a game
// plays and no menu, bar or dialog of the shell takes them; the whole
// program's run hands them to the window.
#pragma once

#include "tools/runner/RunOptions.h"

#include <cstdint>
#include <vector>

class TScnPlay;

class TInputRouter {
public:
    // The window's events for one input.
    std::vector<TWindowEvent> Events(const TRunInput& input);
    void Deliver(TScnPlay& player, const TRunInput& input);

private:
    // The last pointer position, where a press without one lands.
    int32_t x_ = 0;
    int32_t y_ = 0;
};
