// The glyph source of the running game: Shift-JIS face names mapped through
// fontconfig to the installed Japanese TrueType fonts and rendered with
// FreeType, with GDI's metrics and bitmap formats.
#pragma once

#include "platform/GlyphSource.h"

#include <memory>
#include <string>

class TFreeTypeGlyphSource : public TGlyphSource {
public:
    TFreeTypeGlyphSource();
    ~TFreeTypeGlyphSource() override;
    TFreeTypeGlyphSource(const TFreeTypeGlyphSource&) = delete;
    TFreeTypeGlyphSource& operator=(const TFreeTypeGlyphSource&) = delete;

    const TFont* SelectFont(const TFont* font) override;
    const TFont* SelectedFont() const override { return selected_; }
    bool GetTextMetrics(TTextMetric& tm) override;
    uint32_t GetGlyphOutline(uint16_t code, TGlyphFormat format, TGlyphMetrics* metrics,
                             uint32_t size, uint8_t* buffer, const TMat2& matrix) override;
    void SetTextCharacterExtra(int32_t extra) override { extra_ = extra; }
    void ExtTextOut(const TTextSurface& target, int32_t x, int32_t y, std::string_view sjis,
                    uint32_t colorRef) override;

    // The fontconfig family asked for a Shift-JIS face name: the IPA face
    // that stands in for each of the usual Windows faces, else the name
    // itself (in UTF-8).
    static std::string FamilyFor(const std::string& sjisFace);
    // The font file the face name resolves to; empty when there is none.
    static std::string FontFileFor(const std::string& sjisFace);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    TFont stock_;
    const TFont* selected_ = &stock_;
    int32_t extra_ = 0;
};
