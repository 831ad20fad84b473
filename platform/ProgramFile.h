// The running program's own file, as the class library's application object
// names it.
#pragma once

#include <string>

// The full Shift-JIS path of the running executable; empty when the system
// does not tell.
std::string ProgramFileName();
