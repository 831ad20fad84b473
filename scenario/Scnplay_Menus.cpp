// The menu factory and the two script menus.
#include "scenario/Scnplay.h"

// Empty until the script menus are built.
void TScnPlay::FreeScriptMenus() {}
