// The window's input, routed by screen state: the first screen, menu or
// player that takes an event has it.
#include "platform/Clock.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"
#include "shell/Main.h"
#include "shell/MenuButton.h"
#include "shell/Save.h"
#include "shell/TitleSteps.h"

namespace {

// The player takes the keyboard's and the mouse's bits as one byte.
uint8_t PlayerShift(uint32_t shift) {
    // The cast keeps only the low eight bits, so a shift of 0x104 reaches the player as 0x04.
    return static_cast<uint8_t>(shift);
}

// How long Alt+Enter lets the display settle.
constexpr uint32_t kModeSwitchPauseMs = 1000;

} // namespace

// Each event type goes to its own handler; the close and quit requests set here wait for the end
// of the dispatch and run only outside a tick.
void TMainForm::DispatchEvent(const TWindowEvent& e) {
    switch (e.Type) {
    case TEventType::MouseDown:
        FormMouseDown(e.Button, e.Shift, e.X, e.Y);
        break;
    case TEventType::MouseUp:
        FormMouseUp(e.Button, e.Shift, e.X, e.Y);
        break;
    case TEventType::MouseMove:
        FormMouseMove(e.Shift, e.X, e.Y);
        break;
    case TEventType::DoubleClick:
        FormDblClick();
        break;
    // A zero delta calls neither handler, and the handled flag is not read afterwards.
    case TEventType::Wheel: {
        bool handled = false;
        if (e.WheelDelta < 0)
            FormMouseWheelDown(e.Shift, e.X, e.Y, handled);
        else if (e.WheelDelta > 0)
            FormMouseWheelUp(e.Shift, e.X, e.Y, handled);
        break;
    }
    case TEventType::KeyDown: {
        // The event is const, but the handlers take the key by reference and may clear it, so they
        // get a copy.
        uint16_t key = e.Key;
        FormKeyDown(key, e.Shift);
        break;
    }
    case TEventType::KeyUp: {
        uint16_t key = e.Key;
        FormKeyUp(key, e.Shift);
        break;
    }
    case TEventType::Paint:
        FormPaint();
        break;
    case TEventType::FocusGained:
        AppActivate();
        break;
    case TEventType::FocusLost:
        FormDeactivate();
        AppDeactivate();
        break;
    // Close and quit only raise flags here; CarryOutRequests acts on them after the switch or
    // after a later event.
    case TEventType::Close:
        closeRequested_ = true;
        break;
    case TEventType::Quit:
        quitRequested_ = true;
        break;
    }
    // Inside a tick (a message box's events) nothing is freed or closed: the
    // tick's own code is still running.
    if (busy_)
        return;
    CarryOutRequests();
}

// Retired menus are freed first; a quit wins over a close and goes without the close query, while
// a close can still be refused by FormCloseQuery.
void TMainForm::CarryOutRequests() {
    FreeRetired();
    if (quitRequested_)
        Quit();
    else if (closeRequested_)
        Close();
}

// True while the system menu shows, on the save/load, config or dialog screens, or while the save
// panel is open in any other state.
bool TMainForm::ScreenOverGame() const {
    if (sysMenu_ && sysMenu_->Shown)
        return true;
    switch (screen_.State) {
    case kScreenSaveLoad:
    case kScreenConfig:
    case kScreenDialog:
        return true;
    default:
        return savePanel_ && savePanel_->IsOpen();
    }
}

void TMainForm::FormKeyDown(uint16_t& key, uint32_t shift) {
    if (savePanel_ && savePanel_->KeyDown(key, shift)) {
        // Clearing the key tells the caller the save panel used it.
        key = 0;
        return;
    }
    // Behind a menu or screen of the shell the text must not go on; the
    // releases still pass, so that no key stays held for the player.
    if (player_ && !ScreenOverGame())
        player_->KeyDown(key, PlayerShift(shift));
    // Alt+Enter is checked even after the player has had the key, and the pause blocks this thread
    // for the whole second.
    if (!MoviePlaying() && key == VK_RETURN && (shift & ssAlt)) {
        if (display_.FullScreen)
            SetWindowMode();
        else
            SetFullScreen();
        services_.Clock.Sleep(kModeSwitchPauseMs);
    }
}

void TMainForm::FormKeyUp(uint16_t& key, uint32_t shift) {
    if (player_)
        player_->KeyUp(key, PlayerShift(shift));
}

// The first taker ends the search: the dialog, right-click movie skips, the picture viewer,
// config, the save panel, extras, the system menu and the window bar, in that order; only the
// player and the title menu both receive a click.
void TMainForm::FormMouseDown(int32_t button, uint32_t shift, int32_t x, int32_t y) {
    const TMouseButton menuButton = MenuButton(button);
    if (dialogMenu_) {
        if (dialogMenu_->MouseDown(this, menuButton, shift, x, y))
            RequestRedraw();
        return;
    }
    if (button == mbRight) {
        switch (screen_.State) {
        case kScreenTitle:
            // Outside the opening movie a right click on the title falls through to the ordinary
            // handling below.
            if (screen_.SubState != kTitleOpeningMovie)
                break;
            if (MoviePlaying()) {
                box_->StopMovie();
                StopMovie();
            }
            return;
        case kScreenGameMovie:
            if (MoviePlaying()) {
                box_->StopMovie();
                StopMovie();
            }
            if (player_)
                player_->SetSuspend(false);
            // The game resumes at once here; Tick does the same by itself once a movie ends.
            screen_.State = kScreenGame;
            return;
        case kScreenEndingMovie: {
            // An ending's movie can be cut short only once that ending was
            // seen before.
            const uint8_t seen = sysSave_ ? sysSave_->Image.EndingsSeen : 0;
            // The seen endings form a bit mask: with seen 0b0101 and EndingMovie 0b0010 the AND is
            // 0 and the click is ignored.
            if ((seen & game_.EndingMovie) == 0)
                return;
            if (MoviePlaying())
                box_->StopMovie();
            return;
        }
        default:
            break;
        }
    }
    if (screen_.State == kScreenPictureViewer) {
        NextCG();
        return;
    }
    if (screen_.State == kScreenConfig) {
        if (configMenu_ && configMenu_->MouseDown(this, menuButton, shift, x, y))
            RequestRedraw();
        return;
    }
    if (savePanel_ && savePanel_->IsOpen()) {
        if (savePanel_->MouseDown(button, shift, x, y))
            RequestRedraw();
        return;
    }
    // The save panel and config screen above still take clicks while a tick runs or before the
    // window shows.
    if (busy_ || notYetShown_)
        return;
    if (screen_.State == kScreenExtras) {
        if (ExtrasMouseDown(button, shift, x, y))
            RequestRedraw();
        return;
    }
    if (sysMenu_ && sysMenu_->MouseDown(this, menuButton, shift, x, y))
        return;
    // The window bar takes clicks only while the message window shows or in the game state.
    if (player_ && (player_->WindowShown || screen_.State == kScreenGame) && winBar_ &&
        winBar_->MouseDown(this, menuButton, shift, x, y))
        return;
    if (player_)
        player_->MouseDown(static_cast<uint8_t>(button), PlayerShift(shift), x, y);
    if (titleMenu_)
        titleMenu_->MouseDown(this, menuButton, shift, x, y);
}

void TMainForm::FormMouseUp(int32_t button, uint32_t shift, int32_t x, int32_t y) {
    if (screen_.State != kScreenConfig && player_)
        player_->MouseUp(static_cast<uint8_t>(button), PlayerShift(shift), x, y);
}

void TMainForm::FormMouseMove(uint32_t shift, int32_t x, int32_t y) {
    // A move to the same point is dropped even when the shift bits changed.
    if (x == pointer_.X && y == pointer_.Y)
        return;
    pointer_ = {x, y, shift};
    if (dialogMenu_) {
        if (dialogMenu_->MouseMove(this, shift, x, y))
            RequestRedraw();
        return;
    }
    // With the backlog open the player alone gets the pointer.
    if (player_ && player_->BacklogOpen) {
        player_->MouseMove(PlayerShift(shift), x, y);
        return;
    }
    if (screen_.State == kScreenConfig) {
        if (configMenu_ && configMenu_->MouseMove(this, shift, x, y))
            RequestRedraw();
        return;
    }
    if (savePanel_ && savePanel_->IsOpen()) {
        if (savePanel_->MouseMove(shift, x, y))
            RequestRedraw();
        return;
    }
    if (player_)
        player_->MouseMove(PlayerShift(shift), x, y);
    // The player has already seen this move; the bar may still claim it for a redraw.
    if (player_ && player_->WindowShown && winBar_ && winBar_->MouseMove(this, shift, x, y)) {
        RequestRedraw();
        return;
    }
    if (sysMenu_ && sysMenu_->Shown && sysMenu_->MouseMove(this, shift, x, y)) {
        RequestRedraw();
        return;
    }
    if (screen_.State == kScreenExtras) {
        if (ExtrasMouseMove(shift, x, y))
            RequestRedraw();
        return;
    }
    if (titleMenu_ && titleMenu_->MouseMove(this, shift, x, y))
        RequestRedraw();
}

void TMainForm::FormMouseWheelDown(uint32_t, int32_t, int32_t, bool& handled) {
    if (player_)
        player_->WheelDown();
    // Set whether or not a player exists.
    handled = true;
}

void TMainForm::FormMouseWheelUp(uint32_t, int32_t, int32_t, bool& handled) {
    if (player_)
        player_->WheelUp();
    handled = true;
}

void TMainForm::FormDblClick() {
    if (savePanel_)
        savePanel_->DblClick();
}

bool TMainForm::FormCanResize(int32_t&, int32_t&) {
    // Every resize is answered with false and the sizes passed in are left as they are.
    return false;
}

void TMainForm::FormDeactivate() {
    // Losing focus turns skipping off.
    if (player_)
        player_->SetSkip(false);
}
