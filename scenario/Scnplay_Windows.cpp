// Message windows: the window records of the play state, layouts opened and
// closed by the script, pages, speaker names and faces.
#include "scenario/Scnplay.h"

// Empty until the message windows are built: the "L" record.
void TScnPlay::CmdLayout(const TLayoutRecord&) {}

// Empty until the message windows are built.
void TScnPlay::OpenLayout(tagTXTLAYOUT*) {}

// Empty until the message windows are built: starts a page in the window.
void TScnPlay::OpenWindow(tagMSGWINDOW*) {}

// Empty until the message windows are built: the "%" record, or with null
// the clearing of name and face.
void TScnPlay::CmdName(const TScriptRecord*) {}

// Empty until the message windows are built: draws every window in use
// again over the screen.
void TScnPlay::RedrawWindows() {}

// Empty until the message windows are built: what follows a redraw of the
// windows in novel mode.
void TScnPlay::AfterRedrawWindows() {}

// Empty until the message windows are built: closes the layout "サブ".
void TScnPlay::CloseSubWindow() {}

tagMSGWINDOW* TScnPlay::NewWindowRecord(tagTXTLAYOUT* layout) {
    int number = layout ? BoxLayoutListIndex(layout) : -1;
    if (number < 0)
        number = BoxLayoutListIndex(BoxLayout(0));
    return Windows.Append(static_cast<int16_t>(number));
}

void TScnPlay::NotifyWindowState() {
    if (WindowShown && CurrentWindow && CurrentWindow->LayoutNumber == 0)
        FireHook(OnRefreshBar, *this);
}

// Empty until the message windows are built: the right click hides the
// window or shows it again.
void TScnPlay::ToggleWindowHide() {}
