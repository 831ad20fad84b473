// The frame loop: the idle handler runs one 33 ms frame, whose tick
// dispatches on the screen state before the player's update; painting and
// the pointer's look.
#include "platform/Cursors.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "shell/Main.h"
#include "shell/Save.h"

bool TMainForm::AppIdle() {
    // Until the window shows, the loop waits for events instead.
    if (notYetShown_)
        return true;
    loop_.RunFrame(frame_);
    FreeRetired();
    return false;
}

void TMainForm::Tick() {
    busy_ = true;
    switch (screen_.State) {
    case kScreenNotStarted:
        busy_ = false;
        return;
    case kScreenFirstFrame:
        FirstFrame();
        busy_ = false;
        return;
    case kScreenTitle:
        TitleTick();
        break;
    case kScreenSaveLoad:
        if (savePanel_)
            savePanel_->Tick();
        break;
    default:
        break;
    }
    // While a movie plays the player waits; the movie's end gives the game
    // back to it.
    if (player_ && !MoviePlaying()) {
        if (screen_.State == kScreenGameMovie || screen_.State == kScreenEndingMovie) {
            screen_.State = kScreenGame;
            player_->SetSuspend(false);
        }
        player_->Update(true);
    }
    busy_ = false;
}

void TMainForm::TFrame::StepMovie() {
    if (form_.box_)
        form_.box_->UpdateMovie();
}

bool TMainForm::TFrame::RunsFast() {
    const TScnPlay* p = form_.player_.get();
    return p && (p->SkipNow || p->RunToEnd);
}

void TMainForm::TFrame::FastUpdate() {
    form_.player_->Update(false);
}

void TMainForm::FirstFrame() {
    display_.FullScreen = false;
    if (sysSave_ && sysSave_->Image.FullScreen == 1)
        SetFullScreen();
    GoTitle(true);
}

void TMainForm::FormShow() {
    notYetShown_ = false;
}

void TMainForm::FormPaint() {
    // While a movie plays, it owns the window.
    if (box_ && !MoviePlaying())
        box_->Paint(services_.Window);
}

void TMainForm::RequestRedraw() {
    if (player_)
        player_->RequestPresent();
}

void TMainForm::SetWaitCursor() {
    services_.Cursors.ShowCursor(TCursorShape::Wait);
}

void TMainForm::SetPlayCursor() {
    const bool arrow = sysSave_ && sysSave_->Image.ArrowCursor != 0;
    services_.Cursors.ShowCursor(arrow ? TCursorShape::Arrow : TCursorShape::Game);
}

bool TMainForm::MoviePlaying() const {
    return box_ && box_->MoviePlaying != 0;
}
