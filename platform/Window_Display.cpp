// The game window as the display: its desktop and its two modes.
#include "platform/Window.h"

#include <SDL.h>

namespace {

// The desktop of a display of a running video subsystem; 0x0 when unknown.
TPoint DesktopOf(int displayIndex) {
    SDL_DisplayMode mode;
    if (displayIndex < 0 || SDL_GetDesktopDisplayMode(displayIndex, &mode) != 0)
        return {0, 0};
    return {mode.w, mode.h};
}

} // namespace

TPoint TGameWindow::DesktopSize() {
    if (fullScreen_)
        return {kClientWidth, kClientHeight};
    if (window_)
        return DesktopOf(SDL_GetWindowDisplayIndex(window_));
    // Before the window, the display it will be centred on.
    const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
    if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return {0, 0};
    const TPoint size = DesktopOf(0);
    if (ownVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

bool TGameWindow::SetFullScreen() {
    if (!window_)
        return false;
    if (fullScreen_)
        return true;
    // Full screen keeps the picture whole: a display smaller than it would
    // have to shrink it, as a display without an 800x600 mode refuses one.
    const TPoint desktop = DesktopOf(SDL_GetWindowDisplayIndex(window_));
    if (desktop.X < kClientWidth || desktop.Y < kClientHeight)
        return false;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        // Whatever the failed switch did is undone.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, kClientWidth, kClientHeight);
        Present();
        return false;
    }
    fullScreen_ = true;
    // The switch may have started the input method again.
    SDL_StopTextInput();
    Present();
    return true;
}

void TGameWindow::RestoreDesktopMode() {
    if (!window_ || !fullScreen_)
        return;
    SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = false;
    Present();
}

bool TGameWindow::SetWindowed() {
    if (!window_)
        return false;
    RestoreDesktopMode();
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, kClientWidth, kClientHeight);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    Present();
    return true;
}
