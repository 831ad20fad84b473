/*
 * Builds the sprite bundle formats as byte vectors through TByteWriter. TDb0Writer writes a
 * header, then a directory with one entry per added cel plus a closing entry, then the cels'
 * bitmaps back to back. TAnmWriter writes its patterns and then its sequences, in the layout of
 * its version number. BuildBal wraps an ANM part and a DB0 part, both already built, behind its
 * own header.
 */
#include "tools/writers/BundleWriters.h"

#include "platform/ByteIO.h"
#include "tools/writers/BmpWriter.h"

std::vector<uint8_t> TDb0Writer::CelBitmap(const TPicture& picture) {
    TBmpOptions options;
    if (picture.Bits != 8)
        options.Gap = 1024; // the libraries' cels keep the table's room at every depth
    return WriteBmp(picture, options);
}

std::vector<uint8_t> TDb0Writer::Build() const {
    const size_t entrySize = version_ == '0' ? 16 : 32;
    // The directory holds one entry more than there are cels, for the closing entry. For example,
    // version '1' with 3 cels gives 16 + 4 * 32 = 144 bytes, which is also the offset of the first
    // bitmap.
    const size_t headerBytes = 16 + (cels_.size() + 1) * entrySize;
    TByteWriter out;
    out.Str("DB0").U8(static_cast<uint8_t>(version_)).U32(0);
    out.U32(static_cast<uint32_t>(cels_.size())).U32(0);
    uint32_t offset = static_cast<uint32_t>(headerBytes);
    // An entry is dx, dy and present as 16-bit values, four zero bytes, the flags and the offset,
    // 16 bytes in all. Version '0' adds no padding; other versions pad each entry with 16 zero
    // bytes.
    auto entry = [&](int16_t dx, int16_t dy, int16_t present, uint16_t flags, uint32_t off) {
        out.U16(static_cast<uint16_t>(dx)).U16(static_cast<uint16_t>(dy));
        out.U16(static_cast<uint16_t>(present)).U32(0).U16(flags).U32(off);
        out.Zeros(entrySize - 16);
    };
    for (const Cel& c : cels_) {
        entry(c.Dx, c.Dy, c.Present, c.Flags, offset);
        offset += static_cast<uint32_t>(c.Bitmap.size());
    }
    // The closing entry holds the offset just past the last bitmap, so each cel's size is the
    // difference between neighbouring offsets.
    entry(0, 0, 0, 0, offset);
    for (const Cel& c : cels_)
        out.Bytes(c.Bitmap);
    return std::move(out.bytes());
}

std::vector<uint8_t> TAnmWriter::Build() const {
    TByteWriter out;
    // The version is stored as an ASCII digit (4 becomes '4'). The sequence count is written
    // before the pattern count, even though the patterns come first in the file.
    out.Str("ANM").U8(static_cast<uint8_t>('0' + version_)).U16(0);
    out.U16(static_cast<uint16_t>(sequences_.size())).U16(0);
    out.U16(static_cast<uint16_t>(patterns_.size()));
    const size_t nameRoom = version_ >= 4 ? 28 : 12;
    for (const Pattern& p : patterns_) {
        out.U16(0).U16(static_cast<uint16_t>(p.Parts.size())).Fixed(p.Name, nameRoom);
        for (const TAnmPart& part : p.Parts) {
            // Below version 2 the cel number is shifted into the high byte, so cel 3 is written as
            // 0x0300.
            out.U16(version_ < 2 ? static_cast<uint16_t>(part.Cel << 8) : part.Cel);
            out.U16(part.Reserved).U16(static_cast<uint16_t>(part.Dx));
            out.U16(static_cast<uint16_t>(part.Dy));
        }
    }
    for (const Sequence& s : sequences_) {
        out.U16(0).U16(static_cast<uint16_t>(s.Steps.size())).Fixed(s.Name, 28);
        for (const TAnmStep& st : s.Steps) {
            if (version_ >= 3) {
                for (int16_t v : st)
                    out.U16(static_cast<uint16_t>(v));
            } else {
                // The old step record has two byte-wide values, four 16-bit values and six zero
                // bytes, 16 bytes in all.
                out.U8(static_cast<uint8_t>(st[0])).U8(static_cast<uint8_t>(st[1]));
                for (int v = 2; v < 6; ++v)
                    out.U16(static_cast<uint16_t>(st[v]));
                out.Zeros(6);
            }
        }
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> BuildBal(const std::vector<uint8_t>& anm, const std::vector<uint8_t>& db0) {
    TByteWriter out;
    // After the tag come 32, where the ANM part starts right after this header, and 32 plus the
    // ANM size, where the DB0 part starts.
    out.Str("BAL0").U32(0).U32(32).U32(0).U32(static_cast<uint32_t>(32 + anm.size())).Zeros(12);
    out.Bytes(anm).Bytes(db0);
    return std::move(out.bytes());
}
