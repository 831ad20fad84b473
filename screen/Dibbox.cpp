/*
 * Sets up the screen manager's fixed tables, owns its back buffer and its lists of registered
 * images, and sends dirty or whole images to a presentation target. The constructor fills the
 * multiply table, palette, grey-level ramp and colour references before anything draws.
 * CreateScreen must run before Present or Paint have pixels to send. Units and named units are
 * owned by their lists, so each raw pointer handed out stays valid until that unit is deleted, the
 * named list is cleared or the manager is destroyed.
 */
#include "screen/Dibbox.h"

#include "platform/Paths.h"
#include "platform/ShiftJis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

const TPaletteEntry TextPalette[16] = {
    {1, 1, 1, 0},       {255, 0, 0, 0},     {0, 0, 255, 0},     {255, 0, 255, 0},
    {91, 193, 242, 0},  {7, 129, 249, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
    {24, 24, 24, 0},    {0, 255, 255, 0},   {255, 127, 127, 0}, {255, 63, 63, 0},
    {160, 160, 160, 0}, {175, 255, 255, 0}, {185, 185, 47, 0},  {139, 121, 0, 0},
};

namespace {

// Remembered for the process: once seen, never forgotten.
std::atomic<uint32_t> gMMXFeature{0};

} // namespace

// Leaf 0 must report at least one further leaf before leaf 1 is asked. Its EDX word holds the bit
// the header names, and that bit is kept in the process-wide flag. Off x86 the flag stays 0.
uint32_t DetectMMX() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d) && a != 0 && __get_cpuid(1, &a, &b, &c, &d)) {
        uint32_t bit = d & 0x00800000u;
        if (bit)
            gMMXFeature = bit;
    }
#endif
    return gMMXFeature;
}

TDIBBox::TDIBBox() {
    // Each entry is a*b/255 rounded to nearest. For example, [128][128] gives (16384 + 127) / 255
    // = 64, [255][b] gives b and [0][b] gives 0.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            MulTable[a][b] = static_cast<uint8_t>((a * b + 127) / 255);
    std::memcpy(Palette, TextPalette, sizeof Palette);
    GrayAlpha[0] = 0;
    // GrayAlpha[v] = round((v / 64)^0.3 * 255). For example, 64 gives 255 and 32 gives
    // trunc(207.6) = 207; the exponent below one raises the faint levels.
    for (int v = 1; v <= 64; ++v)
        GrayAlpha[v] = static_cast<uint8_t>(std::trunc(std::pow(v * 0.015625, 0.3) * 255 + 0.5));
    // Red is packed lowest and blue highest, so Red 255 with Green and Blue 0 gives 0x000000FF.
    for (int i = 0; i < 16; ++i)
        TextColorRef[i] = Palette[i].Red + Palette[i].Green * 256u + Palette[i].Blue * 65536u;
    DefaultLayout.Name = "Default";
}

TDIBBox::~TDIBBox() {
    ClearNamedUnits();
    Screen.reset();
    Units.clear();
    ClearTextLayouts();
    FontCash.reset();
    CloseMovie();
    ReleaseDirectDraw();
}

// A second call frees the old back buffer, so any pointer to it held elsewhere no longer refers to
// a live unit.
void TDIBBox::CreateScreen(int32_t width, int32_t height) {
    ScreenWidth = width;
    ScreenHeight = height;
    Screen = std::make_unique<TDIBUnit>();
    Screen->SetUseDIBSection(true);
    Screen->CreateBlank(width, height, 24);
}

void TDIBBox::SetUseMMX(bool on) {
    UseMMX = on && DetectMMX() != 0;
}

void TDIBBox::Present(TPresentTarget& dc) {
    if (!Screen)
        return;
    const TRect d = Screen->DirtyRect;
    if (d.Right < d.Left)
        return;
    // Right and bottom are inclusive; width and height come from the
    // unclamped left and top, so a rectangle reaching left of the screen
    // copies that much less on its right.
    const int64_t x = std::max<int64_t>(d.Left, 0);
    const int64_t y = std::max<int64_t>(d.Top, 0);
    const int64_t w = std::min<int64_t>(ScreenWidth, int64_t{d.Right} - d.Left + 1);
    const int64_t h = std::min<int64_t>(ScreenHeight, int64_t{d.Bottom} - d.Top + 1);
    // Whatever the rectangle holds, only pixels of the buffer are sent.
    const int64_t right = std::min<int64_t>(x + w, Screen->Width);
    const int64_t bottom = std::min<int64_t>(y + h, Screen->Height);
    // A dirty rectangle of (10, 20)-(109, 59) inclusive gives w 100 and h 40, so the target is
    // sent left 10, top 20, right 110, bottom 60, with right and bottom exclusive.
    if (Screen->Bits && right > x && bottom > y)
        dc.PutPixels(Screen->Bits, Screen->Stride, Screen->Width, Screen->Height,
                     Screen->BytesPerPixel,
                     {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)});
    // The reset happens even when nothing was sent (no bits, or an area off the buffer), so the
    // same rectangle is not sent again.
    Screen->ResetDirtyRect();
}

void TDIBBox::Paint(TPresentTarget& dc, TDIBUnit* unit) {
    if (ScreenHeight == 0)
        return;
    if (!unit)
        unit = Screen.get();
    if (!unit || !unit->Bits)
        return;
    // A unit with its own drawing context is copied at the screen's size,
    // any other at its own; never beyond its pixels.
    int32_t w = unit->HasDC() ? std::min(ScreenWidth, unit->Width) : unit->Width;
    int32_t h = unit->HasDC() ? std::min(ScreenHeight, unit->Height) : unit->Height;
    if (w <= 0 || h <= 0)
        return;
    dc.PutPixels(unit->Bits, unit->Stride, unit->Width, unit->Height, unit->BytesPerPixel,
                 {0, 0, w, h});
}

// Names are not checked for duplicates.
TDIBUnit* TDIBBox::NewUnit(int32_t width, int32_t height, const std::string& name) {
    auto u = std::make_unique<TDIBUnit>();
    u->CreateBlank(width, height, 24);
    u->Name = name;
    Units.push_back(std::move(u));
    return Units.back().get();
}

TDIBUnit* TDIBBox::NewDIBSectionUnit(int32_t width, int32_t height, const std::string& name) {
    auto u = std::make_unique<TDIBUnit>();
    u->SetUseDIBSection(true);
    u->CreateBlank(width, height, 24);
    u->Name = name;
    Units.push_back(std::move(u));
    return Units.back().get();
}

TDIBUnit* TDIBBox::LoadUnit(THandle h, const std::string& name) {
    auto u = std::make_unique<TDIBUnit>();
    u->LoadFromHandle(h);
    u->Name = name;
    Units.push_back(std::move(u));
    return Units.back().get();
}

TDIBUnit* TDIBBox::LoadUnitSized(THandle h, int32_t size, const std::string& name) {
    auto u = std::make_unique<TDIBUnit>();
    // A negative size is passed on as 0.
    u->LoadFromHandleSized(h, size < 0 ? 0u : static_cast<uint32_t>(size));
    u->Name = name;
    Units.push_back(std::move(u));
    return Units.back().get();
}

TDIBUnit* TDIBBox::LoadUnitFromStream(TReadStream& in, const std::string& name, bool jpeg) {
    auto u = std::make_unique<TDIBUnit>();
    u->LoadFromStream(in, jpeg);
    u->Name = name;
    Units.push_back(std::move(u));
    return Units.back().get();
}

// A pointer not in Units is ignored. A found unit is freed, so the caller's pointer must not be
// used afterwards.
void TDIBBox::DeleteUnit(TDIBUnit* unit) {
    auto it = std::find_if(Units.begin(), Units.end(),
                           [unit](const std::unique_ptr<TDIBUnit>& u) { return u.get() == unit; });
    if (it != Units.end())
        Units.erase(it);
}

void TDIBBox::CopyUnit(TDIBUnit* dst, TDIBUnit* src) {
    if (!src)
        src = Screen.get();
    // Copying happens only between distinct units of identical size, depth and row stride, so the
    // single memcpy also carries each row's padding.
    if (!dst || !src || dst == src || dst->Width != src->Width || dst->Height != src->Height ||
        dst->GetBitCount() != src->GetBitCount() || !dst->Bits || !src->Bits ||
        dst->Stride != src->Stride)
        return;
    std::memcpy(dst->Bits, src->Bits, static_cast<size_t>(src->Stride) * src->Height);
}

TDIBUnit* TDIBBox::LoadNamedUnitFromHandle(THandle h, const std::string& name) {
    auto u = std::make_unique<TDIBUnit>();
    u->LoadFromHandleAndClose(h);
    u->X = 0;
    u->Y = 0;
    // The name is stored upper-cased, so FindNamedUnit's case-blind compare matches it however it
    // was given; among duplicate names the first registered wins.
    u->Name = AnsiUpperCase(name);
    NamedUnits.push_back(std::move(u));
    return NamedUnits.back().get();
}

TDIBUnit* TDIBBox::LoadNamedUnitFromFile(const std::string& path) {
    THandle h = FileOpen(path, fmOpenRead);
    if (h == kInvalidHandle)
        return nullptr;
    // The unit is registered under the file-name part of the path. A file that cannot be opened
    // gives null.
    return LoadNamedUnitFromHandle(h, ExtractFileName(path));
}

TDIBUnit* TDIBBox::FindNamedUnit(const std::string& name) {
    std::string upper = AnsiUpperCase(name);
    for (auto& u : NamedUnits)
        if (AnsiCompareText(u->Name, upper) == 0)
            return u.get();
    return nullptr;
}

void TDIBBox::ClearNamedUnits() {
    NamedUnits.clear();
}
