// The message window's button bar, the system menu and the yes/no dialogs,
// and the form's entries around the save/load screen.
#include "platform/NativePath.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/BarButtons.h"
#include "shell/GameNames.h"
#include "shell/Main.h"
#include "shell/Save.h"
#include "shell/SaveSlots.h"
#include "shell/TitleSteps.h"

#include <string>

namespace {

// The system menu's items; a right click is the menu's cancel.
enum : int {
    kSysSave = 0,
    kSysLoad = 1,
    kSysConfig = 2,
    kSysTitle = 3,
    kSysExit = 4,
    kSysClose = 5,
    kSysCancel = 99,
};

// A dialog's first item says yes; every other says no.
constexpr int kDialogYes = 0;

// The screen area under a picture placed at its own position.
TRect AreaUnder(const TDIBUnit& picture) {
    return {picture.X, picture.Y, picture.X + picture.Width, picture.Y + picture.Height};
}

// A blank 24-bit image of the picture's size and position.
std::unique_ptr<TDIBUnit> BlankLike(const TDIBUnit& picture) {
    auto blank = std::make_unique<TDIBUnit>();
    blank->CreateBlank(picture.Width, picture.Height, 24);
    blank->X = picture.X;
    blank->Y = picture.Y;
    return blank;
}

} // namespace

void TMainForm::OnWindowBar(int item) {
    if (!winBar_ || !player_)
        return;
    switch (item) {
    case kBarAuto:
        // The toggle has flipped its mark already.
        player_->SetAutoMode(winBar_->GetItemChecked(kBarAuto));
        winBar_->Draw();
        RequestRedraw();
        break;
    case kBarSkip:
        // The button shows what the player accepted, not what was asked.
        player_->SetSkip(winBar_->GetItemChecked(kBarSkip));
        winBar_->SetItemChecked(kBarSkip, player_->SkipOn != 0);
        break;
    case kBarHistory:
        OpenBacklog();
        break;
    case kBarQuickSave:
        QuickSave();
        break;
    case kBarSystemMenu:
        OpenSysMenu();
        break;
    default:
        break;
    }
}

// Without a word and without asking before it overwrites; the system file is
// not written.
void TMainForm::QuickSave() {
    if (screen_.State != kScreenGame)
        return;
    player_->SaveScreenToMsg();
    player_->SaveToFile(SaveSlotPath(dataFolder_, SaveSlot::kQuickSave));
}

void TMainForm::OnWindowBarDraw(TMenuMan* bar) {
    if (!bar)
        return;
    if (game_.Day == 0) {
        bar->DrawPart(GameName::kNoDatePart);
    } else {
        bar->DrawPart(GameName::kDatePlatePart);
        bar->DrawPart(std::to_string(game_.Day));
        if (game_.Weekday >= 1 && game_.Weekday <= 7)
            bar->DrawPart(std::string(GameName::kWeekdayParts[game_.Weekday - 1]));
    }
    ApplyBarSkipRule(*bar);
}

// Skipping that stops at unread text cannot start on an unread message.
void TMainForm::ApplyBarSkipRule(TMenuMan& bar) {
    if (!player_)
        return;
    if (!player_->MessageRead && player_->SkipReadOnly == 1) {
        bar.SetItemEnabled(kBarSkip, false);
    } else {
        bar.SetItemEnabled(kBarSkip, true);
        bar.SetItemChecked(kBarSkip, player_->SkipOn != 0);
    }
}

void TMainForm::LockGameMenus(bool lock) {
    if (winBar_)
        winBar_->SetLock(lock);
    if (sysMenu_)
        sysMenu_->SetLock(lock);
}

void TMainForm::OpenSysMenu() {
    if (!sysMenu_ || !player_ || !box_)
        return;
    if (winBar_)
        winBar_->SetShow(false);
    if (screen_.State == kScreenReplay) {
        sysMenu_->SetItemEnabled(kSysSave, false);
        sysMenu_->SetItemEnabled(kSysLoad, false);
    } else if (screen_.State == kScreenGame) {
        sysMenu_->SetItemEnabled(kSysSave, player_->WindowShown != 0);
        sysMenu_->SetItemEnabled(kSysLoad, true);
    }
    ShowSysMenuBackground();
    sysMenu_->SetShow(true);
    sysMenu_->SetActive(true);
    sysMenu_->SetLock(false);
    sysMenu_->Draw();
    player_->RequestPresent();
    suspensions_.Menu = player_->Suspended;
    player_->SetSuspend(true);
}

// The screen under the menu is kept to be drawn back when it closes; with a
// base picture of its own the menu shows it over that screen.
void TMainForm::ShowSysMenuBackground() {
    if (sysMenuBase_ && sysMenuBlank_) {
        auto under = BlankLike(*sysMenuBase_);
        box_->GrabRect(under.get(), box_->Screen.get(), AreaUnder(*sysMenuBase_));
        box_->Draw(sysMenuBlank_.get(), under.get(), 0, 0);
        box_->Draw(sysMenuBlank_.get(), sysMenuBase_.get(), 0, 0);
        sysMenu_->SavedBack = std::move(under);
        return;
    }
    TDIBUnit* part = sysMenu_->GetPartImage(0);
    if (!part)
        return;
    auto under = BlankLike(*part);
    box_->GrabRect(under.get(), box_->Screen.get(), AreaUnder(*part));
    sysMenu_->SavedBack = std::move(under);
    box_->Draw(nullptr, part, part->X, part->Y);
}

void TMainForm::OnSysMenu(int item) {
    if (!player_)
        return;
    switch (item) {
    case kSysSave:
    case kSysLoad:
        CloseSysMenu(true);
        player_->FlushMessage();
        OpenSavePanel(item == kSysSave);
        break;
    case kSysConfig:
        CloseSysMenu(true);
        OpenConfig();
        break;
    case kSysTitle:
        CloseSysMenu(true);
        if (screen_.State == kScreenReplay) {
            // A replay ends at once, back to the scene list.
            OnRecollectionEnd(0);
        } else {
            screen_.DialogPurpose = kPurposeTitle;
            OpenDialog(GameName::kTitleDialogBank, true);
        }
        break;
    case kSysExit:
        CloseSysMenu(true);
        screen_.DialogPurpose = kPurposeExit;
        OpenDialog(GameName::kExitDialogBank, true);
        break;
    case kSysClose:
    case kSysCancel:
        CloseSysMenu(true);
        break;
    default:
        break;
    }
}

// The menu is hidden as well as deactivated, so that the keys reach the
// game again and a second close finds nothing to do.
void TMainForm::CloseSysMenu(bool restore) {
    if (!sysMenu_ || !sysMenu_->Shown || !box_)
        return;
    if (restore) {
        if (const TDIBUnit* back = sysMenu_->SavedBack.get())
            box_->Draw(nullptr, back, back->X, back->Y);
        else
            sysMenu_->DrawBase();
    }
    if (player_ && (screen_.State == kScreenGame || screen_.State == kScreenReplay)) {
        player_->SetSuspend(false);
        if (player_->WindowShown)
            ShowBarAgain();
    }
    if (player_)
        player_->SetSuspend(suspensions_.Menu != 0);
    sysMenu_->SetActive(false);
    sysMenu_->SetShow(false);
    RequestRedraw();
}

void TMainForm::ShowBarAgain() {
    if (!winBar_)
        return;
    winBar_->SetShow(true);
    winBar_->SetItemChecked(kBarSystemMenu, false);
    winBar_->HitTest(pointer_.X, pointer_.Y);
    winBar_->Draw();
}

// Without the dialog's bank nothing opens: no state waits on a dialog that
// cannot answer.
void TMainForm::OpenDialog(const std::string& sjisName, bool keepScreen) {
    if (!player_)
        return;
    auto dialog = player_->CreateMenu("data\\" + sjisName);
    if (!dialog)
        return;
    suspensions_.Dialog = player_->Suspended;
    player_->SetSuspend(true);
    if (keepScreen) {
        player_->SaveScreenToMsg();
        StoreScreen();
    }
    suspensions_.DialogKeepsScreen = keepScreen;
    screen_.DialogReturn = screen_.State;
    screen_.State = kScreenDialog;
    if (screen_.DialogReturn == kScreenGame)
        LockGameMenus(true);
    if (titleMenu_)
        titleMenu_->SetLock(true);
    Retire(std::move(dialogMenu_));
    dialogMenu_ = std::move(dialog);
    dialogMenu_->OnClick = [this](int item) { OnDialog(item); };
    dialogMenu_->Draw();
    RequestRedraw();
}

void TMainForm::OnDialog(int item) {
    if (item == kDialogYes && screen_.DialogPurpose == kPurposeExit) {
        // The window is going: the dialog stays until the end frees it.
        game_.ExitConfirmed = true;
        RequestClose();
        return;
    }
    CloseDialog();
    if (item == kDialogYes && screen_.DialogPurpose == kPurposeTitle)
        GoTitle(false);
}

// Runs inside the dialog's own click: the menu goes after the event.
void TMainForm::CloseDialog() {
    switch (screen_.DialogReturn) {
    case kScreenGame:
        LockGameMenus(false);
        break;
    case kScreenTitle:
        if (titleMenu_)
            titleMenu_->SetLock(false);
        screen_.SubState = kTitleMenuWaits;
        break;
    default:
        screen_.SubState = 0;
        break;
    }
    Retire(std::move(dialogMenu_));
    screen_.State = screen_.DialogReturn;
    if (suspensions_.DialogKeepsScreen) {
        RestoreScreen();
        RequestRedraw();
    }
    if (player_)
        player_->SetSuspend(suspensions_.Dialog != 0);
}

// Without the screen's banks nothing opens and nothing changes here.
void TMainForm::OpenSavePanel(bool save) {
    if (!savePanel_ || !savePanel_->Prepare())
        return;
    SetWaitCursor();
    if (screen_.State == kScreenGame && player_) {
        player_->SetSuspend(true);
        player_->SaveScreenToMsg();
    }
    StoreScreen();
    screen_.PanelReturn = screen_.State;
    screen_.State = kScreenSaveLoad;
    if (screen_.PanelReturn == kScreenGame || screen_.PanelReturn == kScreenReplay)
        LockGameMenus(true);
    if (titleMenu_)
        titleMenu_->SetLock(true);
    savePanel_->Open(save);
    SetPlayCursor();
}

void TMainForm::CloseSavePanel() {
    RestoreScreen();
    const int32_t back = screen_.PanelReturn;
    if (back == kScreenGame || back == kScreenReplay) {
        LockGameMenus(false);
        if (player_)
            player_->SetSuspend(suspensions_.Menu != 0);
    } else if (back == kScreenTitle) {
        if (titleMenu_) {
            titleMenu_->SetLock(false);
            titleMenu_->HitTest(pointer_.X, pointer_.Y);
            titleMenu_->Draw();
        }
        screen_.SubState = kTitleMenuWaits;
    } else {
        screen_.SubState = 0;
    }
    screen_.State = back;
    RequestRedraw();
}

// A scenario without the date's registers shows no date.
void TMainForm::AfterLoad() {
    if (!player_)
        return;
    SetDate();
    player_->OnScenarioEnd = [this](int n) { OnGameEnd(n); };
    screen_.State = kScreenGame;
    if (titleMenu_)
        titleMenu_->SetLock(true);
    player_->SetSuspend(false);
    LockGameMenus(false);
    if (player_->WindowShown && winBar_) {
        winBar_->SetShow(true);
        winBar_->HitTest(pointer_.X, pointer_.Y);
        winBar_->Draw();
        RequestRedraw();
    }
}
