// "DB0" picture library: the cels of one sprite bundle, each a whole Windows
// bitmap file with a drawing offset and flags, read into memory at once.
#pragma once

#include "platform/Files.h"
#include "platform/ReadStream.h"
#include "resource/Dibunit.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDBLEntry {
    int16_t Dx = 0;
    int16_t Dy = 0;
    int16_t Present = 0;
    uint16_t Flags = 0;
    int32_t DataOffset = 0; // into the data block once read
    // Colour index 0 is drawn too.
    bool Opaque() const { return (Flags & 0x30) == 0x30; }
};

class TDBL {
public:
    static constexpr int32_t kMaxCels = 4095; // the directory block's room

    TDBL();
    ~TDBL();
    TDBL(const TDBL&) = delete;
    TDBL& operator=(const TDBL&) = delete;

    // Reads a library at the stream's position; the handle form reads from
    // the handle's position to the file's end and leaves the handle after
    // what it read.
    bool LoadFromStream(TReadStream& in);
    bool LoadFromHandle(THandle h);
    const TDBLEntry* GetEntry(int32_t n) const;
    // The cel's header; null also when the cel's header does not lie in the data.
    const TBitmapInfoHeader* GetBitmapInfo(int32_t n) const;
    // Pixel rows and colour table; null unless the cel is present and its
    // header, colour table and rows all lie inside the data.
    const uint8_t* GetBits(int32_t n) const;
    const uint8_t* GetPalette(int32_t n) const;

    bool Empty = true;
    int32_t Count = 0;
    std::string Name = "No File";
    int32_t Version = 2;

private:
    struct TCel {
        TDBLEntry Entry;
        bool HeaderOk = false;
        bool PixelsOk = false; // present, with colour table and rows inside the data
        TBitmapInfoHeader Header;
        size_t PaletteOffset = 0;
        size_t BitsOffset = 0;
    };
    bool Valid(int32_t n) const { return !Empty && n >= 0 && n < Count; }

    std::vector<uint8_t> data_;
    std::vector<TCel> cels_;
};
