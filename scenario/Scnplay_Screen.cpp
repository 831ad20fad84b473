// What the player asks of the screen manager beyond its core: its text
// layouts and whether a movie plays. Without a screen manager there are no
// layouts and no movie.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

// The screen manager's current layout ("Default" until the shell selects
// its first one).
tagTXTLAYOUT* TScnPlay::BoxDefaultLayout() {
    return Box ? Box->CurrentLayout : nullptr;
}

// Layout `number` of the screen manager's list, or null.
tagTXTLAYOUT* TScnPlay::BoxLayout(int number) {
    return Box ? Box->GetTextLayout(number) : nullptr;
}

// The list index of the layout of that exact name, or -1.
int TScnPlay::BoxLayoutNumber(const std::string& name) const {
    const tagTXTLAYOUT* layout = Box ? Box->FindTextLayout(name) : nullptr;
    return layout ? layout->ListIndex : -1;
}

// The list index a layout was added at, or -1 for one that is not in the
// list ("Default" never is).
int TScnPlay::BoxLayoutListIndex(tagTXTLAYOUT* layout) const {
    if (!layout || !Box || Box->GetTextLayout(layout->ListIndex) != layout)
        return -1;
    return layout->ListIndex;
}

bool TScnPlay::BoxMoviePlaying() const {
    return Box && Box->MoviePlaying;
}

// Starts the layout's text cursor at its current row for `text`, which
// must live while the line is typed.
void TScnPlay::BoxBeginText(tagTXTLAYOUT* layout, const char* text) {
    if (Box && layout)
        Box->BeginText(layout, layout->Row, text);
}

void TScnPlay::DrawBgOnScreen() {
    if (!Box || !Box->Screen || !BgUnit)
        return;
    Box->CopyUnit(Box->Screen.get(), BgUnit);
    Box->Screen->AddDirtyArea(0, 0, ScreenWidth, ScreenHeight);
    Dirty = 1;
}
