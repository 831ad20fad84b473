/*
 * Sets one line of Japanese text as antialiased coverage through the glyph layer. The constructor
 * checks that each IPA face resolves to its expected file and gathers anything missing into
 * problem_. Set selects the face, converts the text to Shift-JIS and fetches each glyph's Gray8
 * bitmap while advancing a pen, then paints every glyph at a common baseline inside the margins.
 * Fit calls Set repeatedly, narrowing before shrinking.
 */
#include "tools/demodata/DemoLettering.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <filesystem>

namespace {

// The faces the pictures are drawn in, and the file each must come from.
struct TFace {
    const char* family;
    const char* file;
    const char* package;
};
constexpr TFace kGothic = {"IPAPGothic", "ipagp.ttf", "fonts-ipafont-gothic"};
constexpr TFace kMincho = {"IPAPMincho", "ipamp.ttf", "fonts-ipafont-mincho"};

// Why the face cannot be had as it should, or empty.
std::string FaceProblem(const TFace& face) {
    const std::string path = TFreeTypeGlyphSource::FontFileFor(face.family);
    std::error_code ec;
    // canonical follows links, so a link pointing at a different file fails the name check; the
    // error_code form keeps a missing file from throwing.
    const std::filesystem::path real = path.empty() ? "" : std::filesystem::canonical(path, ec);
    if (!path.empty() && !ec && real.filename() == face.file)
        return "";
    return std::string("the font ") + face.family + " (" + face.file + ", package " + face.package +
           ") is not installed" + (path.empty() ? "" : "; fontconfig offers " + path + " instead");
}

// A glyph of the line: its metrics, its Gray8 rows and where its pen stood.
struct TPlacedGlyph {
    TGlyphMetrics Metrics;
    std::vector<uint8_t> Bits;
    int32_t Pen = 0;
};

constexpr int32_t kSmallest = 8;

} // namespace

TLettering::TLettering() {
    gothic_.Name = kGothic.family;
    mincho_.Name = kMincho.family;
    for (const TFace* face : {&kGothic, &kMincho}) {
        const std::string problem = FaceProblem(*face);
        if (!problem.empty())
            problem_ += (problem_.empty() ? "" : "; ") + problem;
    }
}

TCoverage TLettering::Set(std::string_view utf8, TTypeface face, int32_t size, double narrow) {
    TFont& font = FontOf(face);
    // A negative height asks for the size in pixels to the em, not the cell height.
    font.Height = -std::max(size, 1);
    glyphs_.SelectFont(&font);
    TTextMetric metric;
    // When metrics cannot be had, the ascent is 7/8 of the size: at 16 pixels the ascent is 14 and
    // the descent 2.
    if (!glyphs_.GetTextMetrics(metric))
        metric = {.tmHeight = size, .tmAscent = size * 7 / 8, .tmDescent = size - size * 7 / 8};
    TMat2 matrix = IdentityMat2();
    // Only the horizontal scale changes, clamped to 0.1–1, so glyphs narrow without losing height.
    matrix.eM11 = FixedFromInt32(DoubleToFixed(std::clamp(narrow, 0.1, 1.0)));

    std::vector<TPlacedGlyph> glyphs;
    int32_t pen = 0;
    const std::string sjis = Utf8ToSjis(utf8);
    for (size_t i = 0; i < sjis.size();) {
        const auto lead = static_cast<uint8_t>(sjis[i++]);
        uint16_t code = lead;
        // A lead byte at the very end of the string is looked up as a one-byte code.
        if (IsSjisLeadByte(lead) && i < sjis.size())
            code = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(sjis[i++]));
        TPlacedGlyph glyph;
        // The first call, with no buffer, returns the bitmap's byte count; a glyph that fails is
        // skipped and takes no pen space.
        const uint32_t bytes =
            glyphs_.GetGlyphOutline(code, TGlyphFormat::Gray8, &glyph.Metrics, 0, nullptr, matrix);
        if (bytes == kGdiError)
            continue;
        glyph.Bits.resize(bytes);
        // A blank glyph such as a space has zero bytes but still advances the pen.
        if (bytes != 0 && glyphs_.GetGlyphOutline(code, TGlyphFormat::Gray8, &glyph.Metrics, bytes,
                                                  glyph.Bits.data(), matrix) == kGdiError)
            continue;
        glyph.Pen = pen;
        pen += glyph.Metrics.gmCellIncX;
        glyphs.push_back(std::move(glyph));
    }

    TCoverage line;
    line.Size = std::max(size, 1);
    line.Advance = pen;
    line.Ascent = metric.tmAscent;
    line.Descent = metric.tmDescent;
    line.Width = pen + 2 * TCoverage::kMargin;
    line.Height = line.Ascent + line.Descent + 2 * TCoverage::kMargin;
    line.Values.assign(static_cast<size_t>(line.Width) * line.Height, 0);
    const int32_t baseline = TCoverage::kMargin + metric.tmAscent;
    for (const TPlacedGlyph& g : glyphs) {
        const TGlyphMetrics& m = g.Metrics;
        const uint32_t rowBytes = GlyphRowBytes(TGlyphFormat::Gray8, m.gmBlackBoxX);
        for (uint32_t row = 0; row < m.gmBlackBoxY; ++row)
            for (uint32_t column = 0; column < m.gmBlackBoxX; ++column) {
                const int32_t x =
                    TCoverage::kMargin + g.Pen + m.gmptGlyphOriginX + static_cast<int32_t>(column);
                const int32_t y = baseline - m.gmptGlyphOriginY + static_cast<int32_t>(row);
                if (x < 0 || y < 0 || x >= line.Width || y >= line.Height)
                    continue;
                // Gray8 levels run 0–64 and are scaled to 0–255 (32 becomes 127); max lets
                // overlapping glyphs keep the stronger value.
                const int value = g.Bits[row * rowBytes + column]; // 0-64
                uint8_t& at = line.Values[static_cast<size_t>(y) * line.Width + x];
                at = std::max(at, static_cast<uint8_t>(std::min(value, 64) * 255 / 64));
            }
    }
    return line;
}

TCoverage TLettering::Fit(std::string_view utf8, TTypeface face, int32_t size, int32_t width) {
    // Sizes run from max(size, 8) down to 9, each tried plain and then narrowed to width/advance,
    // but never below 0.8. For example, width 100 against advance 125 gives 0.8. The result is
    // rechecked because rounded advances may still overflow.
    for (int32_t s = std::max(size, kSmallest); s > kSmallest; --s) {
        TCoverage line = Set(utf8, face, s);
        if (line.Advance <= width)
            return line;
        const double narrow = static_cast<double>(width) / line.Advance;
        line = Set(utf8, face, s, std::max(narrow, kNarrowest));
        if (line.Advance <= width)
            return line;
    }
    // Last resort: size 8 at the narrowest, even if it still overflows the width.
    return Set(utf8, face, kSmallest, kNarrowest);
}
