// The message window's button bar, the system menu and the yes/no dialogs.
#include "shell/Main.h"

void TMainForm::OnSysMenu(int) {}

void TMainForm::OnWindowBar(int) {}

void TMainForm::OnWindowBarDraw(TMenuMan*) {}
