// What the player's hooks do in the window, the host commands of the
// scripts, and the shell's operations that go with them: entering the title,
// starting and ending a game's run, the movies, the copy of the screen and
// the text history.
#include "platform/Files.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/BarButtons.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "shell/Params.h"
#include "shell/Save.h"
#include "shell/SaveSlots.h"
#include "shell/TitleSteps.h"
#include "sound/SoundTable.h"

namespace {

// The host commands that play a movie: the in-game ones leave the ending
// number as it is.
struct TMovieCommand {
    const char* Command;
    const char* File;
    int32_t State;
    int32_t Ending;
};
constexpr TMovieCommand kMovieCommands[] = {
    {"Movie1", GameName::kGameMovie1, kScreenGameMovie, 0},
    {"Movie2", GameName::kGameMovie2, kScreenGameMovie, 0},
    {"EndMovie", GameName::kEndingMovie1, kScreenEndingMovie, 1},
    {"EndMovie2", GameName::kEndingMovie2, kScreenEndingMovie, 2},
};

// The window bar belongs to the game's own message window only.
bool InGameWindow(const TScnPlay& player) {
    return player.GetLayoutName() == GameLayoutName::kEvent;
}

} // namespace

void TMainForm::OnPlayerPaint(TScnPlay&) {
    if (box_)
        box_->Present(services_.Window);
}

// Every command answers 0, so that the player goes on with the next record
// at once; a movie it started suspends the player instead.
int TMainForm::OnSystemCommand(const std::string& sjisText) {
    if (!player_)
        return 0;
    if (sjisText == "SetDate") {
        SetDate();
        return 0;
    }
    if (sjisText == "AutoSave") {
        AutoSave();
        return 0;
    }
    for (const TMovieCommand& m : kMovieCommands)
        if (sjisText == m.Command) {
            PlayGameMovie(m.File, m.State, m.Ending);
            return 0;
        }
    // Anything else, the script menus' events among them, is no command.
    return 0;
}

// The bar shows the date at its next drawing. A scenario without the
// registers has no date: day 0 shows none.
void TMainForm::SetDate() {
    const int16_t* day = player_->FindRegister(GameName::kDayRegister);
    const int16_t* weekday = player_->FindRegister(GameName::kWeekdayRegister);
    game_.Day = day ? *day : 0;
    game_.Weekday = weekday ? *weekday : 0;
}

// Into one of the automatic slots, with a thumbnail of the screen now and no
// summary of the caller's; the system file is not written.
void TMainForm::AutoSave() {
    const TNativePath path = SaveSlotPath(dataFolder_, ChooseAutomaticSlot(dataFolder_));
    player_->SaveScreenToMsg();
    player_->SaveToFile(path);
}

// A movie that is missing or does not open changes nothing: the script goes
// on.
void TMainForm::PlayGameMovie(const char* sjisName, int32_t state, int32_t ending) {
    const TNativePath path = LocateFile(sjisName);
    if (path.empty() || !PlayMovie(GamePathOf(path)))
        return;
    screen_.State = state;
    if (ending != 0)
        game_.EndingMovie = ending;
    player_->SetSkip(false);
    player_->SetSuspend(true);
}

bool TMainForm::OnMessageWindowShow(bool shown) {
    if (screen_.State != kScreenGame || !player_)
        return false;
    if (!shown) {
        if (winBar_)
            winBar_->SetShow(false);
        return false;
    }
    if (!InGameWindow(*player_))
        return false;
    if (winBar_) {
        winBar_->SetShow(true);
        winBar_->SetLock(false);
        // The pointer may rest on a button of the bar that appears under it.
        winBar_->MouseMove(this, pointer_.Shift, pointer_.X, pointer_.Y);
    }
    RequestRedraw();
    return true;
}

void TMainForm::OnPlayerRefresh(TScnPlay& player) {
    if (player.Suspended || !InGameWindow(player) || !winBar_)
        return;
    ApplyBarSkipRule(*winBar_);
    winBar_->SetItemChecked(kBarAuto, player.AutoMode != 0);
    winBar_->SetShow(player.WindowShown != 0);
    if (player.WindowShown) {
        winBar_->Draw();
        RequestRedraw();
    }
}

void TMainForm::OnPlayerButtons(TScnPlay& player) {
    if (!winBar_ || !InGameWindow(player))
        return;
    winBar_->SetItemChecked(kBarSkip, player.SkipOn != 0);
    winBar_->SetItemChecked(kBarAuto, player.AutoMode != 0);
    if (player.WindowShown)
        winBar_->Draw();
    RequestRedraw();
}

// The answer is whether the user has the bar hidden.
bool TMainForm::OnWindowBarToggle(bool show) {
    if (!winBar_ || !player_ || player_->Suspended || !InGameWindow(*player_))
        return true;
    if (show) {
        // The full-screen text has no frame for the bar to sit on.
        if (!player_->NovelMode) {
            winBar_->SetShow(true);
            if (player_->WindowShown)
                winBar_->Draw();
        }
        game_.BarHidden = false;
    } else {
        winBar_->SetShow(false);
        game_.BarHidden = true;
    }
    return game_.BarHidden;
}

void TMainForm::OnBacklogClose(TScnPlay&) {
    if (winBar_) {
        winBar_->SetShow(true);
        winBar_->HitTest(pointer_.X, pointer_.Y);
        winBar_->Draw();
        RequestRedraw();
    }
    game_.BarHidden = false;
}

// The parameter window is refreshed only while it shows.
void TMainForm::OnFlagChanged(int) {
    if (paraForm_ && paraForm_->Visible())
        paraForm_->RefreshFlags();
}

void TMainForm::OnRegisterChanged(int) {
    if (paraForm_ && paraForm_->Visible())
        paraForm_->RefreshRegisters();
}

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
    GiveMusicSettingBack();
    if (savePanel_)
        savePanel_->Close();
    if (player_) {
        player_->OnScenarioEnd = nullptr;
        player_->Stop();
    }
    screen_.State = kScreenTitle;
    screen_.SubState = withOpeningMovie ? kTitleStart : kTitleScenario;
    notYetShown_ = false;
    game_.ConfigOpen = false;
    SetPlayCursor();
}

void TMainForm::StartFromTitle(const std::string& sjisName) {
    if (!player_)
        return;
    game_.BarHidden = false;
    player_->OnScenarioEnd = [this](int n) { OnGameEnd(n); };
    // A scene replay takes the quick save away; a game has it.
    if (winBar_)
        winBar_->SetItemEnabled(kBarQuickSave, true);
    player_->StartScenario(sjisName);
}

void TMainForm::OnGameEnd(int) {
    player_->OnScenarioEnd = nullptr;
    player_->Stop();
    GoTitle(false);
}

void TMainForm::OnTitleScenarioEnd(int) {
    player_->OnScenarioEnd = nullptr;
    player_->Stop();
    screen_.State = kScreenTitle;
    screen_.SubState = kTitleBuildMenu;
}

void TMainForm::EndRunIfNotStarted() {
    if (!player_ || player_->Running || !player_->OnScenarioEnd)
        return;
    const auto end = player_->OnScenarioEnd;
    end(0);
}

// The movie has the whole window; the bar is hidden under it.
bool TMainForm::PlayMovie(const std::string& sjisPath) {
    if (!box_)
        return false;
    // The client area is 800 x 600 already: the window is never resized.
    box_->InitDirectDraw(services_.MovieWindow, kClientWidth, kClientHeight);
    if (!box_->OpenMovie(sjisPath)) {
        box_->ReleaseDirectDraw();
        return false;
    }
    if (winBar_)
        winBar_->SetShow(false);
    box_->PlayMovie();
    return true;
}

void TMainForm::StopMovie() {
    if (!box_)
        return;
    box_->CloseMovie();
    box_->ReleaseDirectDraw();
    if (winBar_)
        winBar_->SetShow(true);
}

void TMainForm::StoreScreen() {
    if (box_ && store_)
        box_->Draw(store_, box_->Screen.get(), 0, 0);
}

void TMainForm::RestoreScreen() {
    if (box_ && store_)
        box_->Draw(box_->Screen.get(), store_, 0, 0);
}

void TMainForm::OpenBacklog() {
    game_.BarHidden = true;
    if (player_)
        player_->ToggleBacklog();
}

TNativePath TMainForm::LocateFile(std::string_view sjisName) {
    return DataFiles().LocateFile(sjisName);
}
