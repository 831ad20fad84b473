/*
 * Checks the FreeType glyph source against the GDI-style calls the game makes. It covers mapping
 * Windows face names to font families and files, text metrics for a selected font, glyph bitmaps
 * in one-bit and 8-bit grey formats, and drawing Shift JIS text onto a pixel surface. Every test
 * selects a font with SelectFont before it asks for metrics or glyphs. Glyphs are fetched in two
 * calls: the first asks for the size, the second fills a buffer of that size.
 */
#include "platform/FreeTypeGlyphs.h"
#include "platform/RowStride.h"
#include "platform/ShiftJis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// The name is converted to Shift JIS because faces are looked up by their Shift JIS names; a
// negative height asks for the character height, a positive one for the cell height, as
// TextMetricsOfAFullWidthFace checks.
TFont Face(const char* utf8, int32_t height) {
    TFont f;
    f.Name = Utf8ToSjis(utf8);
    f.Height = height;
    return f;
}

// Size is the byte count or kGdiError; Bits stays empty unless Size was a positive count.
struct TGlyph {
    uint32_t Size = 0;
    TGlyphMetrics Metrics;
    std::vector<uint8_t> Bits;
};

TGlyph Fetch(TGlyphSource& src, uint16_t code, TGlyphFormat format) {
    TGlyph g;
    // With a zero size and a null buffer the call only reports how many bytes the glyph needs, and
    // fills the metrics.
    g.Size = src.GetGlyphOutline(code, format, &g.Metrics, 0, nullptr, IdentityMat2());
    // An error or a glyph with no ink has no bits to fetch, so Bits is left empty.
    if (g.Size == kGdiError || g.Size == 0)
        return g;
    g.Bits.assign(g.Size, 0);
    // The filling call must return the same size the first call reported.
    EXPECT_EQ(src.GetGlyphOutline(code, format, &g.Metrics, g.Size, g.Bits.data(), IdentityMat2()),
              g.Size);
    return g;
}

} // namespace

TEST(FreeTypeGlyphs, WindowsFacesMapToTheIpaFonts) {
    struct {
        const char* Face;
        const char* Family;
        const char* File;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic", "ipag"},
        {"ＭＳ 明朝", "IPAMincho", "ipam"},
        {"ＭＳ Ｐゴシック", "IPAPGothic", "ipagp"},
        {"ＭＳ Ｐ明朝", "IPAPMincho", "ipamp"},
    };
    for (auto& c : cases) {
        std::string sjis = Utf8ToSjis(c.Face);
        EXPECT_EQ(TFreeTypeGlyphSource::FamilyFor(sjis), c.Family) << c.Face;
        // Debian links the default Japanese faces through alternatives.
        std::string file = TFreeTypeGlyphSource::FontFileFor(sjis);
        ASSERT_FALSE(file.empty()) << c.Face;
        // canonical resolves the links, so the stem is the name of the real file, for example ipag
        // for the gothic face.
        EXPECT_EQ(std::filesystem::canonical(file).stem().string(), c.File) << file;
    }
    // A face nobody has still gets a Japanese font.
    EXPECT_FALSE(TFreeTypeGlyphSource::FontFileFor(Utf8ToSjis("ＨＧ丸ゴシック")).empty());
    // A plain ASCII name that matches no face still resolves to some file.
    EXPECT_FALSE(TFreeTypeGlyphSource::FontFileFor("No Such Face").empty());
}

TEST(FreeTypeGlyphs, TextMetricsOfAFullWidthFace) {
    TFreeTypeGlyphSource src;
    TFont font = Face("ＭＳ ゴシック", -28);
    const TFont* stock = src.SelectFont(&font);
    EXPECT_NE(stock, nullptr);
    TTextMetric tm;
    ASSERT_TRUE(src.GetTextMetrics(tm));
    // For a height of -28, the widest character of a full-width face is exactly the 28-pixel em.
    EXPECT_EQ(tm.tmMaxCharWidth, 28);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 28);
    EXPECT_LE(tm.tmHeight, 34);
    EXPECT_GE(tm.tmAscent, 22);
    EXPECT_GE(tm.tmDescent, 2);
    EXPECT_LE(tm.tmDescent, 8);
    // Selecting the returned font hands back the font selected before, so callers can swap fonts
    // back and forth.
    EXPECT_EQ(src.SelectFont(stock), &font);
    // A positive height is the cell height.
    TFont cell = Face("ＭＳ ゴシック", 30);
    src.SelectFont(&cell);
    ASSERT_TRUE(src.GetTextMetrics(tm));
    EXPECT_NEAR(tm.tmHeight, 30, 1);
}

TEST(FreeTypeGlyphs, GreyGlyphOfAKnownCharacter) {
    TFreeTypeGlyphSource src;
    TFont font = Face("ＭＳ ゴシック", -28);
    src.SelectFont(&font);
    TTextMetric tm;
    ASSERT_TRUE(src.GetTextMetrics(tm));
    // "一": one horizontal stroke, wide and flat, around the middle of the em.
    TGlyph g = Fetch(src, 0x88EA, TGlyphFormat::Gray8);
    ASSERT_NE(g.Size, kGdiError);
    const uint32_t w = g.Metrics.gmBlackBoxX, h = g.Metrics.gmBlackBoxY;
    // Grey rows are padded to RowStride(w, 8) bytes, so the size is padded row bytes times rows,
    // not w*h.
    EXPECT_EQ(g.Size, RowStride(w, 8) * h);
    EXPECT_GT(w, 20u);
    EXPECT_LE(w, 28u);
    EXPECT_LT(h, 6u);
    EXPECT_EQ(g.Metrics.gmCellIncX, 28);
    EXPECT_GT(g.Metrics.gmptGlyphOriginY, 4);
    EXPECT_LT(g.Metrics.gmptGlyphOriginY, tm.tmAscent);
    // Grey levels run from 0 to 64, with 64 meaning full ink.
    EXPECT_LE(*std::max_element(g.Bits.begin(), g.Bits.end()), 64);
    // Full ink in the middle of the stroke.
    int full = 0;
    for (uint32_t c = 0; c < w; ++c)
        for (uint32_t r = 0; r < h; ++r)
            full += g.Bits[r * RowStride(w, 8) + c] == 64;
    EXPECT_GT(full, 20);

    // "｜" is tall and narrow.
    TGlyph bar = Fetch(src, 0x8162, TGlyphFormat::Gray8);
    ASSERT_NE(bar.Size, kGdiError);
    EXPECT_GT(bar.Metrics.gmBlackBoxY, 20u);
    EXPECT_LT(bar.Metrics.gmBlackBoxX, 6u);
}

TEST(FreeTypeGlyphs, OneBitGlyphAndSingleBytes) {
    TFreeTypeGlyphSource src;
    TFont font = Face("ＭＳ ゴシック", -28);
    src.SelectFont(&font);
    TGlyph g = Fetch(src, 0x82A0, TGlyphFormat::Bitmap); // "あ"
    ASSERT_NE(g.Size, kGdiError);
    const uint32_t w = g.Metrics.gmBlackBoxX, h = g.Metrics.gmBlackBoxY;
    // One-bit rows are padded to RowStride(w, 1) bytes.
    EXPECT_EQ(g.Size, RowStride(w, 1) * h);
    int set = 0;
    // Counts set bits over the whole buffer; more than 40 shows a drawn character rather than a
    // blank.
    for (uint8_t b : g.Bits)
        set += __builtin_popcount(b);
    EXPECT_GT(set, 40);
    // A half-width letter advances half an em.
    TGlyph a = Fetch(src, 'A', TGlyphFormat::Gray8);
    ASSERT_NE(a.Size, kGdiError);
    // 14 is half of the 28-pixel em.
    EXPECT_EQ(a.Metrics.gmCellIncX, 14);
    // Half-width katakana through code page 932.
    EXPECT_NE(Fetch(src, 0xB1, TGlyphFormat::Gray8).Size, kGdiError);
}

TEST(FreeTypeGlyphs, UnmappedCodesFailAndSpacesAreEmpty) {
    TFreeTypeGlyphSource src;
    TFont font = Face("ＭＳ 明朝", -24);
    src.SelectFont(&font);
    TGlyphMetrics m;
    EXPECT_EQ(src.GetGlyphOutline(0x8540, TGlyphFormat::Gray8, &m, 0, nullptr, IdentityMat2()),
              kGdiError);
    EXPECT_EQ(src.GetGlyphOutline(0x82FF, TGlyphFormat::Bitmap, &m, 0, nullptr, IdentityMat2()),
              kGdiError);
    // A mapped code with no ink returns size 0 rather than an error, and its metrics still give a
    // full 24-pixel advance.
    EXPECT_EQ(src.GetGlyphOutline(0x8140, TGlyphFormat::Gray8, &m, 0, nullptr, IdentityMat2()), 0u);
    EXPECT_EQ(m.gmCellIncX, 24);
    // A buffer too small is an error, not an overrun.
    uint8_t small[4] = {};
    // The glyph needs more than 4 bytes, so the call fails instead of writing past the buffer.
    EXPECT_EQ(
        src.GetGlyphOutline(0x82A0, TGlyphFormat::Gray8, &m, sizeof small, small, IdentityMat2()),
        kGdiError);
}

TEST(FreeTypeGlyphs, PlainTextLandsByItsTopLeftCorner) {
    TFreeTypeGlyphSource src;
    TFont font = Face("ＭＳ ゴシック", -20);
    src.SelectFont(&font);
    TTextMetric tm;
    ASSERT_TRUE(src.GetTextMetrics(tm));
    // Three bytes a pixel with no row padding, so the stride is 192.
    const int32_t W = 64, H = 40, stride = W * 3;
    std::vector<uint8_t> pixels(size_t(stride) * H, 0);
    TTextSurface s{pixels.data(), W, H, stride, 3};
    // "一一" at (5, 10), red.
    src.ExtTextOut(s, 5, 10, "\x88\xea\x88\xea", 0x0000FF);
    int minX = W, maxX = -1, minY = H, maxY = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Rows are stored bottom-up, so screen row y lives at buffer row H-1-y.
            const uint8_t* p = &pixels[size_t(H - 1 - y) * stride + x * 3];
            if (p[2] == 255) {
                EXPECT_EQ(p[0], 0);
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 5);
    EXPECT_LE(minX, 8);
    // Two characters of 20 pixels side by side.
    EXPECT_GE(maxX, 5 + 20 + 15);
    EXPECT_LE(maxX, 5 + 40);
    // The stroke sits in the middle of the cell, above the baseline.
    EXPECT_GT(minY, 10 + 4);
    EXPECT_LT(maxY, 10 + tm.tmAscent);
    // A lead byte without its trail byte draws nothing.
    std::vector<uint8_t> before = pixels;
    // A lone lead byte has no character to draw, so the surface must stay byte for byte as it was.
    src.ExtTextOut(s, 0, 0, "\x88", 0xFFFFFF);
    EXPECT_EQ(pixels, before);
}
