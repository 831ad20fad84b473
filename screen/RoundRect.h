// A small rasteriser for the outline of a rounded rectangle, drawn the way
// the window system's RoundRect draws it with a solid pen and a hollow brush:
// the pen is centred on the figure whose edges are left, top and right - 1,
// bottom - 1, and the corners are quarter ellipses cornerWidth x
// cornerHeight across.
#pragma once

#include "platform/Rect.h"
#include "resource/Dibunit.h"

#include <cstdint>

// Pen style 5 draws nothing; every other style draws a solid line of
// penWidth pixels (0 counts as 1). colour is a COLORREF (0x00BBGGRR). Only
// the three colour bytes of pixels inside the unit are written.
void DrawRoundRectOutline(TDIBUnit& unit, const TRect& r, int32_t cornerWidth, int32_t cornerHeight,
                          int32_t penStyle, int32_t penWidth, uint32_t colour);
