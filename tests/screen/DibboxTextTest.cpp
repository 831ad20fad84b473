/*
 * Tests the text side of TDIBBox against a fake glyph source that records fetches, text calls and
 * the selected font. The source covers the layout list and its font caches, the grid geometry of
 * each layout, line placement, and the per-character sequence BeginText, BeginPutChar, PutChar and
 * EndPutChar. It also covers whole-line drawing with DrawLayoutText, the three cached blit passes,
 * and the uncached DrawText path. Most tests share the fixture's 800 x 600 back buffer. They build
 * a layout whose cells are 24 pixels plus 1 spacing, which gives the 25-pixel advances and
 * 625-pixel line width used in the expected numbers.
 */
#include "ScreenFixtures.h"
#include "tools/writers/FakeGlyphs.h"

#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const uint16_t kA = 0x82A0; // "あ"
const uint16_t kI = 0x82A2; // "い"

// Each test gets a fresh box over its own fake glyph source, so glyph fetch counts and text calls
// start empty.
struct TTextFixture : ::testing::Test {
    TFakeGlyphs glyphs;
    TDIBBox box{&glyphs};

    void SetUp() override {
        // An 800 x 600 screen bounds every area and placement check below: 800 is the right clip
        // edge and 600 the bottom one.
        box.CreateScreen(800, 600);
        box.Font->Name = "Face";
        box.Font->Height = -24;
    }
    // A 25 x 3 grid of 25-pixel cells and 26-pixel rows at (100, 200).
    tagTXTLAYOUT* Layout(const char* name = "L", const char* face = "Face", int32_t height = -24) {
        tagTXTLAYOUT* l = box.AddTextLayout();
        l->Name = name;
        l->Font->Name = face;
        l->Font->Height = height;
        l->X = 100;
        l->Y = 200;
        l->Columns = 25;
        l->Rows = 3;
        l->CharSpacing = 1;
        l->LineSpacing = 2;
        l->ShadowColor = 14;
        l->OutlineColor = 8;
        // The geometry fields the tests read (Area, Descent, MaxCharWidth, CharHeight) hold the
        // values these settings give only after this call, so tests that change X, Y or the frame
        // call it again.
        box.UpdateLayoutRect(l);
        return l;
    }
    TBgr Pixel(int32_t x, int32_t y) { return ColourAt(*box.Screen, x, y); }
    // Only the colour term of a blend at alpha a, with no background term, taken from the same
    // MulTable the box uses.
    TBgr Blend(int a, const TPaletteEntry& c) {
        return {box.MulTable[a][c.Blue], box.MulTable[a][c.Green], box.MulTable[a][c.Red]};
    }
    // The exact palette colour, for pixels written at full coverage.
    TBgr Solid(int index) {
        const TPaletteEntry& c = box.Palette[index];
        return {c.Blue, c.Green, c.Red};
    }
};

// Exactly as many bytes as the text, so a scan past its end shows.
std::unique_ptr<char[]> Exact(const std::string& s) {
    // The size + 1 copy keeps the terminator but leaves no slack behind it.
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

} // namespace

TEST_F(TTextFixture, LayoutListAndLookup) {
    // With no layouts added, the box points at its built-in default layout, and the index -1 marks
    // a layout outside the list.
    EXPECT_EQ(box.CurrentLayout, &box.DefaultLayout);
    EXPECT_EQ(box.CurrentLayoutIndex, -1);
    EXPECT_EQ(box.DefaultLayout.Name, "Default");
    EXPECT_EQ(box.DefaultLayout.Shown, 1);
    tagTXTLAYOUT fallback;
    // With an empty list the fallback becomes current, still with index -1.
    box.SelectFirstTextLayout(&fallback);
    EXPECT_EQ(box.CurrentLayout, &fallback);
    EXPECT_EQ(box.CurrentLayoutIndex, -1);

    tagTXTLAYOUT* a = Layout("History");
    tagTXTLAYOUT* b = Layout("Main");
    tagTXTLAYOUT* c = Layout("History");
    // List indices follow insertion order, and a repeated name is still added as a separate
    // layout.
    EXPECT_EQ(a->ListIndex, 0);
    EXPECT_EQ(b->ListIndex, 1);
    EXPECT_EQ(c->ListIndex, 2);
    EXPECT_EQ(a->Shown, 1);
    EXPECT_EQ(a->OwnsCache, 0);
    EXPECT_EQ(box.GetTextLayoutCount(), 3);
    EXPECT_EQ(box.GetTextLayout(1), b);
    EXPECT_EQ(box.GetTextLayout(-1), nullptr);
    EXPECT_EQ(box.GetTextLayout(3), nullptr);
    // Lookup is by exact, case-sensitive name, and with duplicates the first layout added wins.
    EXPECT_EQ(box.FindTextLayout("History"), a);
    EXPECT_EQ(box.FindTextLayout("history"), nullptr);
    EXPECT_EQ(box.FindTextLayout("Nope"), nullptr);
    box.SelectFirstTextLayout(&fallback);
    // Once the list has entries, the first one is chosen over the fallback and its index is
    // recorded.
    EXPECT_EQ(box.CurrentLayout, a);
    EXPECT_EQ(box.CurrentLayoutIndex, 0);
    box.ClearTextLayouts();
    EXPECT_EQ(box.GetTextLayoutCount(), 0);
    // Clearing the list falls back to the default layout rather than leaving a pointer to a freed
    // one.
    EXPECT_EQ(box.CurrentLayout, &box.DefaultLayout);
}

TEST_F(TTextFixture, LayoutsShareCachesByFaceAndHeight) {
    tagTXTLAYOUT* early = Layout("Early");
    // Creating the default cache also hands it to a layout already in the list, as the next check
    // shows.
    box.CreateFontCash(1024);
    ASSERT_NE(box.FontCash, nullptr);
    EXPECT_EQ(box.FontCash->Capacity, 1024);
    EXPECT_EQ(early->FontCash, box.FontCash);

    // Each layout is attached as it is added, the way the shell does it.
    auto attached = [&](const char* name, const char* face, int32_t height) {
        tagTXTLAYOUT* l = Layout(name, face, height);
        box.AttachFontCash(l, 64);
        return l;
    };
    // Same face and height as the box font: the layout borrows the default cache and does not own
    // it.
    tagTXTLAYOUT* same = attached("Same", "Face", -24);
    // A new face gets a cache of the given capacity, owned by the first layout that needs it.
    tagTXTLAYOUT* other = attached("Other", "Other", -24);
    // The second layout with that face borrows the first one's cache instead of creating another.
    tagTXTLAYOUT* other2 = attached("Other2", "Other", -24);
    // A different height alone is enough to need a separate owned cache.
    tagTXTLAYOUT* taller = attached("Taller", "Face", -28);
    EXPECT_EQ(same->FontCash, box.FontCash);
    EXPECT_EQ(same->OwnsCache, 0);
    ASSERT_NE(other->FontCash, nullptr);
    EXPECT_NE(other->FontCash, box.FontCash);
    EXPECT_EQ(other->OwnsCache, 1);
    EXPECT_EQ(other->FontCash->Capacity, 64);
    EXPECT_EQ(other->FontCash->Font.Name, "Other");
    EXPECT_EQ(other2->FontCash, other->FontCash);
    EXPECT_EQ(other2->OwnsCache, 0);
    EXPECT_EQ(taller->OwnsCache, 1);
    EXPECT_NE(taller->FontCash, box.FontCash);

    // Attaching again keeps every borrower on a live cache.
    TFontCash* shared = other->FontCash.get();
    // Re-attaching the owner or a borrower must not swap the cache out, or layouts still holding
    // the old pointer would be left on a freed cache.
    box.AttachFontCash(other, 64);
    EXPECT_EQ(other->FontCash.get(), shared);
    box.AttachFontCash(other2, 64);
    EXPECT_EQ(other2->FontCash.get(), shared);

    // The default cache's map empties on request.
    TGlyphMetrics m;
    glyphs.AddBlock(kA, 2, 2, 64);
    box.FontCash->GetGlyph(kA, &glyphs, &m);
    box.ClearFontCash();
    // After clearing, the map slot for the glyph rendered just before is empty again.
    EXPECT_EQ(box.FontCash->Map[TFontCash::MapSlot(kA)], nullptr);
}

// The sanitizer build turns a cache freed under a layout into a failure.
TEST_F(TTextFixture, LayoutsAndCachesGoInAnyOrder) {
    glyphs.AddBlock(kA, 2, 2, 64, 0, 24);
    box.Antialias = true;
    // A small default cache for the box font; the layouts below use the "Other" face, so they
    // share a separate cache.
    box.CreateFontCash(16);
    // Copies the font and grid fields needed for AttachFontCash to match the owner and for PutChar
    // to return the usual 25-pixel advance.
    auto sameGrid = [](tagTXTLAYOUT& l, const tagTXTLAYOUT& from) {
        l.Font->Assign(*from.Font);
        l.X = from.X;
        l.Y = from.Y;
        l.Rows = from.Rows;
        l.Columns = from.Columns;
        l.CharSpacing = from.CharSpacing;
        l.MaxCharWidth = from.MaxCharWidth;
        l.Descent = from.Descent;
        l.CharHeight = from.CharHeight;
    };
    // Glyph renders a character needs: 0 when its cache already holds it.
    auto renders = [&](tagTXTLAYOUT& l) {
        glyphs.Fetches.clear();
        box.BeginText(&l, 0, "");
        EXPECT_TRUE(box.BeginPutChar(nullptr, &l, 0, 0));
        EXPECT_EQ(box.PutChar(&l, kA), 25);
        box.EndPutChar(&l);
        // Returns how many times the glyph source was asked for kA during one PutChar, so 0 means
        // a cache hit.
        return glyphs.Fetches[kA];
    };

    tagTXTLAYOUT* owner = Layout("Owner", "Other", -24);
    box.AttachFontCash(owner, 16);
    ASSERT_EQ(owner->OwnsCache, 1);
    tagTXTLAYOUT outside; // a layout of its own, outside the list
    sameGrid(outside, *owner);
    box.AttachFontCash(&outside, 16);
    sameGrid(box.DefaultLayout, *owner);
    box.AttachFontCash(&box.DefaultLayout, 16);
    ASSERT_EQ(outside.FontCash, owner->FontCash);
    ASSERT_EQ(box.DefaultLayout.FontCash, owner->FontCash);
    // The first render fills the shared cache, and later renders through borrowers can then be
    // hits.
    EXPECT_EQ(renders(*owner), 1);

    // The owner goes first; its borrowers keep the cache and what it holds.
    box.ClearTextLayouts();
    EXPECT_EQ(renders(outside), 0);
    EXPECT_EQ(renders(box.DefaultLayout), 0);

    // A new default cache leaves the borrowers of another face alone.
    box.CreateFontCash(16);
    EXPECT_EQ(renders(outside), 0);

    // A layout may outlive the screen manager that gave it its cache.
    tagTXTLAYOUT survivor;
    {
        TDIBBox other(&glyphs);
        other.CreateScreen(8, 8);
        other.Font->Assign(*box.Font);
        other.CreateFontCash(4);
        survivor.Font->Assign(*box.Font);
        other.AttachFontCash(&survivor, 4);
        ASSERT_EQ(survivor.FontCash, other.FontCash);
    }
    ASSERT_NE(survivor.FontCash, nullptr);
    // Using the cache after its box is gone must still work, and it keeps the capacity 4 it was
    // made with.
    survivor.FontCash->Clear();
    EXPECT_EQ(survivor.FontCash->Capacity, 4);
}

TEST_F(TTextFixture, LayoutAreas) {
    // Any non-null frame pointer switches the layout to frame mode; the unit's 4 x 4 size plays no
    // part in the areas.
    TDIBUnit* frame = box.NewUnit(4, 4, "Frame");
    struct {
        int32_t X, Y;
        bool Frame;
        int32_t FrameX, FrameY;
        TRect Area;
    } cases[] = {
        // 25 cells of 25 pixels; 3 rows of 26 pixels, descent 4, 4 more.
        {100, 200, false, 0, 0, {100, 200, 725, 286}},
        {700, 200, false, 0, 0, {700, 200, 800, 286}},
        {-50, -10, false, 0, 0, {0, 0, 575, 76}},
        {100, 590, false, 0, 0, {100, 590, 725, 600}},
        // With a frame: one spacing further right, one line spacing lower.
        {36, 46, true, 1, 460, {37, 506, 663, 594}},
        {36, 20, true, 1, 460, {37, 480, 663, 568}},
        {900, 0, true, 0, 0, {800, 0, 800, 88}},
    };
    for (auto& c : cases) {
        tagTXTLAYOUT* l = Layout();
        l->X = c.X;
        l->Y = c.Y;
        l->Frame = c.Frame ? frame : nullptr;
        l->FrameX = c.FrameX;
        l->FrameY = c.FrameY;
        box.UpdateLayoutRect(l);
        EXPECT_EQ(l->Area, c.Area) << c.X << "," << c.Y << " frame " << c.Frame;
        // Whatever the position, the metrics come from the height -24 font: descent 4, width 24,
        // and character height 28.
        EXPECT_EQ(l->Descent, 4);
        EXPECT_EQ(l->MaxCharWidth, 24);
        EXPECT_EQ(l->CharHeight, 28);
    }
}

TEST_F(TTextFixture, LinePlacementByAlignment) {
    const std::string five = Utf8ToSjis("あいうえお");
    const std::string mixed = Utf8ToSjis("Aあ B");
    struct {
        int32_t Alignment;
        const std::string* Text;
        int32_t Offset;
    } cases[] = {
        {0, &five, 0},    {1, &five, 500},  {2, &five, 250},
        {1, &mixed, 600}, {2, &mixed, 300}, // single bytes take no cell
    };
    for (auto& c : cases) {
        tagTXTLAYOUT* l = Layout();
        l->Alignment = c.Alignment;
        // A stale position is set so the reset to 0 by BeginText can be seen.
        l->TextPos = 9;
        box.BeginText(l, 1, c.Text->c_str());
        EXPECT_EQ(l->LineX, 100);
        EXPECT_EQ(l->CursorX, 100 + c.Offset) << c.Alignment;
        // Row 1 starts one 26-pixel row below Y 200.
        EXPECT_EQ(l->CursorY, 226);
        EXPECT_EQ(l->LineY, 226);
        EXPECT_EQ(l->TextPos, 0);
        // BeginText restores the default text colour 15 for each line.
        EXPECT_EQ(l->TextColor, 15);
        EXPECT_EQ(l->Text, c.Text->c_str());
    }
    // An odd cell sum halves towards zero.
    tagTXTLAYOUT* odd = Layout();
    odd->Alignment = 2;
    box.BeginText(odd, 0, Utf8ToSjis("あい").c_str());
    // Two characters take 50, so (625 - 50) / 2 = 287.5 is cut to 287.
    EXPECT_EQ(odd->CursorX, 100 + 287);
    // With a frame the line starts at the frame's corner plus the position.
    odd->Frame = box.NewUnit(4, 4, "F");
    odd->FrameX = 10;
    odd->FrameY = 20;
    odd->Alignment = 0;
    box.BeginText(odd, 0, "");
    EXPECT_EQ(odd->CursorX, 110);
    EXPECT_EQ(odd->CursorY, 220);
}

TEST_F(TTextFixture, RowsAreClamped) {
    tagTXTLAYOUT* l = Layout();
    struct {
        int Asked, Row;
    } cases[] = {{7, 2}, {3, 2}, {-1, 0}, {1, 1}};
    for (auto& c : cases) {
        box.BeginText(l, c.Asked, "");
        EXPECT_EQ(l->Row, c.Row);
        // Each row is 26 pixels lower, matching the row height in the area calculation.
        EXPECT_EQ(l->CursorY, 200 + 26 * c.Row);
    }
}

TEST(TextCounting, DoubleByteCharacters) {
    struct {
        std::string Text;
        int Count;
    } cases[] = {
        {Utf8ToSjis("あいう"), 3},
        {"AB", 0},
        {Utf8ToSjis("Aあ"), 1},
        {"\x82", 1}, // a lead byte right before the end
        {"A\x82", 1},
        {"\x82"
         "A",
         1}, // a lead byte takes any byte along
        {"", 0},
    };
    for (auto& c : cases) {
        // Each case is copied into an exact-size buffer, so counting a lead byte at the end cannot
        // read the terminator's neighbour unseen.
        auto text = Exact(c.Text);
        EXPECT_EQ(TDIBBox::CountDoubleByteChars(text.get()), c.Count) << c.Text;
    }
    // A null pointer is treated as an empty string rather than dereferenced.
    EXPECT_EQ(TDIBBox::CountDoubleByteChars(nullptr), 0);
}

TEST_F(TTextFixture, AdvancesOfFullAndHalfWidthCharacters) {
    box.Antialias = true;
    box.CreateFontCash(16);
    tagTXTLAYOUT* l = Layout();
    box.AttachFontCash(l, 16);
    // The cache is cleared each round below, so a fetch means the character really went through
    // the render path.
    glyphs.AddBlock(kA, 2, 2, 64, 0, 24);
    glyphs.AddBlock('A', 2, 2, 64, 0, 24);
    box.BeginText(l, 0, "");
    // Without BeginPutChar there is no drawing state, so PutChar advances nothing and draws
    // nothing.
    EXPECT_EQ(box.PutChar(l, kA), 0); // no BeginPutChar yet
    EXPECT_EQ(l->CursorX, 100);
    ASSERT_TRUE(box.BeginPutChar(nullptr, l, 0, 0));
    struct {
        uint16_t Code;
        int Advance;
        bool Draws;
    } cases[] = {{kA, 25, true}, {'A', 12, true}, {0x20, 12, false}, {0x8140, 25, false}};
    for (auto& c : cases) {
        glyphs.Fetches.clear();
        const int32_t before = l->CursorX;
        box.Screen->ResetDirtyRect();
        glyphs.Fetches.clear();
        box.FontCash->Clear();
        EXPECT_EQ(box.PutChar(l, c.Code), c.Advance) << c.Code;
        EXPECT_EQ(l->CursorX, before + c.Advance);
        EXPECT_EQ(glyphs.Fetches.count(c.Code) == 1, c.Draws) << c.Code;
        // An empty dirty area is kept as Right < Left, so a valid rectangle means something was
        // drawn.
        EXPECT_EQ(box.Screen->DirtyRect.Right >= box.Screen->DirtyRect.Left, c.Draws);
    }
    box.EndPutChar(l);
    // EndPutChar gives the saved font back and clears it, and after that PutChar refuses to draw
    // again.
    EXPECT_EQ(l->SavedFont, nullptr);
    EXPECT_EQ(box.PutChar(l, kA), 0);
}

TEST_F(TTextFixture, BeginPutCharMovesTheCursorAndSelectsTheFont) {
    tagTXTLAYOUT* l = Layout();
    box.BeginText(l, 0, "");
    // The offsets are relative to the cursor: 100 + 700 = 800 is at the right edge, so
    // BeginPutChar fails without selecting the font.
    EXPECT_FALSE(box.BeginPutChar(nullptr, l, 700, 0)); // x 800 is outside
    EXPECT_EQ(l->CursorX, 800);                         // the move stays
    EXPECT_EQ(l->SavedFont, nullptr);
    // The offsets add to the kept position: 800 - 10 = 790 and 200 + 5 = 205.
    EXPECT_TRUE(box.BeginPutChar(nullptr, l, -10, 5));
    EXPECT_EQ(l->CursorX, 790);
    EXPECT_EQ(l->CursorY, 205);
    EXPECT_EQ(glyphs.SelectedFont(), l->Font.get());
    // A null target means the back buffer.
    EXPECT_EQ(l->Target, box.Screen.get());
    EXPECT_EQ(glyphs.Extra, 1); // plain mode spacing
    box.EndPutChar(l);
    EXPECT_NE(glyphs.SelectedFont(), l->Font.get());
    // Calling EndPutChar with no layout is accepted.
    box.EndPutChar(nullptr);

    TDIBBox empty(&glyphs);
    tagTXTLAYOUT* e = empty.AddTextLayout();
    // A box that never created a screen has no target, so BeginPutChar fails.
    EXPECT_FALSE(empty.BeginPutChar(nullptr, e, 0, 0));
}

// One ink pixel: a 3 x 3 cached frame with its ring, placed with its corner
// at the cursor (100, 200): y = 200 - descent 4, top = y + 28 - 24.
TEST_F(TTextFixture, ShadowAndOutlinePassesOnRingAndInk) {
    glyphs.Add(kA, 1, 1, {64}, 0, 24, 24);
    box.Antialias = true;
    box.CreateFontCash(16);
    const TBgr black{0, 0, 0};
    // The raw coverage 64 is blended at alpha 252, which is 4 x 63.
    const TBgr ink = Blend(252, box.Palette[15]);
    const TBgr shadow = Solid(14);
    const TBgr outline = Solid(8);
    struct {
        bool Shadow, Outline;
        TBgr Centre, Ring, ShadowSpot; // (101, 201), (101, 200), (102, 202)
        TRect Dirty;
    } cases[] = {
        {false, false, ink, black, black, {100, 200, 103, 203}},
        {true, false, ink, black, shadow, {100, 200, 104, 204}},
        {false, true, ink, outline, black, {100, 200, 103, 203}},
        {true, true, ink, outline, shadow, {100, 200, 104, 204}},
    };
    for (auto& c : cases) {
        box.Fill(nullptr, 0, 0, 0);
        box.Screen->ResetDirtyRect();
        box.TextShadow = c.Shadow;
        box.TextOutline = c.Outline;
        tagTXTLAYOUT* l = Layout();
        // The layout gets its own cache here, so the cached passes with the ring frame are the
        // ones drawn.
        box.AttachFontCash(l, 16);
        box.BeginText(l, 0, "");
        ASSERT_TRUE(box.BeginPutChar(nullptr, l, 0, 0));
        EXPECT_EQ(box.PutChar(l, kA), 25);
        box.EndPutChar(l);
        EXPECT_EQ(Pixel(101, 201), c.Centre) << c.Shadow << c.Outline;
        for (auto [x, y] : {std::pair{101, 200}, {100, 201}, {102, 201}, {101, 202}})
            EXPECT_EQ(Pixel(x, y), c.Ring) << x << "," << y;
        EXPECT_EQ(Pixel(102, 202), c.ShadowSpot);
        EXPECT_EQ(Pixel(100, 200), black); // corners stay
        EXPECT_EQ(Pixel(103, 203), black);
        EXPECT_EQ(box.Screen->DirtyRect, c.Dirty);
        EXPECT_EQ(box.TextColor, 15);
        // The box records the outline colour only when outlining is on, and 0 otherwise.
        EXPECT_EQ(box.OutlineColor, c.Outline ? 8 : 0);
    }
}

TEST_F(TTextFixture, GlyphsWithoutACacheAndOn32BitTargets) {
    glyphs.Add(kA, 1, 1, {64}, 0, 24, 24);
    box.Antialias = true;
    box.TextShadow = false;
    box.CreateFontCash(16);
    tagTXTLAYOUT* l = Layout(); // no cache of its own: rendered each time
    auto work = std::make_unique<TDIBUnit>();
    work->CreateBlank(200, 300, 32);
    std::memset(work->Bits, 0x11, work->BlockSize());
    box.BeginText(l, 0, "");
    ASSERT_TRUE(box.BeginPutChar(work.get(), l, 0, 0));
    box.PutChar(l, kA);
    box.PutChar(l, kA);
    box.EndPutChar(l);
    // Both characters were fetched from the glyph source, so nothing was reused between them.
    EXPECT_EQ(glyphs.Fetches[kA], 2);
    const uint8_t* p = At(*work, 101, 201);
    const TPaletteEntry& c = box.Palette[15];
    // On a 32-bit target the ink is blended over the existing byte, 252 parts colour and 3 parts
    // the 0x11 background, and the fourth byte is set to 255.
    EXPECT_EQ(p[0], box.MulTable[252][c.Blue] + box.MulTable[3][0x11]);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(At(*work, 101, 200)[3], 0x11); // the ring is not drawn here
    EXPECT_EQ(At(*work, 126, 201)[3], 255);  // the second one, 25 further
    // Drawing into a work image leaves the back buffer's dirty area alone.
    EXPECT_LT(box.Screen->DirtyRect.Right, box.Screen->DirtyRect.Left);
}

TEST_F(TTextFixture, GlyphsOutsideOrAtTheEdgeOfTheTarget) {
    // A 4 x 4 block with origin x 3, drawn with the outline on, so the cached frame is 6 x 6
    // including the ring.
    glyphs.AddBlock(kA, 4, 4, 64, 3, 24, 24);
    box.Antialias = true;
    box.TextShadow = false;
    box.TextOutline = true;
    box.CreateFontCash(16);
    tagTXTLAYOUT* l = Layout();
    box.AttachFontCash(l, 16);
    box.BeginText(l, 0, "");
    // Cursor at 796: the frame's left edge at 799, clipped to one column.
    ASSERT_TRUE(box.BeginPutChar(nullptr, l, 696, 0));
    box.Screen->ResetDirtyRect();
    // Even a glyph clipped down to one column advances the cursor by the full 25.
    EXPECT_EQ(box.PutChar(l, kA), 25);
    // Only the frame's left ring column is left on the screen.
    EXPECT_EQ(Pixel(799, 200), (TBgr{0, 0, 0}));
    EXPECT_EQ(Pixel(799, 201), Solid(8));
    EXPECT_EQ(Pixel(799, 204), Solid(8));
    // Rows 201 to 204 are the ring beside the ink; rows 200 and 205 are ring corners, which stay
    // black.
    EXPECT_EQ(Pixel(799, 205), (TBgr{0, 0, 0}));
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{799, 200, 800, 206}));
    // Next: left edge at 824, outside: nothing drawn, the cursor stays.
    EXPECT_EQ(box.PutChar(l, kA), 0);
    // The cursor stays at 796 + 25 = 821, because the refused glyph does not advance it.
    EXPECT_EQ(l->CursorX, 821);
    box.EndPutChar(l);
}

// The three cached passes straight on a patterned target, over a frame
// holding every kind of value (ring, the cache's lowest and highest ink, an
// odd 2 and 200): placed inside, cut at the right, at the bottom and at
// both, or refused with its corner outside on any side; in the default
// colour and the link words' colour, on 24 and 32 bits.
TEST_F(TTextFixture, CachedPassesAtEveryEdge) {
    const uint32_t w = 5, h = 4, stride = 8;
    const uint8_t values[h][w] = {
        {0, 1, 1, 1, 0}, {1, 4, 63, 200, 1}, {1, 30, 2, 63, 1}, {0, 1, 1, 1, 0}};
    // The frame is copied into rows with a stride of 8, so the blits must step by stride and not
    // by width.
    uint8_t bits[h * stride] = {};
    for (uint32_t r = 0; r < h; ++r)
        std::memcpy(bits + r * stride, values[r], w);
    TGlyphMetrics m;
    m.gmBlackBoxX = w;
    m.gmBlackBoxY = h;
    m.gmptGlyphOriginX = 0;
    m.gmptGlyphOriginY = 0; // with character height 0 the corner is (x, y)
    // The three blit functions used below: ink only, shadow, and ink with the outline ring.
    enum TKind { Ink, Shadow, Outlined };
    struct {
        int32_t X, Y;
        int Left;              // the result: -1 for a refused corner
        int32_t Width, Height; // the part drawn
    } places[] = {
        {10, 10, 10, 5, 4}, {37, 10, 37, 3, 4}, {10, 27, 10, 5, 3}, {39, 29, 39, 1, 1},
        {40, 10, -1, 0, 0}, {10, 30, -1, 0, 0}, {-1, 10, -1, 0, 0}, {10, -1, -1, 0, 0},
    };
    for (int32_t bits32 : {24, 32})
        for (int colour : {15, 5})
            for (TKind kind : {Ink, Shadow, Outlined})
                for (const auto& place : places) {
                    SCOPED_TRACE(testing::Message()
                                 << bits32 << " bits, colour " << colour << ", pass " << kind
                                 << " at " << place.X << "," << place.Y);
                    auto target = MakeUnit(40, 30, bits32);
                    PaintPattern(*target, 0x77);
                    auto before = MakeUnit(40, 30, bits32);
                    // A copy of the untouched pattern is kept, so each expected pixel can be
                    // worked out from its old value.
                    std::memcpy(before->Bits, target->Bits, target->BlockSize());
                    // The blits read the frame from the box's GlyphBits, so that field is pointed
                    // at the local rows here.
                    box.GlyphBits = bits;
                    box.TextColor = colour;
                    box.OutlineColor = 8;
                    const int left =
                        kind == Ink ? box.BlitGlyph(&m, target.get(), 0, place.Y, place.X)
                        : kind == Shadow
                            ? box.BlitGlyphShadow(&m, target.get(), 0, place.Y, place.X)
                            : box.BlitGlyphOutlined(&m, target.get(), 0, place.Y, place.X);
                    EXPECT_EQ(left, place.Left);
                    const TPaletteEntry& c = box.Palette[colour];
                    for (int32_t y = 0; y < 30; ++y)
                        for (int32_t x = 0; x < 40; ++x) {
                            const int32_t gx = x - place.X, gy = y - place.Y;
                            const bool inside =
                                gx >= 0 && gy >= 0 && gx < place.Width && gy < place.Height;
                            const uint8_t v = inside ? values[gy][gx] : 0;
                            const TBgr old = ColourAt(*before, x, y);
                            TBgr want = old;
                            bool painted = true;
                            // The shadow pass paints every ink value of 2 or more in the solid
                            // text colour, ignoring the coverage.
                            if (v >= 2 && kind == Shadow) {
                                want = Solid(colour);
                            } else if (v >= 2) {
                                // Ink alpha is 4 x value, capped at 255: 30 gives 120, 63 gives
                                // 252, and 200 caps at 255. The blend then takes the palette
                                // colour at a plus the old pixel at 255 - a.
                                const int a = std::min(4 * v, 255);
                                const auto& M = box.MulTable;
                                want = {uint8_t(M[a][c.Blue] + M[255 - a][old.B]),
                                        uint8_t(M[a][c.Green] + M[255 - a][old.G]),
                                        uint8_t(M[a][c.Red] + M[255 - a][old.R])};
                            } else if (v == 1 && kind == Outlined) {
                                want = Solid(8);
                            } else {
                                painted = false;
                            }
                            ASSERT_EQ(ColourAt(*target, x, y), want) << x << "," << y;
                            if (bits32 == 32) {
                                // On 32 bits a painted pixel's fourth byte becomes 255, and an
                                // unpainted one keeps what the pattern left there.
                                ASSERT_EQ(FourthAt(*target, x, y), painted ? 255 : 0x5A)
                                    << x << "," << y;
                            }
                        }
                }
}

TEST_F(TTextFixture, LayoutTextSkipsMarkers) {
    glyphs.AddBlock(kA, 1, 1, 64, 0, 24, 24);
    glyphs.AddBlock(kI, 1, 1, 64, 0, 24, 24);
    glyphs.AddBlock('/', 1, 1, 64, 0, 24, 12);
    glyphs.AddBlock('x', 1, 1, 64, 0, 24, 12);
    box.Antialias = true;
    box.TextShadow = false;
    box.CreateFontCash(16);
    tagTXTLAYOUT* l = Layout();
    box.AttachFontCash(l, 16);
    // The bracket marker and the slash marker are skipped without drawing, so only the two
    // full-width characters are fetched and drawn.
    const std::string text = "[L" + Utf8ToSjis("あ") + "]/c" + Utf8ToSjis("い");
    box.BeginText(l, 0, text.c_str());
    EXPECT_EQ(l->CursorX, 100);
    box.DrawLayoutText(nullptr, l);
    // TextPos ends at 2, one per full-width character drawn, while the cursor moves 2 x 25.
    EXPECT_EQ(l->TextPos, 2);
    EXPECT_EQ(l->CursorX, 150);
    EXPECT_EQ(l->SavedFont, nullptr);
    EXPECT_EQ(glyphs.Fetches[kA], 1);
    EXPECT_EQ(glyphs.Fetches[kI], 1);
    EXPECT_EQ(glyphs.Fetches.size(), 2u);
    EXPECT_NE(Pixel(101, 201), (TBgr{0, 0, 0}));
    EXPECT_NE(Pixel(126, 201), (TBgr{0, 0, 0}));

    // "/" and "[" before anything else are drawn; a lead byte before the
    // end stops the line.
    auto other = Exact("/x[" + Utf8ToSjis("あ") + "\x82");
    box.BeginText(l, 1, other.get());
    box.DrawLayoutText(nullptr, l);
    EXPECT_EQ(glyphs.Fetches['/'], 1);
    EXPECT_EQ(glyphs.Fetches['x'], 1);
    EXPECT_EQ(l->TextPos, 1);
    // Three single-byte characters at 12 each and one full-width one at 25 give 161. The trailing
    // lead byte ends the line there, and TextPos counts only the one full-width character.
    EXPECT_EQ(l->CursorX, 100 + 12 + 12 + 12 + 25);
    // A null layout is accepted and does nothing.
    box.DrawLayoutText(nullptr, nullptr);
}

TEST_F(TTextFixture, NewLineAndGridPositions) {
    tagTXTLAYOUT* l = Layout();
    l->Alignment = 2;
    box.BeginText(l, 0, Utf8ToSjis("あ").c_str());
    l->TextPos = 3;
    // NewLine goes to the next row at the line's left start and ignores the centring BeginText
    // applied. It sets the cursor but leaves LineY at the row it started from.
    box.NewLine(l);
    EXPECT_EQ(l->Row, 1);
    EXPECT_EQ(l->TextPos, 0);
    EXPECT_EQ(l->CursorX, 100);
    EXPECT_EQ(l->CursorY, 226);
    EXPECT_EQ(l->LineY, 200);
    // Columns step by width + spacing, rows by height + line spacing.
    EXPECT_EQ(box.GetColumnX(l, 3), 100 + 3 * 25);
    EXPECT_EQ(box.GetRowY(l, 2), 200 + 2 * 30);
    l->Frame = box.NewUnit(4, 4, "F");
    l->FrameX = 7;
    l->FrameY = 9;
    EXPECT_EQ(box.GetColumnX(l, 0), 107);
    // In frame mode both grid helpers add the frame position: 100 + 7 = 107 and 200 + 30 + 9 =
    // 239.
    EXPECT_EQ(box.GetRowY(l, 1), 239);
}

TEST_F(TTextFixture, PlainTextLandsInItsTarget) {
    // One-bit glyphs: a 2 x 2 block right at the cell's corner.
    glyphs.AddBlock(kA, 2, 2, 1, 0, 24, 24);
    glyphs.AddBlock('A', 2, 2, 1, 0, 24, 12);
    TDIBUnit* work = box.NewUnit(200, 100, "Work");
    tagTXTLAYOUT* l = Layout();
    l->X = 10;
    l->Y = 20;
    box.BeginText(l, 0, "");
    ASSERT_TRUE(box.BeginPutChar(work, l, 0, 0));
    box.Screen->ResetDirtyRect();
    EXPECT_EQ(box.PutChar(l, 'A'), 12);
    EXPECT_EQ(box.PutChar(l, kA), 25);
    box.EndPutChar(l);
    // Each character makes three calls, two in shadow colour and then one in text colour, so two
    // characters make six.
    ASSERT_EQ(glyphs.TextCalls.size(), 6u);
    const uint32_t shadow = box.TextColorRef[14], text = box.TextColorRef[15];
    struct {
        int32_t X, Y;
        std::string Bytes;
        uint32_t Color;
    } expected[] = {
        {11, 17, "A", shadow},        {10, 17, "A", shadow},        {10, 16, "A", text},
        {23, 17, "\x82\xa0", shadow}, {22, 17, "\x82\xa0", shadow}, {22, 16, "\x82\xa0", text},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(glyphs.TextCalls[i].X, expected[i].X) << i;
        EXPECT_EQ(glyphs.TextCalls[i].Y, expected[i].Y) << i;
        EXPECT_EQ(glyphs.TextCalls[i].Bytes, expected[i].Bytes) << i;
        EXPECT_EQ(glyphs.TextCalls[i].Color, expected[i].Color) << i;
        EXPECT_EQ(glyphs.TextCalls[i].Font, l->Font.get());
    }
    // The text sits in the work image (baseline at y + ascent 24 - 24), the
    // back buffer stays black but counts the square as dirty.
    EXPECT_EQ(ColourAt(*work, 10, 16), Solid(15));
    EXPECT_EQ(ColourAt(*work, 11, 18), Solid(14));
    EXPECT_EQ(ColourAt(*work, 22, 16), Solid(15));
    EXPECT_EQ(Pixel(10, 16), (TBgr{0, 0, 0}));
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{10, 16, 46, 40}));

    // Without a target the back buffer gets it.
    box.TextShadow = false;
    box.BeginText(l, 0, "");
    ASSERT_TRUE(box.BeginPutChar(nullptr, l, 0, 0));
    box.PutChar(l, kA);
    box.EndPutChar(l);
    EXPECT_EQ(Pixel(10, 16), Solid(15));
}

TEST_F(TTextFixture, StringsWithoutCacheGrey) {
    // Raw coverage: 64 and 1 on top, 32 below; origin (1, 20), advance 24.
    glyphs.Add(kA, 2, 2, {64, 1, 32, 0}, 1, 20, 24);
    glyphs.Add(kI, 2, 2, {64, 64, 64, 64}, 1, 20, 24);
    box.Antialias = true;
    box.TextColor = 4;
    tagTXTLAYOUT* l = Layout();
    l->X = 10;
    l->Y = 20;
    auto work = std::make_unique<TDIBUnit>();
    work->CreateBlank(100, 60, 32);
    box.Screen->ResetDirtyRect();
    // DrawText draws a whole string without the cache, fetching each glyph's raw coverage.
    box.DrawText(work.get(), l, Utf8ToSjis("あいあ"));
    // top = y + advance - origin y = 24, left = x + 1.
    const TPaletteEntry& c = box.Palette[4];
    EXPECT_EQ(ColourAt(*work, 11, 24), Solid(4));
    EXPECT_EQ(FourthAt(*work, 11, 24), 255);
    // Coverage 64 is solid with fourth byte 255, and 1 leaves the pixel untouched. Anything
    // between, such as 32, is blended at GrayAlpha[value], and that alpha is also written as the
    // fourth byte.
    EXPECT_EQ(ColourAt(*work, 12, 24), (TBgr{0, 0, 0})); // value 1 leaves it
    EXPECT_EQ(FourthAt(*work, 12, 24), 0);
    EXPECT_EQ(ColourAt(*work, 11, 25), Blend(box.GrayAlpha[32], c));
    EXPECT_EQ(FourthAt(*work, 11, 25), box.GrayAlpha[32]);
    // Characters step by the 24 advance with no spacing: the second starts at 11 + 24 = 35, and
    // the third at 59.
    EXPECT_EQ(ColourAt(*work, 36, 25), Solid(4)); // the second, 24 further
    EXPECT_EQ(ColourAt(*work, 59, 24), Solid(4)); // the third
    EXPECT_LT(box.Screen->DirtyRect.Right, box.Screen->DirtyRect.Left);
    EXPECT_EQ(glyphs.SelectedFont()->Name, TFont().Name); // font put back

    // A character without a glyph ends the string.
    auto work2 = std::make_unique<TDIBUnit>();
    work2->CreateBlank(100, 60, 24);
    // The drawing stops at the glyph-less code, so the character after it is never drawn.
    box.DrawText(work2.get(), l, Utf8ToSjis("あ") + "\x85\x40" + Utf8ToSjis("い"));
    EXPECT_EQ(ColourAt(*work2, 11, 24), Solid(4));
    EXPECT_EQ(ColourAt(*work2, 36, 25), (TBgr{0, 0, 0}));
}

TEST_F(TTextFixture, StringPlacementByAlignment) {
    glyphs.Add(kA, 1, 1, {64}, 0, 24, 24);
    box.Antialias = true;
    struct {
        int32_t Alignment;
        int32_t X;
    } cases[] = {{0, 100}, {1, 100 + 23 * 25}, {2, 100 + 287}};
    for (auto& c : cases) {
        box.Fill(nullptr, 0, 0, 0);
        tagTXTLAYOUT* l = Layout();
        l->Alignment = c.Alignment;
        // Unlike BeginText, DrawText does not add FrameX here, so the starts match the no-frame
        // numbers.
        l->Frame = box.NewUnit(4, 4, "F"); // no frame offset here
        l->FrameX = 50;
        box.DrawText(nullptr, l, Utf8ToSjis("ああ"));
        EXPECT_EQ(Pixel(c.X, 200), Solid(15)) << c.Alignment;
        // The second character is 24 further, by advance only.
        EXPECT_EQ(Pixel(c.X + 24, 200), Solid(15)) << c.Alignment;
    }
    // A start outside the target draws nothing.
    tagTXTLAYOUT* l = Layout();
    l->X = 800;
    box.DrawText(nullptr, l, Utf8ToSjis("あ"));
    // Three cases of two characters make 6 fetches, so the start at 800 drew without fetching at
    // all.
    EXPECT_EQ(glyphs.Fetches[kA], 6);
}

TEST_F(TTextFixture, StringsWithoutCacheOneBit) {
    // 33 pixels wide: rows of 8 bytes. Row 0 sets pixel 0, row 1 pixel 32.
    std::vector<uint8_t> v(66, 0);
    v[0] = 1;
    v[33 + 32] = 1;
    // Here glyphs.Add takes one value per pixel, 33 by 2.
    glyphs.Add(kA, 33, 2, v, 0, 24, 24);
    box.Antialias = false;
    box.TextColor = 2;
    tagTXTLAYOUT* l = Layout();
    l->X = 0;
    l->Y = 0;
    auto work = std::make_unique<TDIBUnit>();
    work->CreateBlank(34, 10, 32);
    std::memset(work->Bits, 0x22, work->BlockSize());
    box.DrawText(work.get(), l, Utf8ToSjis("あ"));
    const TBgr grey{0x22, 0x22, 0x22};
    // Each set bit paints its right neighbour too; the fourth byte stays.
    EXPECT_EQ(ColourAt(*work, 0, 0), Solid(2));
    EXPECT_EQ(ColourAt(*work, 1, 0), Solid(2));
    EXPECT_EQ(ColourAt(*work, 2, 0), grey);
    EXPECT_EQ(FourthAt(*work, 0, 0), 0x22);
    EXPECT_EQ(ColourAt(*work, 31, 1), grey);
    EXPECT_EQ(ColourAt(*work, 32, 1), Solid(2));
    EXPECT_EQ(ColourAt(*work, 33, 1), Solid(2));
    // At the right edge there is no neighbour to paint.
    auto narrow = std::make_unique<TDIBUnit>();
    narrow->CreateBlank(33, 10, 24);
    // In a 33-pixel target, pixel 32 is the last column, so the extra pixel to its right is
    // skipped instead of being written past the row.
    box.DrawText(narrow.get(), l, Utf8ToSjis("あ"));
    EXPECT_EQ(ColourAt(*narrow, 32, 1), Solid(2));
}

TEST_F(TTextFixture, CanAntialiasText) {
    TDIBBox bare(&glyphs);
    bare.Antialias = true;
    // A box with no screen cannot test, but leaves the Antialias setting as it was.
    EXPECT_FALSE(bare.CanAntialiasText());
    EXPECT_TRUE(bare.Antialias);

    box.Antialias = true;
    // With the screen but no glyph for code 0x8140, the check fails and switches Antialias off.
    EXPECT_FALSE(box.CanAntialiasText()); // no full-width space glyph
    EXPECT_FALSE(box.Antialias);
    glyphs.Add(0x8140, 0, 0, {}, 0, 0, 24);
    box.Antialias = true;
    EXPECT_TRUE(box.CanAntialiasText());
    EXPECT_TRUE(box.Antialias);
    // The check selects a font only for the test and puts the previous one back.
    EXPECT_NE(glyphs.SelectedFont(), box.Font.get());
}

TEST_F(TTextFixture, FailedGlyphsDrawNothing) {
    glyphs.AddBlock(kA, 2, 2, 64, 0, 24, 24);
    box.Antialias = true;
    box.TextShadow = false;
    // A capacity of 2 is small enough that two new entries push out the ones held for kA.
    box.CreateFontCash(2);
    tagTXTLAYOUT* l = Layout();
    box.AttachFontCash(l, 2);
    box.FontCash->SetCapacity(2);
    box.BeginText(l, 0, "");
    ASSERT_TRUE(box.BeginPutChar(nullptr, l, 0, 0));
    box.PutChar(l, kA);
    box.PutChar(l, kA);
    // The screen is cleared and the dirty area reset after the two good characters, so whatever
    // follows is measured alone.
    box.Fill(nullptr, 0, 0, 0);
    box.Screen->ResetDirtyRect();
    // Two failing characters in turn take the entries of "あ".
    EXPECT_EQ(box.PutChar(l, 0x8540), 25);
    EXPECT_EQ(box.PutChar(l, 0x8541), 25);
    box.EndPutChar(l);
    // The failing characters sit at 150 and 175, so this box covers both cells plus their shadow
    // and outline margins and must stay black.
    for (int x = 140; x < 200; ++x)
        for (int y = 195; y < 215; ++y)
            ASSERT_EQ(Pixel(x, y), (TBgr{0, 0, 0})) << x << "," << y;
    EXPECT_LT(box.Screen->DirtyRect.Right, box.Screen->DirtyRect.Left);
}
