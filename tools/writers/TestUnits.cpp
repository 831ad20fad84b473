/*
 * Builds in-memory drawing surfaces from a TPicture, copying its size, depth, palette, position
 * and pixels; PatternUnit does the same for a patterned picture.
 */
#include "tools/writers/TestUnits.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<TDIBUnit> UnitFromPicture(const TPicture& p) {
    auto u = std::make_unique<TDIBUnit>();
    u->Width = p.Width;
    u->Height = p.Height;
    u->BytesPerPixel = p.BytesPerPixel();
    u->Stride = p.Stride();
    u->HasAlpha = p.Bits == 32;
    u->AlphaBytes = p.Bits == 32 ? 1 : 0;
    TBitmapInfoHeader& h = u->Info.Header;
    // 40 is the size of the Windows BITMAPINFOHEADER.
    h.biSize = 40;
    h.biWidth = p.Width;
    h.biHeight = p.Height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(p.Bits);
    h.biSizeImage = static_cast<uint32_t>(p.Pixels.size());
    if (p.Bits == 8)
        std::memcpy(u->Info.ColorTable, p.Palette.data(), std::min<size_t>(p.Palette.size(), 1024));
    if (p.Bits == 32)
        u->SetAlphaMasks();
    // Only pictures of 24 bits or more carry a position.
    if (p.Bits >= 24) {
        u->X = p.X;
        u->Y = p.Y;
    }
    // Allocates the pixel bytes plus the slack that a unit read from a file has.
    u->AllocateBlock(p.Pixels.size() + TDIBUnit::kFileSlack);
    std::memcpy(u->Bits, p.Pixels.data(), p.Pixels.size());
    return u;
}

std::unique_ptr<TDIBUnit> PatternUnit(int32_t width, int32_t height, int bits, uint8_t seed) {
    return UnitFromPicture(PatternPicture(width, height, bits, seed));
}
