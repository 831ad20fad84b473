// Message windows: the window records of the play state, layouts opened and
// closed by the script, pages, speaker names and faces.
#include "scenario/Scnplay.h"

#include <algorithm>

// Empty until the message windows are built: the "L" record.
void TScnPlay::CmdLayout(const std::string&) {}

// Empty until the message windows are built.
void TScnPlay::OpenLayout(tagTXTLAYOUT*) {}

// Empty until the message windows are built: starts a page in the window.
void TScnPlay::OpenWindow(tagMSGWINDOW*) {}

// Empty until the message windows are built: the "%" record, or with null
// the clearing of name and face.
void TScnPlay::CmdName(const TScriptRecord*) {}

tagMSGWINDOW* TScnPlay::NewWindowRecord(tagTXTLAYOUT* layout) {
    const int32_t i = std::max(PlayState.WindowCount, 0);
    if (i >= tagPLAYSTATE::kWindowCount)
        return nullptr;
    tagMSGWINDOW& w = PlayState.Windows[static_cast<size_t>(i)];
    w = tagMSGWINDOW{};
    int number = layout ? BoxLayoutListIndex(layout) : -1;
    if (number < 0)
        number = BoxLayoutListIndex(BoxLayout(0));
    w.LayoutNumber = static_cast<int16_t>(number);
    w.Index = static_cast<int16_t>(i);
    w.WritePos = 0;
    PlayState.WindowCount = i + 1;
    return &w;
}

void TScnPlay::NotifyWindowState() {
    if (OnRefreshBar && WindowShown && CurrentWindow && CurrentWindow->LayoutNumber == 0)
        Fire(OnRefreshBar, *this);
}
