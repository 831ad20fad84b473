/*
 * Measures and renders Japanese text with FreeType behind GDI-style font calls. A Shift-JIS face
 * name is mapped to a fontconfig family and matched to a font file that must cover Japanese. Each
 * file and index is opened once, and faces are cached both by name and by file. Every metric or
 * glyph request first sizes the selected font's shared face from its height as GDI reads it.
 * GetGlyphOutline then converts FreeType's rendered bitmap into GDI's row layout. FreeType and
 * fontconfig start lazily on the first face lookup.
 */
#include "platform/FreeTypeGlyphs.h"

#include "platform/ShiftJis.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A font file and the face index inside it; an empty Path means no usable match.
struct TFontFile {
    std::string Path;
    int Index = 0;
};

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// Whether fontconfig's pick carries Japanese text.
bool CoversJapanese(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs)
        return false;
    // Both code points must be in the charset, so a face fontconfig picks without them is treated
    // as no match.
    return FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x6F22);
}

TFontFile MatchFamily(FcConfig* config, const std::string& family) {
    TFontFile result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Substitutions must run before FcFontMatch to fill in aliases and default properties.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &res);
    if (font) {
        FcChar8* file = nullptr;
        int index = 0;
        if (CoversJapanese(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
            file) {
            result.Path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
                result.Index = index;
        }
        // The file name is copied into result first because the string belongs to font, which is
        // destroyed here along with the query pattern.
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return result;
}

TFontFile ResolveFace(FcConfig* config, const std::string& sjisFace) {
    if (!config)
        return {};
    TFontFile f = MatchFamily(config, TFreeTypeGlyphSource::FamilyFor(sjisFace));
    if (f.Path.empty()) {
        // No Japanese face answers to the name: the closest standard one.
        std::string utf8 = SjisToUtf8(sjisFace);
        bool serif = Contains(utf8, "明朝") || Contains(utf8, "Mincho") || Contains(utf8, "mincho");
        // A name holding the mincho word, in either script, falls back to IPAMincho and every
        // other name to IPAGothic; an empty Path still results when that fails too.
        f = MatchFamily(config, serif ? "IPAMincho" : "IPAGothic");
    }
    return f;
}

int32_t RoundDiv(int64_t num, int64_t den) {
    // Rounds num/den to the nearest integer, halves upward for positive values: RoundDiv(7, 2) =
    // (14+2)/4 = 4; a zero den gives 0.
    return den == 0 ? 0 : static_cast<int32_t>((num * 2 + den) / (den * 2));
}

FT_Fixed ToFtFixed(const TFixed& f) {
    // The integer part goes into the high 16 bits and the fraction into the low 16, giving
    // FreeType's 16.16 value: Value 1, Fract 0 is 0x10000.
    return static_cast<FT_Fixed>(
        static_cast<int32_t>(static_cast<uint32_t>(f.Value) << 16 | f.Fract));
}

} // namespace

// A fontconfig configuration of our own, so that nothing of fontconfig's
// process-wide default stays behind.
struct TFcConfig {
    // A null configuration makes ResolveFace return no file, so every face is then missing.
    FcConfig* Config = FcInitLoadConfigAndFonts();
    TFcConfig() = default;
    TFcConfig(const TFcConfig&) = delete;
    TFcConfig& operator=(const TFcConfig&) = delete;
    ~TFcConfig() {
        if (Config)
            FcConfigDestroy(Config);
    }
};

struct TFreeTypeGlyphSource::TImpl {
    std::unique_ptr<TFcConfig> Fc;
    FT_Library Library = nullptr;
    // Makes initialisation happen once; a failed FreeType start is not retried.
    bool Tried = false;
    std::map<std::string, FT_Face> FacesByName; // null: the name has no font
    // Owns every opened face; names that resolve to the same file and index share one FT_Face,
    // which is freed once.
    std::map<std::string, FT_Face> FacesByFile;

    // Faces are released before the library; FacesByName holds only borrowed pointers, so it is
    // not walked.
    ~TImpl() {
        for (auto& [file, face] : FacesByFile)
            FT_Done_Face(face);
        if (Library)
            FT_Done_FreeType(Library);
    }

    bool Init() {
        if (!Tried) {
            Tried = true;
            Fc = std::make_unique<TFcConfig>();
            if (FT_Init_FreeType(&Library) != 0)
                Library = nullptr;
        }
        return Library != nullptr;
    }

    FT_Face FaceOf(const std::string& sjisFace) {
        if (!Init())
            return nullptr;
        // Cached names return at once, including those known to have no font, so failed lookups do
        // not repeat the fontconfig query.
        auto it = FacesByName.find(sjisFace);
        if (it != FacesByName.end())
            return it->second;
        FT_Face face = nullptr;
        TFontFile file = ResolveFace(Fc->Config, sjisFace);
        if (!file.Path.empty()) {
            std::string key = file.Path + "#" + std::to_string(file.Index);
            auto f = FacesByFile.find(key);
            if (f != FacesByFile.end()) {
                face = f->second;
            } else if (FT_New_Face(Library, file.Path.c_str(), file.Index, &face) == 0) {
                // The Unicode charmap lets FT_Get_Char_Index take UTF-32 code points; a failure to
                // select it is ignored.
                FT_Select_Charmap(face, FT_ENCODING_UNICODE);
                FacesByFile[key] = face;
            } else {
                // A file that fails to open is not put in FacesByFile, but the name still caches
                // null below.
                face = nullptr;
            }
        }
        FacesByName[sjisFace] = face;
        return face;
    }

    // The Windows ascent and descent in font units.
    static void WinMetrics(FT_Face face, int64_t& ascent, int64_t& descent) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The OS/2 win metrics are used when the table exists, its version is not 0xFFFF and their
        // sum is nonzero; otherwise the face's ascender and descender, whose sign is flipped
        // because FreeType's descender is negative.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        } else {
            ascent = face->ascender;
            descent = -face->descender;
        }
    }

    // The face of font at its pixel size, or null.
    FT_Face Sized(const TFont& font, int32_t& ppem) {
        FT_Face face = FaceOf(font.Name);
        if (!face || face->units_per_EM == 0)
            return nullptr;
        // A negative height is the em size in pixels; a positive one is the cell height scaled by
        // em/(ascent+descent): 16 at 1000 units and ascent+descent 1250 gives RoundDiv(16000,
        // 1250) = 13. Zero counts as 12.
        if (font.Height < 0) {
            ppem = -font.Height;
        } else {
            int64_t a, d;
            WinMetrics(face, a, d);
            int32_t h = font.Height == 0 ? 12 : font.Height;
            ppem = a + d > 0 ? RoundDiv(int64_t(h) * face->units_per_EM, a + d) : h;
        }
        // Clamping to 1..1000 keeps a degenerate or huge height a valid pixel size.
        ppem = std::clamp(ppem, 1, 1000);
        // The face is shared by every font that resolves to it, so it is resized on each call
        // before use.
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(ppem), static_cast<FT_UInt>(ppem)) != 0)
            return nullptr;
        return face;
    }
};

TFreeTypeGlyphSource::TFreeTypeGlyphSource() : impl_(std::make_unique<TImpl>()) {}

TFreeTypeGlyphSource::~TFreeTypeGlyphSource() = default;

std::string TFreeTypeGlyphSource::FamilyFor(const std::string& sjisFace) {
    std::string utf8 = SjisToUtf8(sjisFace);
    // Only the four standard MS face names map to IPA families; any other name passes through as
    // UTF-8.
    if (utf8 == "ＭＳ ゴシック")
        return "IPAGothic";
    if (utf8 == "ＭＳ 明朝")
        return "IPAMincho";
    if (utf8 == "ＭＳ Ｐゴシック")
        return "IPAPGothic";
    if (utf8 == "ＭＳ Ｐ明朝")
        return "IPAPMincho";
    return utf8;
}

std::string TFreeTypeGlyphSource::FontFileFor(const std::string& sjisFace) {
    // Builds and destroys a fresh fontconfig configuration per call, apart from any source's
    // cache.
    TFcConfig fc;
    return ResolveFace(fc.Config, sjisFace).Path;
}

const TFont* TFreeTypeGlyphSource::SelectFont(const TFont* font) {
    // Null selects the stock font; the previous selection is returned so a caller can put it back.
    const TFont* previous = selected_;
    selected_ = font ? font : &stock_;
    return previous;
}

bool TFreeTypeGlyphSource::GetTextMetrics(TTextMetric& tm) {
    int32_t ppem = 0;
    FT_Face face = impl_->Sized(*selected_, ppem);
    if (!face)
        return false;
    int64_t a, d;
    TImpl::WinMetrics(face, a, d);
    const int64_t em = face->units_per_EM;
    tm = {};
    // Font units scale to pixels: ascent 880 and descent 120 at 1000 units and ppem 12 give 11 and
    // 1, so height 12 and internal leading 0, which is never negative.
    tm.tmAscent = RoundDiv(a * ppem, em);
    tm.tmDescent = RoundDiv(d * ppem, em);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Without an OS/2 table the average width is half the em.
    tm.tmAveCharWidth = os2 ? RoundDiv(int64_t(os2->xAvgCharWidth) * ppem, em) : ppem / 2;
    // The widest character of a Japanese face is a full-width one.
    tm.tmMaxCharWidth = ppem;
    FT_UInt index = FT_Get_Char_Index(face, 0x3000);
    if (index && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
        tm.tmMaxCharWidth = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    return true;
}

uint32_t TFreeTypeGlyphSource::GetGlyphOutline(uint16_t code, TGlyphFormat format,
                                               TGlyphMetrics* metrics, uint32_t size,
                                               uint8_t* buffer, const TMat2& matrix) {
    // A code with no Unicode mapping gives the error value.
    char32_t cp = SjisCodeToUtf32(code);
    if (cp == 0)
        return kGdiError;
    int32_t ppem = 0;
    FT_Face face = impl_->Sized(*selected_, ppem);
    if (!face)
        return kGdiError;
    // FreeType's xx, xy, yx, yy take GDI's eM11, eM21, eM12, eM22 in that order.
    FT_Matrix m{ToFtFixed(matrix.eM11), ToFtFixed(matrix.eM21), ToFtFixed(matrix.eM12),
                ToFtFixed(matrix.eM22)};
    const bool identity = m.xx == 0x10000 && m.yy == 0x10000 && m.xy == 0 && m.yx == 0;
    // The identity is passed as null so FreeType skips transforming; the transform is cleared
    // after rendering because later calls share the face.
    FT_Set_Transform(face, identity ? nullptr : &m, nullptr);
    const bool mono = format == TGlyphFormat::Bitmap;
    // An unmapped character gets index 0, FreeType's missing glyph, which still renders.
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Embedded bitmap strikes are skipped, so the outline is always rendered and the transform
    // applies.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    bool ok = FT_Load_Glyph(face, index, flags) == 0 &&
              FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
    FT_Set_Transform(face, nullptr, nullptr);
    if (!ok)
        return kGdiError;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const uint32_t w = bm.width, h = bm.rows;
    const uint32_t rowBytes = GlyphRowBytes(format, w);
    // An empty bitmap, such as a blank, needs 0 bytes and has a zero black box, but its origin and
    // advance are still reported.
    const uint32_t needed = w && h ? rowBytes * h : 0;
    TGlyphMetrics gm;
    gm.gmBlackBoxX = needed ? w : 0;
    gm.gmBlackBoxY = needed ? h : 0;
    gm.gmptGlyphOriginX = g->bitmap_left;
    gm.gmptGlyphOriginY = g->bitmap_top;
    gm.gmCellIncX = static_cast<int16_t>((g->advance.x + 32) >> 6);
    gm.gmCellIncY = static_cast<int16_t>((g->advance.y + 32) >> 6);
    if (metrics)
        *metrics = gm;
    // Size 0 is a query: the byte count needed is returned once the metrics are filled.
    if (size == 0 || needed == 0)
        return needed;
    if (!buffer || size < needed)
        return kGdiError;
    // Clearing first leaves any row padding from GlyphRowBytes zero.
    std::fill(buffer, buffer + needed, 0);
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (uint32_t r = 0; r < h; ++r) {
        // A negative pitch means FreeType stored rows bottom first, so they are read in reverse to
        // write the top row first.
        const uint8_t* src = bm.pitch < 0 ? bm.buffer + static_cast<size_t>(h - 1 - r) * pitch
                                          : bm.buffer + static_cast<size_t>(r) * pitch;
        uint8_t* dst = buffer + static_cast<size_t>(r) * rowBytes;
        if (mono) {
            // Each mono row copies (w+7)/8 bytes; the rest of a wider output row stays zero.
            std::copy(src, src + (w + 7) / 8, dst);
        } else {
            for (uint32_t c = 0; c < w; ++c)
                dst[c] = static_cast<uint8_t>((src[c] * 64 + 127) / 255);
        }
    }
    return needed;
}

void TFreeTypeGlyphSource::ExtTextOut(const TTextSurface& target, int32_t x, int32_t y,
                                      std::string_view sjis, uint32_t colorRef) {
    DrawMonoText(*this, target, x, y, sjis, colorRef, extra_);
}
