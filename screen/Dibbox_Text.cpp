// Text of the screen manager: the glyph caches, the text layouts with their
// areas, and characters put into images through them.
#include "screen/Dibbox.h"

#include "platform/ShiftJis.h"
#include "screen/GlyphRows.h"
#include "screen/RowWalk.h"

#include <algorithm>

namespace {

// Every position below is worked out in 64 bits and brought back here by clamping, not wrapping:
// 3000000000 becomes INT32_MAX and -3000000000 becomes INT32_MIN.
int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Colour indices come from scripts and saves: keep them inside the palette.
int PaletteIndex(int32_t i) {
    // Only the low four bits are kept, so out-of-range values wrap instead of failing: 17 gives 1
    // and -1 (0xFFFFFFFF) gives 15.
    return static_cast<int>(static_cast<uint32_t>(i) & 15u);
}

TTextSurface SurfaceOf(TDIBUnit* u) {
    // A null unit gives a default surface; otherwise the unit's bits, size, stride and depth are
    // handed over as they are.
    if (!u)
        return {};
    return {u->Bits, u->Width, u->Height, u->Stride, u->BytesPerPixel};
}

bool HasTextDepth(const TDIBUnit* u) {
    // The unit must not be null; only 3- and 4-byte pixels are written by the glyph passes, and
    // other depths are skipped after placement.
    return u->BytesPerPixel == 3 || u->BytesPerPixel == 4;
}

// Offsets of the area of an aligned line: n double-byte cells in a grid of
// `columns` cells of `cell` pixels.
int32_t AlignOffset(int32_t alignment, int64_t columns, int64_t n, int64_t cell) {
    // Alignment 1 puts the line's end at the grid's end, 2 centres it, and anything else leaves it
    // at the left. With 20 columns, 6 cells and 24-pixel cells, 1 gives 14*24 = 336 and 2 gives
    // (480-144)/2 = 168. More cells than columns make the offset negative, moving the line left of
    // its base.
    switch (alignment) {
    case 1:
        return Narrow((columns - n) * cell);
    case 2:
        return Narrow((cell * columns - n * cell) / 2);
    default:
        return 0;
    }
}

} // namespace

TDIBBox::TDIBBox(TGlyphSource* glyphs) : TDIBBox() {
    // A null source keeps whatever the default constructor set up; a given one replaces it, and
    // OwnedGlyphs is reset only after Glyphs points elsewhere.
    if (glyphs) {
        Glyphs = glyphs;
        OwnedGlyphs.reset();
    }
}

bool TDIBBox::CanAntialiasText() {
    // Without a screen the answer is false and Antialias is left as it is.
    if (!Screen)
        return false;
    const TFont* previous = Glyphs->SelectFont(Font.get());
    TGlyphMetrics gm;
    bool result = true;
    // The probe asks for a grey outline of the double-byte code 0x8140 in the current font and
    // matrix. An error also switches Antialias off, so the answer is remembered, not just
    // returned.
    if (Glyphs->GetGlyphOutline(0x8140, TGlyphFormat::Gray8, &gm, 0, nullptr, GlyphMatrix) ==
        kGdiError) {
        Antialias = false;
        result = false;
    }
    Glyphs->SelectFont(previous);
    return result;
}

// ---- Layouts and their caches

tagTXTLAYOUT* TDIBBox::AddTextLayout() {
    auto layout = std::make_unique<tagTXTLAYOUT>();
    // ListIndex is the layout's position at insertion, stored in 16 bits. Layouts are held by
    // unique_ptr, so the returned pointer survives later additions but not ClearTextLayouts.
    layout->ListIndex = static_cast<uint16_t>(Layouts.size());
    Layouts.push_back(std::move(layout));
    tagTXTLAYOUT* l = Layouts.back().get();
    // The new layout's metrics and Area are computed at once from its default settings.
    UpdateLayoutRect(l);
    return l;
}

tagTXTLAYOUT* TDIBBox::GetTextLayout(int n) const {
    if (n < 0 || n >= GetTextLayoutCount())
        return nullptr;
    return Layouts[static_cast<size_t>(n)].get();
}

tagTXTLAYOUT* TDIBBox::FindTextLayout(const std::string& name) const {
    // The first layout with the name wins, so a later layout with the same name cannot be found
    // this way.
    for (auto& l : Layouts)
        if (l->Name == name)
            return l.get();
    return nullptr;
}

void TDIBBox::SelectFirstTextLayout(tagTXTLAYOUT* fallback) {
    if (!Layouts.empty()) {
        CurrentLayout = Layouts.front().get();
        CurrentLayoutIndex = 0;
    } else {
        CurrentLayout = fallback;
        // Index -1 marks a layout that is not in the list.
        CurrentLayoutIndex = -1;
    }
}

void TDIBBox::CreateFontCash(int capacity) {
    // The old cache is kept alive in `old` until the function returns, so layouts can still be
    // matched to it by pointer while they are rewired.
    const std::shared_ptr<TFontCash> old = std::move(FontCash);
    FontCash = std::make_shared<TFontCash>(Glyphs);
    FontCash->SetFont(Font.get());
    FontCash->SetCapacity(capacity);
    auto adopt = [&](tagTXTLAYOUT& l) {
        // Any layout whose font has the same face and height as Font shares the new default cache
        // and stops owning one. Layouts with caches of their own for other fonts keep them.
        if (l.Font->SameFaceAndHeight(*Font)) {
            l.FontCash = FontCash;
            l.OwnsCache = 0;
        } else if (old && l.FontCash == old) {
            // The old default cache goes; this layout's font no longer fits
            // the new one, so its characters are rendered each time.
            l.FontCash = nullptr;
        }
    };
    for (auto& l : Layouts)
        adopt(*l);
    // DefaultLayout is rewired only when it held the old default cache; on the first call there is
    // none, so it is left alone.
    if (old && DefaultLayout.FontCash == old)
        adopt(DefaultLayout);
}

void TDIBBox::AttachFontCash(tagTXTLAYOUT* layout, int capacity) {
    if (!layout)
        return;
    // A cache the layout gives up here stays with the layouts that borrowed it.
    if (FontCash && layout->Font->SameFaceAndHeight(FontCash->Font)) {
        layout->FontCash = FontCash;
        layout->OwnsCache = 0;
        return;
    }
    for (auto& other : Layouts) {
        if (other.get() == layout || !other->Font->SameFaceAndHeight(*layout->Font))
            continue;
        // The other layout borrows this one's cache: it stays as it is.
        if (!layout->OwnsCache || other->FontCash != layout->FontCash) {
            // When this layout already owns the cache that the matching layout uses, nothing
            // changes, so the borrower keeps its lender.
            layout->FontCash = other->FontCash;
            layout->OwnsCache = 0;
        }
        return;
    }
    // Only this path sets OwnsCache to 1.
    layout->FontCash = std::make_shared<TFontCash>(Glyphs);
    layout->FontCash->SetFont(layout->Font.get());
    layout->FontCash->SetCapacity(capacity);
    layout->OwnsCache = 1;
}

void TDIBBox::ClearFontCash() {
    // Only the default cache is emptied; caches that layouts own keep their glyphs.
    if (FontCash)
        FontCash->Clear();
}

void TDIBBox::UpdateLayoutRect(tagTXTLAYOUT* layout) {
    if (!layout)
        return;
    TTextMetric tm;
    // The layout's font is selected only to read its metrics, then the previous font is restored.
    // A failed read leaves all metrics at zero.
    const TFont* previous = Glyphs->SelectFont(layout->Font.get());
    if (!Glyphs->GetTextMetrics(tm))
        tm = {};
    Glyphs->SelectFont(previous);
    layout->Descent = tm.tmDescent;
    layout->MaxCharWidth = tm.tmMaxCharWidth;
    layout->CharHeight = tm.tmHeight;

    // The sums are kept in 64 bits so large columns or rows cannot overflow before they are
    // clamped to the screen.
    const int64_t W = ScreenWidth, H = ScreenHeight;
    const int64_t cell = layout->CellWidth(), pitch = layout->LinePitch();
    int64_t left, top, right, bottom;
    // A framed layout is shifted by the frame offset and adds the character and line spacing once
    // more. Both kinds add Descent and 4 pixels at the bottom. For an unframed layout at (40,
    // 400), with 24-pixel cells, 20 columns, a 30-pixel pitch, 3 rows and descent 5, the area is
    // (40, 400)-(520, 499).
    if (layout->Frame) {
        left = std::min(W, int64_t(layout->FrameX) + layout->X);
        top = std::min(H, int64_t(layout->FrameY) + layout->Y);
        right = std::max<int64_t>(0, left + cell * layout->Columns + layout->CharSpacing);
        bottom = std::max<int64_t>(0, top + pitch * layout->Rows + layout->LineSpacing +
                                          layout->Descent + 4);
    } else {
        left = std::min<int64_t>(W, layout->X);
        top = std::min<int64_t>(H, layout->Y);
        right = std::max<int64_t>(0, layout->X + cell * layout->Columns);
        bottom = std::max<int64_t>(0, layout->Y + pitch * layout->Rows + layout->Descent + 4);
    }
    // Left and top were first capped at the screen size and right and bottom floored at 0, so a
    // layout lying off screen gets an empty area, not an inverted one.
    layout->Area = {Narrow(std::max<int64_t>(left, 0)), Narrow(std::max<int64_t>(top, 0)),
                    Narrow(std::min(right, W)), Narrow(std::min(bottom, H))};
}

void TDIBBox::ClearTextLayouts() {
    for (auto& l : Layouts) {
        // CurrentLayout is moved to DefaultLayout before the layouts are destroyed. Other pointers
        // taken from AddTextLayout or GetTextLayout are no longer valid after the clear.
        if (CurrentLayout == l.get()) {
            CurrentLayout = &DefaultLayout;
            CurrentLayoutIndex = -1;
        }
    }
    Layouts.clear();
}

// ---- Lines and characters

int TDIBBox::CountDoubleByteChars(const char* s) {
    // Only lead-byte pairs are counted: "AB" followed by two double-byte characters gives 2. A
    // lead byte right before the terminator still counts as one.
    int n = 0;
    if (!s)
        return 0;
    while (*s) {
        if (IsSjisLeadByte(static_cast<uint8_t>(*s))) {
            ++n;
            if (!*++s)
                break; // a lead byte just before the end takes nothing along
        }
        ++s;
    }
    return n;
}

void TDIBBox::BeginText(tagTXTLAYOUT* layout, int row, const char* text) {
    if (!layout)
        return;
    // The line's base is the layout position, plus the frame offset when framed. Later lines
    // return to this LineX without the alignment offset.
    int64_t baseX = layout->X, baseY = layout->Y;
    if (layout->Frame) {
        baseX += layout->FrameX;
        baseY += layout->FrameY;
    }
    layout->LineX = Narrow(baseX);
    // Out-of-range rows are clamped to the first or last row, not rejected.
    if (row < 0)
        row = 0;
    if (row >= layout->Rows)
        row = layout->Rows - 1;
    layout->Row = row;
    layout->LineY = layout->CursorY = Narrow(baseY + int64_t(layout->LinePitch()) * row);
    layout->TextPos = 0;
    layout->WideCount = CountDoubleByteChars(text);
    layout->Text = text;
    // Each new line starts in palette colour 15; PutChar reads TextColor from the layout for every
    // character.
    layout->TextColor = 15;
    layout->CursorX =
        Narrow(int64_t(layout->LineX) + AlignOffset(layout->Alignment, layout->Columns,
                                                    layout->WideCount, layout->CellWidth()));
}

bool TDIBBox::BeginPutChar(TDIBUnit* target, tagTXTLAYOUT* layout, int dx, int dy) {
    if (!Screen || !layout)
        return false;
    if (!target)
        target = Screen.get();
    // The cursor moves before the check and stays moved even when the start fails.
    layout->CursorX = Narrow(int64_t(layout->CursorX) + dx);
    layout->CursorY = Narrow(int64_t(layout->CursorY) + dy);
    // The cursor pixel must lie inside the target, or nothing is set up and PutChar will refuse to
    // draw.
    if (!PixelAddress(target, layout->CursorX, layout->CursorY))
        return false;
    layout->Target = target;
    const TFont* previous = Glyphs->SelectFont(layout->Font.get());
    // A second start without an end keeps the font of the first.
    if (!layout->SavedFont)
        layout->SavedFont = previous;
    // Character spacing is handed to the glyph source only on the path that draws through
    // ExtTextOut.
    if (!Antialias)
        Glyphs->SetTextCharacterExtra(layout->CharSpacing);
    return true;
}

int TDIBBox::PutChar(tagTXTLAYOUT* layout, uint16_t code) {
    // PutChar draws only between BeginPutChar and EndPutChar, which set and clear SavedFont and
    // Target.
    if (!layout || !layout->SavedFont || !layout->Target)
        return 0;
    const int32_t x = layout->CursorX;
    const int32_t y = layout->CursorY - layout->Descent;
    // A double-byte code advances by the full cell and a single-byte code by half: with
    // MaxCharWidth 24 and spacing 2, that is 26 or 13 pixels.
    int32_t advance = layout->MaxCharWidth + layout->CharSpacing;
    // The blit passes read the colour from the box, not the layout, so the layout's colour is
    // copied there first.
    TextColor = layout->TextColor;
    if ((code >> 8) == 0) {
        advance /= 2;
        if (code == 0x20) {
            layout->CursorX += advance;
            return advance;
        }
    }
    // This code and the single-byte 0x20 only move the cursor; no glyph is fetched or drawn.
    if (code == 0x8140) {
        layout->CursorX += advance;
        return advance;
    }
    if (Antialias) {
        TGlyphMetrics m;
        // A layout with no cache renders into the shared GlyphBuffer through the default cache,
        // and only when there is one.
        if (layout->FontCash) {
            GlyphBits = layout->FontCash->GetGlyph(code, Glyphs, &m);
        } else {
            GlyphBits = GlyphBuffer.get();
            if (FontCash)
                FontCash->RenderGlyph(code, Glyphs, &m, GlyphBuffer.get(), kGlyphBufferSize);
        }
        if (TextShadow) {
            // The shadow is drawn first, one pixel down and right, in ShadowColor. TextColor is
            // then restored so the main glyph covers it.
            TextColor = layout->ShadowColor;
            BlitGlyphShadow(&m, layout->Target, layout->CharHeight, y + 1, x + 1);
        }
        TextColor = layout->TextColor;
        int left;
        if (TextOutline) {
            OutlineColor = layout->OutlineColor;
            left = BlitGlyphOutlined(&m, layout->Target, layout->CharHeight, y, x);
        } else {
            left = BlitGlyph(&m, layout->Target, layout->CharHeight, y, x);
        }
        // A glyph whose corner falls outside the target returns 0 and leaves the cursor where it
        // was.
        if (left == -1)
            return 0;
    } else {
        // The dirty square's side is 1 minus the font height: a height of -24 marks 25 by 25
        // pixels.
        const int32_t side = Narrow(1 - int64_t(layout->Font->Height));
        Screen->AddDirtyArea(x, y, side, side);
        std::string bytes;
        // The lead byte is sent first and the trail byte second; single-byte codes send one byte.
        if (code >> 8)
            bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
        const TTextSurface surface = SurfaceOf(layout->Target);
        const uint32_t shadow = TextColorRef[PaletteIndex(layout->ShadowColor)];
        if (TextShadow) {
            // The shadow is drawn twice, at (x+1, y+1) and (x, y+1), before the text itself.
            Glyphs->ExtTextOut(surface, x + 1, y + 1, bytes, shadow);
            Glyphs->ExtTextOut(surface, x, y + 1, bytes, shadow);
        }
        Glyphs->ExtTextOut(surface, x, y, bytes, TextColorRef[PaletteIndex(TextColor)]);
    }
    layout->CursorX += advance;
    return advance;
}

void TDIBBox::EndPutChar(tagTXTLAYOUT* layout) {
    if (!layout || !layout->SavedFont)
        return;
    // The font saved by the first BeginPutChar is restored, and clearing it lets the next start
    // save again.
    Glyphs->SelectFont(layout->SavedFont);
    layout->SavedFont = nullptr;
}

void TDIBBox::NewLine(tagTXTLAYOUT* layout) {
    if (!layout)
        return;
    // Row is not clamped here, and the new line starts at LineX with no alignment offset.
    layout->Row += 1;
    layout->TextPos = 0;
    layout->CursorX = layout->LineX;
    layout->CursorY = Narrow(int64_t(layout->CursorY) + layout->LinePitch());
}

void TDIBBox::DrawLayoutText(TDIBUnit* target, tagTXTLAYOUT* layout) {
    if (!layout)
        return;
    // Its result is not checked. When the start fails, every PutChar returns 0 unless an earlier
    // unmatched start left SavedFont set.
    BeginPutChar(target, layout, 0, 0);
    for (const char* p = layout->Text; p && *p;) {
        const uint8_t b = static_cast<uint8_t>(p[0]);
        const char next = p[1];
        if (IsSjisLeadByte(b)) {
            if (!next)
                break; // a stray lead byte at the end is dropped
            // TextPos counts only double-byte characters.
            layout->TextPos += 1;
            PutChar(layout, static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(next)));
            p += 2;
        } else if ((b == '/' && (next == 'c' || next == 'p')) || (b == '[' && next == 'L')) {
            p += 2; // markers the typewriter reads
        } else if (b == ']') {
            p += 1;
        } else {
            PutChar(layout, b);
            p += 1;
        }
    }
    EndPutChar(layout);
}

void TDIBBox::DrawText(TDIBUnit* target, tagTXTLAYOUT* layout, const std::string& text) {
    if (!Screen || !layout)
        return;
    if (!target)
        target = Screen.get();
    // The destructor restores the previous font on every way out, including the breaks in the
    // loop.
    struct TRestore {
        TGlyphSource* Glyphs;
        const TFont* Previous;
        ~TRestore() { Glyphs->SelectFont(Previous); }
    } restore{Glyphs, Glyphs->SelectFont(layout->Font.get())};

    int32_t x = layout->X;
    const int32_t y = layout->Y;
    // For alignment, every two bytes count as one cell, as if the text were all double-byte.
    const int64_t n = static_cast<int64_t>(text.size() / 2);
    x = Narrow(int64_t(x) +
               AlignOffset(layout->Alignment, layout->Columns, n, layout->CellWidth()));
    if (!PixelAddress(target, x, y))
        return;
    const TGlyphFormat format = Antialias ? TGlyphFormat::Gray8 : TGlyphFormat::Bitmap;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = static_cast<uint8_t>(text[i++]);
        uint16_t code = b;
        if (IsSjisLeadByte(b)) {
            if (i >= text.size())
                break;
            code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i++]));
        }
        TGlyphMetrics gm;
        // The first call only asks for the size; the second fills GlyphBuffer.
        const uint32_t size = Glyphs->GetGlyphOutline(code, format, &gm, 0, nullptr, GlyphMatrix);
        if (size == kGdiError)
            break;
        // An empty glyph (a space) or one beyond the buffer draws nothing.
        const uint64_t bytes = uint64_t(GlyphRowBytes(format, gm.gmBlackBoxX)) * gm.gmBlackBoxY;
        // A glyph is drawn only when its size is nonzero, fits the buffer, and covers the black
        // box's rows; the cursor still advances by gmCellIncX when nothing is drawn.
        if (size != 0 && size <= kGlyphBufferSize && bytes <= size && bytes != 0) {
            if (Glyphs->GetGlyphOutline(code, format, &gm, kGlyphBufferSize, GlyphBuffer.get(),
                                        GlyphMatrix) == kGdiError)
                break;
            GlyphBits = GlyphBuffer.get();
            const int left =
                Antialias
                    ? BlitGrayGlyph(&gm, target, layout->CharHeight, layout->MaxCharWidth, y, x)
                    : BlitMonoGlyph(&gm, target, layout->CharHeight, layout->MaxCharWidth, y, x);
            if (left == -1)
                break;
        }
        // The advance comes from the glyph's own cell increment, not the layout's cell width.
        x = Narrow(int64_t(x) + gm.gmCellIncX);
    }
}

int TDIBBox::GetColumnX(const tagTXTLAYOUT* layout, int n) const {
    if (!layout)
        return 0;
    int64_t x = layout->X + (layout->Frame ? int64_t(layout->FrameX) : 0);
    // With X 40, a frame offset of 10, MaxCharWidth 24 and spacing 2, column 3 lies at 50 + 3*26 =
    // 128.
    return Narrow(x + int64_t(n) * (int64_t(layout->MaxCharWidth) + layout->CharSpacing));
}

int TDIBBox::GetRowY(const tagTXTLAYOUT* layout, int n) const {
    if (!layout)
        return 0;
    int64_t y = layout->Y + (layout->Frame ? int64_t(layout->FrameY) : 0);
    // The step is CharHeight plus LineSpacing, in the same way as the columns.
    return Narrow(y + int64_t(n) * (int64_t(layout->CharHeight) + layout->LineSpacing));
}

// ---- Glyph passes

namespace {

// Picks the ink in CachedPass: Shadow draws in one solid colour, and Outlined also draws the ring
// in OutlineColor.
enum class TPass { Glyph, Shadow, Outlined };

// Where a glyph's black box lands, its origin taken from (x, top): the
// corner must lie in the target; the box is cut at the right and bottom.
std::optional<TPlacement> PlaceGlyph(const TGlyphMetrics& m, const TDIBUnit* target, int64_t x,
                                     int64_t top) {
    if (!target || !target->Bits)
        return std::nullopt;
    // Glyph origins count upward, so the box's top is `top` minus the origin's y and its left is x
    // plus the origin's x.
    return CornerPlacement(m.gmBlackBoxX, m.gmBlackBoxY, x + m.gmptGlyphOriginX,
                           top - m.gmptGlyphOriginY, target->Width, target->Height);
}

// Glyph bitmaps are stored top-down, `stride` bytes a row.
TRowCursor<const uint8_t> GlyphRows(const uint8_t* bits, uint32_t stride) {
    return {bits, -static_cast<ptrdiff_t>(stride)};
}

// The frame of the two passes of DrawText, where the character's advance
// stands in for its ascent: row(target row, glyph row, placement) for each
// row of the placed box; the box's left edge, or -1 when its corner lies
// outside the target.
template <class Row>
int TextPass(const TDIBBox& box, const TGlyphMetrics* metrics, TDIBUnit* target, int y, int x,
             TGlyphFormat format, Row row) {
    if (!metrics)
        return -1;
    // The returned left edge is given even when no pixels are written, because there are no bits
    // or the depth is not handled.
    const auto p = PlaceGlyph(*metrics, target, x, int64_t(y) + metrics->gmCellIncX);
    if (!p)
        return -1;
    if (box.GlyphBits && HasTextDepth(target))
        ForEachRow(
            p->Height, [&](uint8_t* d, const uint8_t* src) { row(d, src, *p); },
            RowsOf(target, p->X, p->Y),
            GlyphRows(box.GlyphBits, GlyphRowBytes(format, metrics->gmBlackBoxX)));
    return p->X;
}

int CachedPass(TDIBBox& box, TPass pass, const TGlyphMetrics* metrics, TDIBUnit* target,
               int charHeight, int y, int x) {
    if (!metrics)
        return -1;
    // The glyph's base sits charHeight below y; PutChar passes CursorY minus Descent as y.
    const auto p = PlaceGlyph(*metrics, target, x, int64_t(y) + charHeight);
    if (!p)
        return -1;
    // An empty glyph (one that could not be rendered) draws nothing.
    const uint32_t w = metrics->gmBlackBoxX, h = metrics->gmBlackBoxY;
    if (w == 0 || h == 0 || !box.GlyphBits)
        return p->X;
    // Only the screen is marked dirty, with one extra pixel on the right and bottom.
    if (target == box.Screen.get())
        target->AddDirtyArea(p->X, p->Y, p->Width + 1, p->Height + 1);
    if (!HasTextDepth(target))
        return p->X;
    const TPaletteEntry& c = box.Palette[PaletteIndex(box.TextColor)];
    const TPaletteEntry& o = box.Palette[PaletteIndex(box.OutlineColor)];
    TGlyphInk ink;
    // Colours are stored blue, green, red, in the byte order of the target pixels.
    ink.Ink[0] = c.Blue, ink.Ink[1] = c.Green, ink.Ink[2] = c.Red;
    ink.Ring[0] = o.Blue, ink.Ring[1] = o.Green, ink.Ring[2] = o.Red;
    ink.SolidInk = pass == TPass::Shadow;
    ink.DrawRing = pass == TPass::Outlined;
    const TRowCursor<uint8_t> rows = RowsOf(target, p->X, p->Y);
    // The target's row step is passed negated, together with the glyph's row size in bytes.
    DrawGlyphRows(rows.At, -rows.Stride, box.GlyphBits, GlyphRowBytes(TGlyphFormat::Gray8, w),
                  static_cast<size_t>(p->Width), static_cast<size_t>(p->Height),
                  target->BytesPerPixel, ink);
    return p->X;
}

} // namespace

int TDIBBox::BlitGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight, int y,
                       int x) {
    // These three blits differ only in the pass they pass on to CachedPass.
    return CachedPass(*this, TPass::Glyph, metrics, target, charHeight, y, x);
}

int TDIBBox::BlitGlyphShadow(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight, int y,
                             int x) {
    return CachedPass(*this, TPass::Shadow, metrics, target, charHeight, y, x);
}

int TDIBBox::BlitGlyphOutlined(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight,
                               int y, int x) {
    return CachedPass(*this, TPass::Outlined, metrics, target, charHeight, y, x);
}

int TDIBBox::BlitGrayGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int, int, int y, int x) {
    const TPaletteEntry& c = Palette[PaletteIndex(TextColor)];
    const bool four = target && target->BytesPerPixel == 4;
    return TextPass(
        *this, metrics, target, y, x, TGlyphFormat::Gray8,
        [&](uint8_t* d, const uint8_t* src, const TPlacement& p) {
            for (int32_t col = 0; col < p.Width; ++col, d += target->BytesPerPixel) {
                // Grey levels above 64 are treated as 64, and levels 0 and 1 leave the pixel
                // untouched.
                const uint8_t v = std::min<uint8_t>(src[col], 64);
                if (v <= 1)
                    continue;
                const int a = GrayAlpha[v];
                // Each channel becomes a*ink + (255-a)*pixel through MulTable, where GrayAlpha
                // maps the level to a.
                d[0] = static_cast<uint8_t>(MulTable[a][c.Blue] + MulTable[255 - a][d[0]]);
                d[1] = static_cast<uint8_t>(MulTable[a][c.Green] + MulTable[255 - a][d[1]]);
                d[2] = static_cast<uint8_t>(MulTable[a][c.Red] + MulTable[255 - a][d[2]]);
                // On four-byte targets the fourth byte is overwritten with the glyph's alpha.
                if (four)
                    d[3] = static_cast<uint8_t>(a);
            }
        });
}

int TDIBBox::BlitMonoGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int, int, int y, int x) {
    const TPaletteEntry& c = Palette[PaletteIndex(TextColor)];
    return TextPass(*this, metrics, target, y, x, TGlyphFormat::Bitmap,
                    [&](uint8_t* row, const uint8_t* src, const TPlacement& p) {
                        const int32_t bpp = target->BytesPerPixel;
                        for (int32_t col = 0; col < p.Width; ++col) {
                            // One bit per pixel, highest bit first: column 10 reads byte 1 with
                            // mask 0x80 >> 2 = 0x20.
                            if (!(src[col / 8] & (0x80 >> (col % 8))))
                                continue;
                            // Each set bit paints its right neighbour too: plain text one
                            // pixel bolder.
                            for (int32_t k = 0; k < 2; ++k) {
                                // The extra pixel may fall one past the placed box but never past
                                // the target's width; fourth bytes are left as they were.
                                if (p.X + col + k >= target->Width)
                                    break;
                                uint8_t* d = row + static_cast<size_t>(col + k) * bpp;
                                d[0] = c.Blue, d[1] = c.Green, d[2] = c.Red;
                            }
                        }
                    });
}
