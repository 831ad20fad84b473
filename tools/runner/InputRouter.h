// The one place where replayed input reaches the player: window events go
// to the player's entry points as the shell's handlers pass them on while a
// game plays and no menu, bar or dialog of the shell takes them. A press
// somewhere else than the pointer is moves the pointer there first.
#pragma once

#include "tools/runner/RunOptions.h"

#include <cstdint>

class TScnPlay;

class TInputRouter {
public:
    void Deliver(TScnPlay& player, const TRunInput& input);

private:
    // The last pointer position, where a press without one lands; a move to
    // the same place again is no move.
    int32_t x_ = 0;
    int32_t y_ = 0;
};
