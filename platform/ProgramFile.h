// The running program's own file, as the class library's application object
// names it.
#pragma once

#include "platform/NativePath.h"

// The full path of the running executable as the system names it; empty when
// the system does not tell.
TNativePath ProgramFileName();
