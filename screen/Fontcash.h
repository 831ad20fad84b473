// The glyph cache: the framed coverage bitmaps of the characters last drawn
// in one font, keyed by character code, most recently used first.
#pragma once

#include "platform/Font.h"
#include "platform/GlyphSource.h"

#include <cstdint>
#include <memory>

struct tagGLYPHCASH {
    int32_t Index = 0;
    uint16_t Code = 0; // 0: none
    uint16_t Pinned = 0;
    uint8_t* Bitmap = nullptr; // the entry's slot in the pool
    tagGLYPHCASH* Previous = nullptr;
    tagGLYPHCASH* Next = nullptr;
    TGlyphMetrics Metrics;
};

class TFontCash {
public:
    static constexpr int32_t kMapSize = 32768;
    static constexpr uint32_t kRawBufferSize = 2048;

    explicit TFontCash(TGlyphSource* dc);
    ~TFontCash();
    TFontCash(const TFontCash&) = delete;
    TFontCash& operator=(const TFontCash&) = delete;

    void SetFont(const TFont* font);
    void SetCapacity(int n);
    void Allocate();
    void Clear();
    // The framed bitmap of code, rendered on a miss through dc (which has
    // the font selected); null for a code the map cannot hold. A character
    // that cannot be rendered comes back with an empty black box.
    uint8_t* GetGlyph(uint16_t code, TGlyphSource* dc, TGlyphMetrics* metrics);
    // Renders code into slot (room bytes) with its one-pixel ring frame.
    // Leaves slot and metrics alone when the character cannot be had; a
    // glyph whose frame does not fit comes out empty.
    void RenderGlyph(uint16_t code, TGlyphSource* dc, TGlyphMetrics* metrics, uint8_t* slot,
                     uint32_t room);
    void RenderGlyph(uint16_t code, TGlyphSource* dc, TGlyphMetrics* metrics, uint8_t* slot) {
        RenderGlyph(code, dc, metrics, slot, SlotSize);
    }

    // Map slot of a code: single bytes and double-byte codes; -1 for the
    // codes 0x0100-0x8100 in between.
    static int32_t MapSlot(uint16_t code);

    int32_t CellHeight = 0;
    int32_t MaxWidth = 0;
    std::unique_ptr<tagGLYPHCASH[]> Entries;
    std::unique_ptr<uint8_t[]> Pool;
    uint32_t SlotSize = 0;
    TGlyphSource* DC; // borrowed
    int32_t Capacity = 100;
    TFont Font;
    TMat2 Transformation;
    TTextMetric Metrics;
    std::unique_ptr<tagGLYPHCASH*[]> Map;
    tagGLYPHCASH* Front = nullptr;
    tagGLYPHCASH* Tail = nullptr;
    uint8_t Coverage[65] = {};

private:
    uint8_t raw_[kRawBufferSize] = {};
};
