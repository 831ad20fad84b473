// The title screen: the opening movie, the title scenario and the title menu.
#include "shell/Main.h"

void TMainForm::TitleTick() {}
