// scnrun's command line (tools/scnrun/README.md) as run options.
#pragma once

#include "tools/runner/GameRunner.h"
#include "tools/runner/RunOptions.h"

#include <string>
#include <vector>

struct TCommandLine {
    TRunOptions Options;
    // With --game: the whole program on that data folder; the scenario
    // options do not apply then.
    bool WholeGame = false;
    TGameOptions Game;
    bool RealSound = false; // the sound library itself instead of the fake
    bool Help = false;
};

// False with a message on the first bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string* error);

extern const char* const kScnrunUsage;
