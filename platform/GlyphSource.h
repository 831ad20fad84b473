// The font calls that glyph caching and character drawing make on a device
// context: select a font, read its metrics, fetch a glyph bitmap, draw plain
// text. The real side renders with FreeType (FreeTypeGlyphs.h); tests give
// exact bitmaps of their own.
#pragma once

#include "platform/Font.h"
#include "platform/RowStride.h"

#include <cstdint>
#include <string_view>

// 16.16 fixed-point values and the 2x2 transformation of a glyph outline.
struct TFixed {
    uint16_t Fract = 0;
    int16_t Value = 0;
};
struct TMat2 {
    TFixed eM11, eM12, eM21, eM22;
};
// x * 65536 truncated towards zero.
int32_t DoubleToFixed(double x);
TFixed FixedFromInt32(int32_t v);
TMat2 IdentityMat2();

// The metrics of the selected font, as GDI reports them.
struct TTextMetric {
    int32_t tmHeight = 0;  // ascent + descent
    int32_t tmAscent = 0;  // from the font's Windows ascent
    int32_t tmDescent = 0; // from the font's Windows descent
    int32_t tmInternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0; // the full-width advance
};

struct TGlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    int32_t gmptGlyphOriginX = 0; // left of the box from the pen position
    int32_t gmptGlyphOriginY = 0; // top of the box above the baseline
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};

enum class TGlyphFormat {
    Bitmap, // one bit a pixel, most significant first, rows padded to 4 bytes
    Gray8,  // one byte a pixel, values 0-64, rows padded to 4 bytes
};

// What GetGlyphOutline returns on failure.
constexpr uint32_t kGdiError = 0xFFFFFFFFu;

// Bytes of one glyph row in a format.
constexpr uint32_t GlyphRowBytes(TGlyphFormat f, uint32_t width) {
    return static_cast<uint32_t>(RowStride(width, f == TGlyphFormat::Gray8 ? 8 : 1));
}

// A 24- or 32-bit image that plain text is drawn into: blue, green, red
// first, `stride` bytes a row, row 0 at the bottom (device-independent
// bitmap order).
struct TTextSurface {
    uint8_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    int32_t BytesPerPixel = 0;
};

class TGlyphSource {
public:
    virtual ~TGlyphSource() = default;

    // Makes font the one that the calls below use and returns the one that
    // was selected before (a stock font at first, never null). The font must
    // live while it is selected.
    virtual const TFont* SelectFont(const TFont* font) = 0;
    virtual const TFont* SelectedFont() const = 0;
    virtual bool GetTextMetrics(TTextMetric& tm) = 0;
    // code: a single byte below 0x100, else lead * 256 + trail (Shift-JIS).
    // With size 0 the bitmap's size is returned and nothing is written;
    // otherwise the bitmap goes into buffer when it fits. kGdiError when the
    // character cannot be had (no mapping, a buffer too small).
    virtual uint32_t GetGlyphOutline(uint16_t code, TGlyphFormat format, TGlyphMetrics* metrics,
                                     uint32_t size, uint8_t* buffer, const TMat2& matrix) = 0;
    // Pixels added after every character of plain text.
    virtual void SetTextCharacterExtra(int32_t extra) = 0;
    // Plain (not antialiased) text in colour (0x00BBGGRR) with a transparent
    // background, the cell's top-left corner at (x, y) counted from the top.
    virtual void ExtTextOut(const TTextSurface& target, int32_t x, int32_t y, std::string_view sjis,
                            uint32_t colorRef) = 0;
};

// Plain text from one-bit glyphs through any source, as GDI places it: the
// baseline at y + ascent, each character advanced by its cell increment plus
// the extra spacing. Sources that have no drawing of their own use it.
void DrawMonoText(TGlyphSource& source, const TTextSurface& target, int32_t x, int32_t y,
                  std::string_view sjis, uint32_t colorRef, int32_t extra);
