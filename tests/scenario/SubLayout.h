// The layout "サブ" of the sub-window that the player's tests add to the
// game's nine: framed by NameWin.bmp (which the screen manager must hold) at
// (600, 20), two rows of six characters.
#pragma once

#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

inline tagTXTLAYOUT* AddSubLayout(TDIBBox& box) {
    tagTXTLAYOUT* sub = box.AddTextLayout();
    sub->Name = Utf8ToSjis("サブ");
    sub->Frame = box.FindNamedUnit("NameWin.bmp");
    sub->FrameX = 600;
    sub->FrameY = 20;
    sub->Rows = 2;
    sub->Columns = 6;
    sub->X = 10;
    sub->Y = 8;
    box.UpdateLayoutRect(sub);
    return sub;
}
