// A glyph source of exact, hand-made bitmaps for the cache and drawing tests.
// With PatternUnknownCodes set, a code that has no bitmap of its own gets
// one drawn from its bits (the scenario runner's text), so that every
// character draws pixels of its own without any installed font.
#pragma once

#include "platform/GlyphSource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TFakeGlyphs : public TGlyphSource {
public:
    struct TGlyph {
        TGlyphMetrics Metrics;
        std::vector<uint8_t> Values; // w x h, top row first: 0-64, or 0/1 for one bit
    };
    struct TTextCall {
        int32_t X = 0, Y = 0;
        std::string Bytes;
        uint32_t Color = 0;
        const TFont* Font = nullptr;
    };

    TFakeGlyphs() {
        Metrics.tmHeight = 28;
        Metrics.tmAscent = 24;
        Metrics.tmDescent = 4;
        Metrics.tmMaxCharWidth = 24;
    }

    // A glyph of w x h values (row by row) with its origin and advance.
    void Add(uint16_t code, uint32_t w, uint32_t h, std::vector<uint8_t> values,
             int32_t originX = 0, int32_t originY = 0, int16_t cellInc = 24) {
        TGlyph g;
        g.Metrics.gmBlackBoxX = w;
        g.Metrics.gmBlackBoxY = h;
        g.Metrics.gmptGlyphOriginX = originX;
        g.Metrics.gmptGlyphOriginY = originY;
        g.Metrics.gmCellIncX = cellInc;
        g.Values = std::move(values);
        Glyphs[code] = std::move(g);
    }
    // A solid w x h block of value v.
    void AddBlock(uint16_t code, uint32_t w, uint32_t h, uint8_t v, int32_t originX = 0,
                  int32_t originY = 0, int16_t cellInc = 24) {
        Add(code, w, h, std::vector<uint8_t>(size_t(w) * h, v), originX, originY, cellInc);
    }

    // The bitmap of a code without one of its own: its bits as a grid of
    // 5 x 5 cells, lowest bit at the top left, four cells a row; two columns
    // for a single byte, four for a double-byte code, which is as wide again.
    static TGlyph CodePattern(uint16_t code) {
        const uint32_t columns = code < 0x100 ? 2 : 4, rows = 4, cell = 5;
        TGlyph g;
        g.Metrics.gmBlackBoxX = columns * cell;
        g.Metrics.gmBlackBoxY = rows * cell;
        g.Metrics.gmptGlyphOriginX = 2;
        g.Metrics.gmptGlyphOriginY = 22;
        g.Metrics.gmCellIncX = static_cast<int16_t>(columns * 6);
        g.Values.resize(size_t(g.Metrics.gmBlackBoxX) * g.Metrics.gmBlackBoxY);
        for (uint32_t y = 0; y < g.Metrics.gmBlackBoxY; ++y)
            for (uint32_t x = 0; x < g.Metrics.gmBlackBoxX; ++x) {
                const uint32_t bit = (y / cell) * columns + x / cell;
                g.Values[y * g.Metrics.gmBlackBoxX + x] = (code >> bit) & 1 ? 64 : 0;
            }
        return g;
    }

    const TFont* SelectFont(const TFont* font) override {
        const TFont* previous = selected_;
        selected_ = font ? font : &stock_;
        ++Selections;
        return previous;
    }
    const TFont* SelectedFont() const override { return selected_; }
    bool GetTextMetrics(TTextMetric& tm) override {
        auto it = MetricsByFace.find(selected_->Name);
        tm = it != MetricsByFace.end() ? it->second : Metrics;
        return true;
    }
    uint32_t GetGlyphOutline(uint16_t code, TGlyphFormat format, TGlyphMetrics* metrics,
                             uint32_t size, uint8_t* buffer, const TMat2&) override {
        auto it = Glyphs.find(code);
        TGlyph pattern;
        if (it == Glyphs.end()) {
            if (!PatternUnknownCodes || code == 0)
                return kGdiError;
            pattern = CodePattern(code);
        }
        const TGlyph& g = it != Glyphs.end() ? it->second : pattern;
        const uint32_t w = g.Metrics.gmBlackBoxX, h = g.Metrics.gmBlackBoxY;
        const uint32_t row = GlyphRowBytes(format, w);
        const uint32_t needed = row * h;
        if (metrics)
            *metrics = g.Metrics;
        if (size == 0)
            return needed;
        ++Fetches[code];
        if (!buffer || size < needed)
            return kGdiError;
        std::fill(buffer, buffer + needed, 0);
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c) {
                uint8_t v = g.Values.empty() ? 0 : g.Values[r * w + c];
                if (format == TGlyphFormat::Gray8)
                    buffer[r * row + c] = v;
                else if (v)
                    buffer[r * row + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
            }
        return needed;
    }
    void SetTextCharacterExtra(int32_t extra) override { Extra = extra; }
    void ExtTextOut(const TTextSurface& target, int32_t x, int32_t y, std::string_view sjis,
                    uint32_t colorRef) override {
        TextCalls.push_back({x, y, std::string(sjis), colorRef, selected_});
        DrawMonoText(*this, target, x, y, sjis, colorRef, Extra);
    }

    std::map<uint16_t, TGlyph> Glyphs;
    std::map<uint16_t, int> Fetches; // bitmaps handed out, by code
    std::map<std::string, TTextMetric> MetricsByFace;
    TTextMetric Metrics;
    std::vector<TTextCall> TextCalls;
    int32_t Extra = 0;
    int Selections = 0;
    bool PatternUnknownCodes = false;

private:
    TFont stock_;
    const TFont* selected_ = &stock_;
};
