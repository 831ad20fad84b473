// scnrun's command line (tools/scnrun/README.md) as run options.
#pragma once

#include "tools/runner/RunOptions.h"

#include <string>
#include <vector>

struct TCommandLine {
    TRunOptions Options;
    bool RealSound = false; // the sound library itself instead of the fake
    bool Help = false;
};

// False with a message on the first bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line, std::string* error);

extern const char* const kScnrunUsage;
