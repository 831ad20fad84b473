// The runner's screen manager: the text set-up it starts with and the back
// buffer as a picture.
#pragma once

#include "tools/writers/PngFile.h"

class TArcLoad;
class TDIBBox;

// The game's text set-up: the box font with its glyph cache and the nine
// text layouts, their frame pictures from the system archive (may be null),
// then the antialiasing probe.
void SetUpTextLayouts(TDIBBox& box, TArcLoad* systemArchive);

// The back buffer top row first, as red, green, blue.
TRgbImage GrabBackBuffer(const TDIBBox& box);
