// The screen the game runs on and the game window's two modes: a bordered
// window of 800x600 client pixels centred on the desktop, or full screen,
// where the 800x600 picture is scaled to the display with its aspect kept
// (black borders) and input positions stay in the 800x600 space. The shell
// reads and switches it through TDisplay, so tests choose their desktop.
#pragma once

#include "platform/Rect.h"

class TDisplay {
public:
    virtual ~TDisplay() = default;

    // The size of the screen mode the game runs in: the desktop's in a
    // window, and 800x600 while full screen, as a display switched to
    // 800x600 would report, so that an activation in full screen does not
    // take the desktop for a larger one and leave. 0x0 without a display.
    virtual TPoint DesktopSize() = 0;
    // Full screen. False when the display refuses it (no window, a display
    // too small to show 800x600 whole, a switch the system does not make);
    // nothing has changed then.
    virtual bool SetFullScreen() = 0;
    // Gives the desktop its own mode back, leaving full screen: DesktopSize
    // is the desktop's again. The window keeps its size and place until
    // SetWindowed.
    virtual void RestoreDesktopMode() = 0;
    // Leaves full screen when needed and makes the window a bordered one of
    // 800x600 client pixels centred on its desktop; false without a window.
    virtual bool SetWindowed() = 0;
    virtual bool IsFullScreen() const = 0;
};
