// The running program's own file: the folder it lies in is the game's last
// place to look for its data, and the movie library is looked for beside it.
#pragma once

#include "platform/NativePath.h"

// The full path of the running executable as the system names it; empty when
// the system does not tell.
TNativePath ProgramFileName();
