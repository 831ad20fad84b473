// The screen manager: the 800x600 24-bit back buffer with its dirty
// rectangle, the images registered with it, the multiply table every blend
// uses and the 16-colour text palette. One class over several files, by topic:
// Dibbox.cpp (core), Dibbox_Copy.cpp (clipping and copies), Dibbox_Blend.cpp,
// Dibbox_Text.cpp, Dibbox_Movie.cpp, Dibbox_Anim.cpp, Dibbox_Banks.cpp.
#pragma once

#include "platform/Files.h"
#include "platform/PresentTarget.h"
#include "platform/Rect.h"
#include "resource/Dibunit.h"

#include <cstdint>
#include <memory>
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

    // ---- Blends and rule wipes (Dibbox_Blend.cpp)

    // ---- Text: glyph caches, layouts, character drawing (Dibbox_Text.cpp)

    // ---- Movies (Dibbox_Movie.cpp)

    // ---- Sprite bundles and animation (Dibbox_Anim.cpp)

    // ---- Image banks (Dibbox_Banks.cpp)
};
