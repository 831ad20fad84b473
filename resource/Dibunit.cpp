/*
 * Creates, copies, scales and addresses the bottom-up pixel storage of a unit. Storage is
 * allocated only through AllocateBlock, which zero-fills a new block, points Bits at it and clears
 * the DC flag, so callers that want a DC set it afterwards. CreateBlank, Clone and CreateScaled
 * allocate one spare row beyond Height × Stride. GetScanLine maps a top-down row number onto the
 * bottom-up storage, and the dirty rectangle grows by min and max from an empty state.
 */
#include "resource/Dibunit.h"

#include "platform/RowStride.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kBiRgb = 0;

void FillBlankHeader(TBitmapInfoHeader& h, int32_t width, int32_t height, int32_t stride) {
    // Clearing first leaves resolution, colour counts and other unset fields at zero.
    h = {};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
}

} // namespace

// The stride and the block, with its spare row, stay far inside what the
// pixel arithmetic can count.
bool TDIBUnit::SizeFits(int32_t width, int32_t height, int32_t bytesPerPixel) {
    // The product is taken in size_t, so it cannot overflow int: 16384 × 16384 at 1 byte is 256
    // MiB and is refused against the 128 MiB limit.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel) *
                   static_cast<size_t>(height) <=
               kMaxPixelBytes;
}

TDIBUnit::TDIBUnit() = default;
TDIBUnit::~TDIBUnit() = default;

void TDIBUnit::SetUseDIBSection(bool flag) {
    // Once a unit has a DC or a size the flag is fixed; it takes effect only when CreateBlank
    // runs.
    if (hasDC_ || Width != 0)
        return;
    UseDIBSection = flag;
}

void TDIBUnit::AllocateBlock(size_t bytes) {
    // The () value-initialises, so the block starts zeroed; reset frees any earlier block.
    block_.reset(new uint8_t[bytes]());
    blockSize_ = bytes;
    Bits = block_.get();
    hasDC_ = false;
}

void TDIBUnit::FreeStorage() {
    block_.reset();
    blockSize_ = 0;
    Bits = nullptr;
    hasDC_ = false;
}

void TDIBUnit::MakeEmpty() {
    FreeStorage();
    Width = Height = Stride = BytesPerPixel = AlphaBytes = 0;
    HasAlpha = false;
    Info = {};
    X = Y = 0;
}

void TDIBUnit::SetAlphaMasks() {
    const uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            Info.ColorTable[i * 4 + b] = static_cast<uint8_t>(masks[i] >> (8 * b));
}

void TDIBUnit::CreateBlank(int32_t width, int32_t height, int32_t bits) {
    // Any bit count other than 8, 16 or 32 falls back to 3 bytes per pixel, so both 24 and 1 give
    // 3.
    const int32_t bytesPerPixel = bits == 8 ? 1 : bits == 16 ? 2 : bits == 32 ? 4 : 3;
    // A unit that already has a width, or a size beyond the limits, is left unchanged.
    if (Width != 0 || !SizeFits(width, height, bytesPerPixel))
        return;
    Width = width;
    Height = height;
    BytesPerPixel = bytesPerPixel;
    HasAlpha = bytesPerPixel == 4;
    AlphaBytes = 0;
    Stride = static_cast<int32_t>(RowStride(width, BytesPerPixel * 8));
    // Every blank unit the game makes is 24-bit; other depths get a header of
    // their own bit count so that readers of the header see what is stored.
    FillBlankHeader(Info.Header, width, height, Stride);
    // Overrides the 24 that FillBlankHeader wrote.
    Info.Header.biBitCount = static_cast<uint16_t>(BytesPerPixel * 8);
    if (BytesPerPixel == 4)
        SetAlphaMasks();
    // One spare row: the drawing and unpacking routines may touch it.
    AllocateBlock(static_cast<size_t>(height + 1) * static_cast<size_t>(Stride));
    // Set after AllocateBlock because AllocateBlock clears the flag.
    hasDC_ = UseDIBSection;
}

std::unique_ptr<TDIBUnit> TDIBUnit::Clone() const {
    auto u = std::make_unique<TDIBUnit>();
    u->Width = Width;
    u->Height = Height;
    u->BytesPerPixel = BytesPerPixel;
    u->AlphaBytes = AlphaBytes;
    u->Stride = Stride;
    u->HasAlpha = HasAlpha;
    u->Info = Info;
    // The copy keeps DIB-section storage only when the source really had its DC.
    u->UseDIBSection = UseDIBSection && hasDC_;
    if (Bits) {
        u->AllocateBlock(static_cast<size_t>(Height + 1) * static_cast<size_t>(Stride));
        // Only Height rows are copied; the spare row stays zeroed.
        std::memcpy(u->Bits, Bits, static_cast<size_t>(Stride) * static_cast<size_t>(Height));
        u->hasDC_ = hasDC_;
    }
    u->X = X;
    u->Y = Y;
    return u;
}

std::unique_ptr<TDIBUnit> TDIBUnit::CreateScaled(int32_t width, int32_t height) const {
    auto u = std::make_unique<TDIBUnit>();
    u->BytesPerPixel = BytesPerPixel;
    u->AlphaBytes = AlphaBytes;
    u->HasAlpha = HasAlpha;
    u->Info = Info;
    u->X = X;
    u->Y = Y;
    // On refusal the returned unit carries format and position but has width 0 and no Bits.
    if (!Bits || Width <= 0 || Height <= 0 || BytesPerPixel <= 0 ||
        !SizeFits(width, height, BytesPerPixel))
        return u;
    u->Width = width;
    u->Height = height;
    u->Stride = static_cast<int32_t>(RowStride(width, BytesPerPixel * 8));
    u->Info.Header.biWidth = width;
    u->Info.Header.biHeight = height;
    u->Info.Header.biSizeImage = static_cast<uint32_t>(height) * static_cast<uint32_t>(u->Stride);
    u->AllocateBlock(static_cast<size_t>(height + 1) * static_cast<size_t>(u->Stride));

    // Nearest neighbour with integer error terms; the row term steps before a
    // row is taken, the column term after a pixel is copied.
    const int32_t bpp = BytesPerPixel;
    // Trace for widening 2 to 4 columns: colTerm starts at 4, copies column 0, then 0 again (term
    // 2, then 0, which steps to 1), then 1 and 1. Rows follow the same pattern, but the row step
    // comes first, so srcRow can reach Height, which GetScanLine clamps.
    int32_t rowTerm = height;
    int32_t srcRow = 0;
    for (int32_t j = 0; j < height; ++j) {
        rowTerm -= Height;
        while (rowTerm <= 0) {
            ++srcRow;
            rowTerm += height;
        }
        const uint8_t* src = GetScanLine(srcRow);
        uint8_t* dst = u->GetScanLine(j);
        int32_t colTerm = width;
        int32_t srcCol = 0;
        for (int32_t k = 0; k < width; ++k) {
            // The min keeps srcCol inside the source row when the column term steps past the last
            // column.
            std::memcpy(dst + k * bpp, src + std::min(srcCol, Width - 1) * bpp, bpp);
            colTerm -= Width;
            while (colTerm <= 0) {
                colTerm += width;
                ++srcCol;
            }
        }
    }
    return u;
}

uint8_t* TDIBUnit::GetScanLine(int32_t y) const {
    if (Height <= 0 || !Bits)
        return nullptr;
    y = std::clamp(y, 0, Height - 1);
    // Rows are stored bottom-up: with Height 10, row 0 lies at 9 × Stride.
    return Bits + static_cast<size_t>(Height - 1 - y) * static_cast<size_t>(Stride);
}

void TDIBUnit::Clear() {
    if (Bits)
        std::memset(Bits, 0, static_cast<size_t>(Stride) * static_cast<size_t>(Height));
}

void TDIBUnit::ResetDirtyRect() {
    // Left and top start high and right and bottom at 0, so the first AddDirtyRect takes the added
    // rectangle whole.
    DirtyRect = {kEmptyDirtyLow, kEmptyDirtyLow, 0, 0};
}

void TDIBUnit::AddDirtyRect(const TRect& r) {
    DirtyRect.Left = std::min(DirtyRect.Left, r.Left);
    DirtyRect.Top = std::min(DirtyRect.Top, r.Top);
    DirtyRect.Right = std::max(DirtyRect.Right, r.Right);
    DirtyRect.Bottom = std::max(DirtyRect.Bottom, r.Bottom);
}

void TDIBUnit::AddDirtyArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Right and bottom are inclusive: the area 10, 10, 5, 5 gives 10, 10, 14, 14.
    AddDirtyRect({x, y, x + width - 1, y + height - 1});
}
