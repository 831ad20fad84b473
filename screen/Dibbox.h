// The screen manager: the 800x600 24-bit back buffer with its dirty
// rectangle, the images registered with it, the multiply table every blend
// uses and the 16-colour text palette. One class over several files, by topic:
// Dibbox.cpp (core), Dibbox_Copy.cpp (clipping and copies), Dibbox_Blend.cpp,
// Dibbox_Stretch.cpp, Dibbox_Reduce.cpp, Dibbox_Text.cpp, Dibbox_Movie.cpp, Dibbox_Anim.cpp,
// Dibbox_Banks.cpp.
#pragma once

#include "platform/Files.h"
#include "platform/Font.h"
#include "platform/FrameSink.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/GlyphSource.h"
#include "platform/MovieStream.h"
#include "platform/PresentTarget.h"
#include "platform/Random.h"
#include "platform/Rect.h"
#include "resource/Bal.h"
#include "resource/Dibunit.h"
#include "resource/Mbf.h"
#include "screen/Fontcash.h"
#include "screen/Placement.h"
#include "screen/Soanm.h"
#include "screen/Txtlayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TPaletteEntry {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

// The text palette the screen manager starts with.
extern const TPaletteEntry TextPalette[16];

// The processor feature test: 0x00800000 when MMX is there, else 0.
uint32_t DetectMMX();

class TDIBBox {
public:
    TDIBBox();
    ~TDIBBox();
    TDIBBox(const TDIBBox&) = delete;
    TDIBBox& operator=(const TDIBBox&) = delete;

    // ---- Core (Dibbox.cpp)
    void CreateScreen(int32_t width, int32_t height);
    void SetUseMMX(bool on);
    void Present(TPresentTarget& dc);
    void Paint(TPresentTarget& dc, TDIBUnit* unit = nullptr);
    TDIBUnit* NewUnit(int32_t width, int32_t height, const std::string& name);
    TDIBUnit* NewDIBSectionUnit(int32_t width, int32_t height, const std::string& name);
    TDIBUnit* LoadUnit(THandle h, const std::string& name);
    TDIBUnit* LoadUnitSized(THandle h, int32_t size, const std::string& name);
    // The same from a bounded stream (an archive entry): one picture record
    // at its position, a JPEG one only when `jpeg` is set.
    TDIBUnit* LoadUnitFromStream(TReadStream& in, const std::string& name, bool jpeg = true);
    void DeleteUnit(TDIBUnit* unit);
    void CopyUnit(TDIBUnit* dst, TDIBUnit* src = nullptr);
    TDIBUnit* LoadNamedUnitFromHandle(THandle h, const std::string& name);
    TDIBUnit* LoadNamedUnitFromFile(const std::string& path);
    TDIBUnit* FindNamedUnit(const std::string& name);
    void ClearNamedUnits();

    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    std::vector<std::unique_ptr<TDIBUnit>> Units;
    std::vector<std::unique_ptr<TDIBUnit>> NamedUnits;
    uint8_t GrayAlpha[65] = {};
    uint32_t TextColorRef[16] = {};
    bool Antialias = false;
    bool TextShadow = true;
    bool TextOutline = false;
    bool UseMMX = false;
    std::unique_ptr<TDIBUnit> Screen;
    TDIBUnit* Background = nullptr; // borrowed
    uint8_t MulTable[256][256];
    TPaletteEntry Palette[16];
    struct {
        TRect Rect;
        bool On = false;
    } ClipOverride;
    int32_t TextColor = 15;
    int32_t OutlineColor = 0;

    // ---- Clipping and copies (Dibbox_Copy.cpp)
    // The placement of src drawn at (x, y) into dst, cut at dst's edges (on
    // the back buffer at the clip override's right and bottom when it is on).
    // The back buffer's dirty rectangle grows by the covered area (right and
    // bottom exclusive) when dst is the back buffer; nothing else is written.
    // Nothing when no pixel is visible.
    std::optional<TPlacement> Place(const TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y);
    // The same for a picture of width x height that is not made (yet).
    std::optional<TPlacement> PlaceSized(const TDIBUnit* dst, int32_t width, int32_t height,
                                         int32_t x, int32_t y);
    // The same for the part of src given by rect (right and bottom
    // inclusive), which must lie in src; a part running past dst's right or
    // bottom edge is refused, not cut.
    std::optional<TPlacement> PlaceRect(const TDIBUnit* dst, const TDIBUnit* src, const TRect& rect,
                                        int32_t x, int32_t y);
    // Place and PlaceRect, storing the visible part in the units: the source
    // rectangle and placed position in src, the destination rectangle in dst.
    // False when nothing is visible (nothing is stored then).
    bool ClipPlace(TDIBUnit* dst, TDIBUnit* src, int32_t x, int32_t y);
    bool ClipPlaceRect(TDIBUnit* dst, TDIBUnit* src, const TRect& rect, int32_t x, int32_t y);
    // Pixel (x, y) counted from the top-left; null outside the image.
    static uint8_t* PixelAddress(const TDIBUnit* unit, int32_t x, int32_t y);
    // The operations below take null for the back buffer where noted in
    // their definitions; arguments that do not fit make them do nothing.
    void Draw(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y);
    // area: Left, Top = x, y of the area in src; Right, Bottom = its width, height.
    void CopyRect(TDIBUnit* dst, int32_t dx, int32_t dy, const TDIBUnit* src, const TRect& area);
    // Each area (as CopyRect takes it) copied to the same place in dst, as
    // CopyRect(dst, x, y, src, area) would, with the rows of all the areas
    // walked together: the curtain's columns share their cache lines.
    void CopyAreas(TDIBUnit* dst, const TDIBUnit* src, std::span<const TRect> areas);
    void GrabRect(TDIBUnit* dst, const TDIBUnit* src, const TRect& rect);
    void RestoreUnitArea(TDIBUnit* dst, const TDIBUnit* bg, const TDIBUnit* unit, int32_t x,
                         int32_t y);
    void DrawHalfBright(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y);
    void DrawHalfBrightRect(TDIBUnit* dst, const TDIBUnit* src, const TRect& rect);
    void Fill(TDIBUnit* unit, uint8_t red, uint8_t green, uint8_t blue);
    void Negative(TDIBUnit* unit);
    // colour is 0x00RRGGBB.
    void DrawHLine(TDIBUnit* unit, int32_t x, int32_t y, int32_t count, uint32_t colour);
    void ShiftRow(TDIBUnit* dst, const TDIBUnit* src, int32_t row, int32_t offset);
    void Mosaic(TDIBUnit* dst, const TDIBUnit* src, int32_t n);
    // colour is a COLORREF, 0x00BBGGRR.
    void SetPen(int32_t style, int32_t width, uint32_t colour);
    void SetHollowBrush();
    void FrameRoundRect(const TRect* rect, int32_t cornerWidth, int32_t cornerHeight);
    // The per-pixel alpha rows of Draw for a source with alpha, over a
    // placement of src in dst.
    void DrawAlphaRows(TDIBUnit* dst, const TDIBUnit* src, const TPlacement& placement);

    struct TPen {
        int32_t Style = 0;
        int32_t Width = 0;
        uint32_t Color = 0;
    };
    struct TBrush {
        int32_t Style = 0;
        uint32_t Color = 0;
        int32_t Hatch = 0;
    };
    std::optional<TPen> Pen;
    std::optional<TBrush> Brush;

    // ---- Blends and rule wipes (Dibbox_Blend.cpp)
    // Only the three colour bytes of a destination pixel are written; dst null
    // means the back buffer. Images that do not cover the clipped area (bg,
    // mask, or depths under 24 bits) make an operation draw nothing.

    // dst = src over bg with the opacity (0..255); src placed at (x, y), bg read
    // at the destination's coordinates. Modes 1 and 2 blend every other pixel,
    // odd source rows shifted one pixel right; the row routine follows UseMMX.
    void BlendDraw(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, int32_t x, int32_t y,
                   int32_t opacity, int32_t mode);
    // dst = src where the mask byte is below (above) the threshold, else bg;
    // src at (0, 0); the mask is read from its top-left. A null mask: nothing.
    void RuleWipeBelow(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, const TDIBUnit* mask,
                       uint32_t threshold);
    void RuleWipeAbove(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, const TDIBUnit* mask,
                       uint32_t threshold);
    // dst = src over bg with the opacity clamp(mask byte + offset, 0, 255).
    // RuleBlend2 is the same; the transitions call it with src and bg exchanged.
    void RuleBlend(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, const TDIBUnit* mask,
                   int32_t offset, int32_t unused = 0);
    void RuleBlend2(TDIBUnit* dst, const TDIBUnit* src, const TDIBUnit* bg, const TDIBUnit* mask,
                    int32_t offset, int32_t unused = 0);
    // dst = the 32-bit overlay over bg by its own alpha, the overlay placed at
    // (x, y) of bg; dst and bg are read and written at the same coordinates and
    // must have the same size. Null arguments mean the back buffer.
    void DrawAlpha(TDIBUnit* dst, const TDIBUnit* bg, const TDIBUnit* overlay, int32_t x,
                   int32_t y);

    // ---- Stretches (Dibbox_Stretch.cpp)
    // The sw x sh part of src whose left edge is column sx and whose bottom
    // edge lies sy rows above src's bottom row (device-independent bitmaps
    // count source rows from the bottom), stretched over the dw x dh area at
    // (dx, dy) of dst: the placement of that part, counted from the top,
    // covering that area. Nothing unless the part lies wholly in src and the
    // area wholly in dst: a stretch is refused, not cut. The back buffer's
    // dirty rectangle is not touched.
    static std::optional<TPlacement> PlaceStretch(const TDIBUnit* dst, int32_t dx, int32_t dy,
                                                  int32_t dw, int32_t dh, const TDIBUnit* src,
                                                  int32_t sx, int32_t sy, int32_t sw, int32_t sh);
    // That stretch by pixel replication: pixel (i, j) of the area takes pixel
    // (i * sw / dw, j * sh / dh) of the part; blue, green and red only. dst
    // null is the back buffer, whose dirty rectangle grows by the area as
    // Draw grows it (right and bottom exclusive); src must be given and
    // differ from dst.
    void StretchRect(TDIBUnit* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     const TDIBUnit* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
    // Draws src at (x, y) of dst exactly as Draw draws src->CreateScaled(width,
    // height), without making the scaled copy: only the pixels that land are
    // scaled. dst null is the back buffer; src must be given and differ from
    // dst.
    void DrawScaled(TDIBUnit* dst, const TDIBUnit* src, int32_t x, int32_t y, int32_t width,
                    int32_t height);

    // src reduced over the whole of dst by a box filter (Dibbox_Reduce.cpp):
    // each pixel of dst is the rounded mean of the block of src pixels it
    // covers, one pixel at least; blue, green and red only. Nothing unless
    // both are 24- or 32-bit units with pixels.
    static void ReduceBox(TDIBUnit* dst, const TDIBUnit* src);

    // ---- Text: glyph caches, layouts, character drawing (Dibbox_Text.cpp)
    // Glyphs come from glyphs (borrowed) instead of the installed fonts.
    explicit TDIBBox(TGlyphSource* glyphs);
    // Whether the box font gives grey-level glyphs; switches Antialias off
    // when it does not.
    bool CanAntialiasText();

    tagTXTLAYOUT* AddTextLayout();
    int GetTextLayoutCount() const { return static_cast<int>(Layouts.size()); }
    tagTXTLAYOUT* GetTextLayout(int n) const;
    tagTXTLAYOUT* FindTextLayout(const std::string& name) const;
    void SelectFirstTextLayout(tagTXTLAYOUT* fallback);
    void CreateFontCash(int capacity);
    void AttachFontCash(tagTXTLAYOUT* layout, int capacity);
    void ClearFontCash();
    void UpdateLayoutRect(tagTXTLAYOUT* layout);
    void ClearTextLayouts();

    // Lead bytes of the zero-terminated s, each taking its trail byte along.
    static int CountDoubleByteChars(const char* s);
    // text stays the caller's and must live while the line is drawn.
    void BeginText(tagTXTLAYOUT* layout, int row, const char* text);
    // A null target is the back buffer.
    bool BeginPutChar(TDIBUnit* target, tagTXTLAYOUT* layout, int dx, int dy);
    int PutChar(tagTXTLAYOUT* layout, uint16_t code);
    void EndPutChar(tagTXTLAYOUT* layout);
    void NewLine(tagTXTLAYOUT* layout);
    void DrawLayoutText(TDIBUnit* target, tagTXTLAYOUT* layout);
    void DrawText(TDIBUnit* target, tagTXTLAYOUT* layout, const std::string& text);
    int GetColumnX(const tagTXTLAYOUT* layout, int n) const;
    int GetRowY(const tagTXTLAYOUT* layout, int n) const;
    // The glyph passes draw the bitmap at GlyphBits and return its left
    // edge, or -1 when its top-left corner lies outside the target.
    int BlitGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight, int y, int x);
    int BlitGlyphShadow(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight, int y,
                        int x);
    int BlitGlyphOutlined(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight, int y,
                          int x);
    int BlitGrayGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight,
                      int maxCharWidth, int y, int x);
    int BlitMonoGlyph(const TGlyphMetrics* metrics, TDIBUnit* target, int charHeight,
                      int maxCharWidth, int y, int x);

    static constexpr uint32_t kGlyphBufferSize = 4096;
    std::unique_ptr<TGlyphSource> OwnedGlyphs = std::make_unique<TFreeTypeGlyphSource>();
    TGlyphSource* Glyphs = OwnedGlyphs.get(); // the back buffer's font calls
    TMat2 GlyphMatrix = IdentityMat2();
    const uint8_t* GlyphBits = nullptr;
    std::unique_ptr<uint8_t[]> GlyphBuffer = std::make_unique<uint8_t[]>(kGlyphBufferSize);
    std::vector<std::unique_ptr<tagTXTLAYOUT>> Layouts;
    int32_t CurrentLayoutIndex = -1;
    tagTXTLAYOUT DefaultLayout; // named "Default", never in Layouts
    tagTXTLAYOUT* CurrentLayout = &DefaultLayout;
    std::unique_ptr<TFont> Font = std::make_unique<TFont>();
    std::shared_ptr<TFontCash> FontCash; // the default cache, shared with its layouts

    // ---- Movies (Dibbox_Movie.cpp)
    // Frames go straight to the window's client area, never through the back
    // buffer; the sound plays by itself on an output of its own.
    bool InitDirectDraw(TFrameSink* window, int32_t width, int32_t height);
    bool ReleaseDirectDraw();
    bool CreateMovieStream();
    bool OpenMovie(const std::string& path);
    void PlayMovie();
    void UpdateMovie();
    void StopMovie();
    void CloseMovie();
    // Where movie time and movie sound come from: the system clock and an SDL
    // audio device unless a test gives others. Takes effect with the next
    // stream made.
    void SetMovieSeams(TClock* clock, TMovieStream::TAudioMaker makeAudio);

    TFrameSink* MovieWindow = nullptr;    // the window given to InitDirectDraw
    TFrameSink* PrimarySurface = nullptr; // where frames go; null without a display
    std::unique_ptr<TMovieStream> MovieStream;
    uint8_t MoviePlaying = 0;
    uint8_t MovieOpen = 0;
    TRect MovieDestRect;
    TClock* MovieClock = nullptr; // null: the system clock
    TMovieStream::TAudioMaker MovieAudio;

    // ---- Sprite bundles and animation (Dibbox_Anim.cpp)
    // A null destination is the back buffer.
    // The list and the animations given a bundle share it: clearing the list
    // leaves every animation's bundle alive.
    std::shared_ptr<TBal> LoadBal(THandle h, const std::string& name);
    std::shared_ptr<TBal> FindBal(const std::string& name) const;
    bool StepAnimation(SOANM& anim);
    void EraseAnimation(SOANM& anim);
    void ResetAnimation(SOANM& anim);
    void ResumeAnimation(SOANM& anim);
    bool HitTestAnimation(const SOANM& anim, int32_t px, int32_t py);
    void DrawCel(TDIBUnit* dst, const TBal* bal, int32_t cel, int32_t x, int32_t y);
    void DrawCel32(TDIBUnit* dst, const TBitmapInfoHeader* info, const uint8_t* bits, int32_t x,
                   int32_t y);
    void EraseCel(TDIBUnit* dst, const TDIBUnit* bg, const TBal* bal, int32_t cel, int32_t x,
                  int32_t y);
    void DrawPattern(TDIBUnit* dst, const TBal* bal, int32_t pattern, int32_t x, int32_t y);
    void DrawPatternByName(TDIBUnit* dst, const TBal* bal, const std::string& name, int32_t x,
                           int32_t y);
    void ErasePatternByName(TDIBUnit* dst, const TDIBUnit* bg, const TBal* bal,
                            const std::string& name, int32_t x, int32_t y);
    bool HitTestCel(const TBal* bal, int32_t cel, int32_t x, int32_t y, int32_t px, int32_t py);
    bool HitTestPattern(const TBal* bal, int32_t pattern, int32_t x, int32_t y, int32_t px,
                        int32_t py);
    int FindPatternPart(const TBal* bal, int32_t pattern, int32_t px, int32_t py);

    // Steps one animation may run in one frame before it counts as looping
    // without end and is stopped.
    static constexpr int kMaxStepsPerFrame = 4096;
    // Bundles loaded by name, shared with the animations that show them.
    std::vector<std::shared_ptr<TBal>> Bundles;
    TRandom Random;

    // ---- Image banks (Dibbox_Banks.cpp)
    TMBF* LoadMBF(const std::string& path, THandle h, const std::string& name);
    // The same from a stream of the bank's bytes (an archive entry's).
    TMBF* LoadMBF(TReadStream in, const std::string& name);
    TMBF* FindMBF(const std::string& name);
    void DeleteMBF(TMBF* bank);

    std::vector<std::unique_ptr<TMBF>> Banks;
};
