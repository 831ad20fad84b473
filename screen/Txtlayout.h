// A text layout: one named grid of character cells where Shift-JIS text is
// typeset, with its font, spacing, alignment, colours, optional frame image,
// glyph cache and the cursor that character drawing moves.
#pragma once

#include "platform/Font.h"
#include "platform/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

class TDIBUnit;
class TFontCash;

struct tagTXTLAYOUT {
    tagTXTLAYOUT() = default;
    tagTXTLAYOUT(const tagTXTLAYOUT&) = delete;
    tagTXTLAYOUT& operator=(const tagTXTLAYOUT&) = delete;

    std::string Name;
    std::unique_ptr<TFont> Font = std::make_unique<TFont>(); // Height negative
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Rows = 0;
    int32_t Columns = 0;
    int32_t LineSpacing = 0;
    int32_t CharSpacing = 0;
    int32_t TextPos = 0; // per line; the typewriter's read position
    int32_t Row = 0;
    int32_t WideCount = 0;
    int32_t LineX = 0;
    int32_t LineY = 0;
    int32_t CursorX = 0;
    int32_t CursorY = 0;
    int32_t MaxCharWidth = 0;
    int32_t CharHeight = 0;
    int32_t Alignment = 0; // 0 left, 1 right, 2 centred
    uint16_t ListIndex = 0;
    int16_t TextColor = 0;
    int16_t ShadowColor = 0;
    int16_t OutlineColor = 0;
    uint8_t Shown = 1;
    TRect Area;
    std::string SpeakerName;
    TDIBUnit* Frame = nullptr; // borrowed from the named images
    int32_t FrameX = 0;
    int32_t FrameY = 0;
    TDIBUnit* Under = nullptr;        // a work image of the screen manager
    const char* Text = nullptr;       // borrowed, zero-terminated
    const TFont* SavedFont = nullptr; // non-null while characters are put
    int32_t Descent = 0;
    TDIBUnit* Target = nullptr; // borrowed
    // Shared by the layouts of one face and height and, for the box font's,
    // by the screen manager: a cache lives while anyone holds it, so layouts
    // and caches may go in any order.
    std::shared_ptr<TFontCash> FontCash;
    uint8_t OwnsCache = 0; // 1: the cache was made for this layout, not borrowed

    // Pixels from one cell or row to the next.
    int32_t CellWidth() const { return CharSpacing - Font->Height; }
    int32_t LinePitch() const { return LineSpacing - Font->Height; }
};
