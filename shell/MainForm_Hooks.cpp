// What the player's hooks do in the window, and the host commands of the
// scripts. Presenting is here now; the rest comes with the title, the movies
// and the window bar.
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/Main.h"

void TMainForm::OnPlayerPaint(TScnPlay&) {
    if (box_)
        box_->Present(services_.Window);
}

int TMainForm::OnSystemCommand(const std::string&) {
    return 0;
}

bool TMainForm::OnMessageWindowShow(bool) {
    return false;
}

void TMainForm::OnPlayerRefresh(TScnPlay&) {}

void TMainForm::OnPlayerButtons(TScnPlay&) {}

bool TMainForm::OnWindowBarToggle(bool) {
    return game_.BarHidden;
}

void TMainForm::OnBacklogClose(TScnPlay&) {}

void TMainForm::OnFlagChanged(int) {}

void TMainForm::OnRegisterChanged(int) {}

// These three are told and do nothing.
void TMainForm::OnPlayerText(TScnPlay&) {}
void TMainForm::OnPlayerClick(int) {}
void TMainForm::OnPlayerJump(const std::string&) {}

void TMainForm::GoTitle(bool) {}

void TMainForm::StopMovie() {}
