// Window or full screen: the two switches, and the rules that tie the mode
// to the application's activation and to the system file.
#include "platform/Display.h"
#include "scenario/Scnplay.h"
#include "shell/Main.h"

namespace {

// A desktop no larger than the game's screen keeps the game full screen.
bool DesktopFitsOnlyTheGame(TPoint desktop) {
    return desktop.X <= TMainForm::kClientWidth || desktop.Y <= TMainForm::kClientHeight;
}

} // namespace

void TMainForm::SetFullScreen() {
    // A display that refuses the mode changes nothing.
    if (!services_.Display.SetFullScreen())
        return;
    // The deactivation a switch brings is not the user leaving.
    display_.Switching = true;
    const TPoint desktop = services_.Display.DesktopSize();
    display_.DesktopWidth = desktop.X;
    display_.DesktopHeight = desktop.Y;
    display_.FullScreen = true;
    if (sysSave_)
        sysSave_->Image.FullScreen = 1;
}

void TMainForm::SetWindowMode() {
    display_.Switching = true;
    services_.Display.RestoreDesktopMode();
    const TPoint desktop = services_.Display.DesktopSize();
    display_.DesktopWidth = display_.StartWidth = desktop.X;
    display_.DesktopHeight = display_.StartHeight = desktop.Y;
    if (DesktopFitsOnlyTheGame(desktop)) {
        SetFullScreen();
        return;
    }
    services_.Display.SetWindowed();
    display_.FullScreen = false;
    display_.Switching = false;
    if (sysSave_)
        sysSave_->Image.FullScreen = 0;
}

void TMainForm::AppActivate() {
    const TPoint desktop = services_.Display.DesktopSize();
    display_.DesktopWidth = desktop.X;
    display_.DesktopHeight = desktop.Y;
    if (DesktopFitsOnlyTheGame(desktop))
        SetFullScreen();
    else if (display_.FullScreen)
        SetWindowMode();
}

void TMainForm::AppDeactivate() {
    if (player_)
        player_->SetSkip(false);
    if (display_.Switching) {
        display_.Switching = false;
        return;
    }
    if (display_.FullScreen)
        SetWindowMode();
}
