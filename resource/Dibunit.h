// The one image type of the program: a bottom-up device-independent bitmap
// of 8, 16, 24 or 32 bits with its header and colour table, a name, a drawing
// position, the placement of its last stored clip and a dirty rectangle.
#pragma once

#include "platform/Files.h"
#include "platform/ReadStream.h"
#include "platform/Rect.h"
#include "resource/Tx04.h"

#include <cstdint>
#include <memory>
#include <string>

// BITMAPINFOHEADER as it sits in memory; files are read field by field.
struct TBitmapInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// The header followed by the colour table, as GDI calls take them.
struct TBitmapInfo {
    TBitmapInfoHeader Header;
    uint8_t ColorTable[1024] = {};
};

class TDIBUnit {
public:
    static constexpr int32_t kEmptyDirtyLow = 2000;
    // Slack behind the pixels of a unit read from a file: the unpacking and
    // drawing routines may write that far past the last row.
    static constexpr size_t kFileSlack = 1024;
    // Limits for a unit's size: a picture file announcing more is refused
    // before anything is allocated for it, and blank or scaled units beyond
    // them are not made.
    static constexpr int32_t kMaxSide = 16384;
    static constexpr size_t kMaxPixelBytes = size_t{128} << 20;
    // Whether a unit of that size and depth is within the limits.
    static bool SizeFits(int32_t width, int32_t height, int32_t bytesPerPixel);

    TDIBUnit();
    ~TDIBUnit();
    TDIBUnit(const TDIBUnit&) = delete;
    TDIBUnit& operator=(const TDIBUnit&) = delete;

    void SetUseDIBSection(bool flag);
    void CreateBlank(int32_t width, int32_t height, int32_t bits);
    std::unique_ptr<TDIBUnit> Clone() const;
    std::unique_ptr<TDIBUnit> CreateScaled(int32_t width, int32_t height) const;
    // Row y counted from the top, y clamped into the picture; null when empty.
    uint8_t* GetScanLine(int32_t y) const;
    TBitmapInfo* GetBitmapInfo() { return &Info; }
    uint8_t* GetColorTable() { return Info.ColorTable; }
    uint16_t GetBitCount() const { return Info.Header.biBitCount; }
    void Clear();
    void ResetDirtyRect();
    void AddDirtyRect(const TRect& r);
    void AddDirtyArea(int32_t x, int32_t y, int32_t width, int32_t height);

    // One picture record ("BM", "BC", JFIF JPEG) from the position of a
    // stream, which bounds it; false when the record cannot be read (the
    // unit is then empty, and the log says why). The stream is left after
    // the record: after the rows of a "BM", at the start plus bfSize of a
    // "BC", at the stream's end for a JPEG, which takes the rest of the
    // stream; without `jpeg` a JPEG record is refused (image banks hold
    // none, and the unsized forms below know no JPEG's length).
    bool LoadFromStream(TReadStream& in, bool jpeg = true);
    // The same from the current position of a handle, to the file's end or
    // to `size` bytes when it is given; the handle is left after the record
    // as the stream is, or closed by the closing form.
    bool LoadFromHandle(THandle h);
    bool LoadFromHandleSized(THandle h, uint32_t size);
    bool LoadFromHandleAndClose(THandle h);
    bool LoadImage(THandle h, uint32_t size, bool close);
    // Unpacks a TX04 stream of streamSize bytes into a destination of
    // destinationSize bytes: the output size N, -1 when the magic is not
    // "TX0", 0 when the version is not "4" (nothing written), and
    // kTX04Broken (Tx04.h) when the stream breaks a bound of either block.
    static int UnpackTX04(const uint8_t* stream, size_t streamSize, uint8_t* destination,
                          size_t destinationSize);

    // Whether the unit has its own drawing context (the DIB-section storage
    // that text and shape drawing need).
    bool HasDC() const { return hasDC_; }
    size_t BlockSize() const { return blockSize_; }
    // Gives the unit a zeroed pixel block of `bytes` bytes (global-memory
    // storage), dropping what it had; the readers use it.
    void AllocateBlock(size_t bytes);
    void FreeStorage();
    // Back to the state of a new unit's pixels: no storage, size 0, no
    // format, header and colour table cleared, position 0, 0. A failed read
    // leaves the unit so.
    void MakeEmpty();
    // The three bit masks of a 32-bit unit in the colour table's first 12 bytes.
    void SetAlphaMasks();

    // Read and written directly by callers.
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    int32_t BytesPerPixel = 0;
    int32_t AlphaBytes = 0;
    TBitmapInfo Info;
    bool HasAlpha = false;
    bool UseDIBSection = false;
    uint8_t* Bits = nullptr;
    std::string Name;
    std::string SecondName;
    int32_t X = 0;
    int32_t Y = 0;
    // Stored by the screen manager's ClipPlace and ClipPlaceRect only: its
    // drawing operations take their placement as a value.
    int32_t PlacedX = 0;
    int32_t PlacedY = 0;
    TRect SrcRect;
    TRect DstRect;
    TRect DirtyRect{kEmptyDirtyLow, kEmptyDirtyLow, 0, 0};

private:
    std::unique_ptr<uint8_t[]> block_;
    size_t blockSize_ = 0;
    bool hasDC_ = false;
};
