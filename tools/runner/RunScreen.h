// The runner's screen manager: the text set-up it starts with and the back
// buffer as a picture.
#pragma once

#include "tools/writers/PngFile.h"

class TDIBBox;

// The box font with its glyph cache and one message-window layout
// ("イベント", where the game's message window puts its text), then the
// antialiasing probe. The shell's own layouts replace this one function.
void SetUpTextLayouts(TDIBBox& box);

// The back buffer top row first, as red, green, blue.
TRgbImage GrabBackBuffer(const TDIBBox& box);
