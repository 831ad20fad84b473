// What the player asks of the screen manager beyond its core. Text layouts,
// character drawing and movie playback join the screen manager with their
// own topics; until then these answer as a screen manager without layouts
// and without a movie would.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

// The screen manager's current layout ("Default" until the shell selects
// its first one).
tagTXTLAYOUT* TScnPlay::BoxDefaultLayout() {
    return nullptr;
}

// Layout `number` of the screen manager's list, or null.
tagTXTLAYOUT* TScnPlay::BoxLayout(int) {
    return nullptr;
}

// The list index of the layout of that exact name, or -1.
int TScnPlay::BoxLayoutNumber(const std::string&) const {
    return -1;
}

// The list index a layout was added at, or -1 for none.
int TScnPlay::BoxLayoutListIndex(tagTXTLAYOUT*) const {
    return -1;
}

bool TScnPlay::BoxMoviePlaying() const {
    return false;
}

// Starts the layout's text cursor at its current row for `text`.
void TScnPlay::BoxBeginText(tagTXTLAYOUT*, const char*) {}

void TScnPlay::DrawBgOnScreen() {
    if (!Box || !Box->Screen || !BgUnit)
        return;
    Box->CopyUnit(Box->Screen.get(), BgUnit);
    Box->Screen->AddDirtyArea(0, 0, ScreenWidth, ScreenHeight);
    Dirty = 1;
}
