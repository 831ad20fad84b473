// What the player's hooks do in the window, and the host commands of the
// scripts. Presenting is here now; the rest comes with the title, the movies
// and the window bar.
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "shell/Save.h"
#include "sound/SoundTable.h"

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

// The one way into the title: from the first frame with the opening movie,
// else with the title scenario. The end-of-run slot is emptied first, so the
// stop runs no end-of-run handler.
void TMainForm::GoTitle(bool withOpeningMovie) {
    SetWaitCursor();
    if (box_)
        box_->ClipOverride.On = false;
    if (sysMenu_)
        sysMenu_->SetLock(true);
    if (winBar_)
        winBar_->SetLock(true);
    // The music room may have forced the music on.
    if (services_.Sound && sysSave_)
        services_.Sound->SetMZSEnabled((sysSave_->Image.SoundOff & tagSYSSAVE::kMusicOff) ? 0 : 1);
    if (savePanel_)
        savePanel_->Close();
    if (player_) {
        player_->OnScenarioEnd = nullptr;
        player_->Stop();
    }
    screen_.State = kScreenTitle;
    screen_.SubState = withOpeningMovie ? 0 : 2;
    notYetShown_ = false;
    game_.ConfigOpen = false;
    SetPlayCursor();
}

void TMainForm::StopMovie() {}
