/*
 * Assembles an MBF0 bank. The name table is built first in a separate writer so its length is
 * known for the header. Then come the base record, if any, and each entry's record in the order
 * added. The total-size placeholder at byte 16 is patched last.
 */
#include "tools/writers/MbfWriter.h"

#include "platform/ByteIO.h"

std::vector<uint8_t> TMbfWriter::Build() const {
    TByteWriter names;
    auto nameRecord = [&names](const std::string& name) {
        // Each name record is a length byte that counts itself, a zero byte, the name and a
        // closing zero, so the name "A" gives 4.
        names.U8(static_cast<uint8_t>(2 + name.size() + 1)).U8(0).Str(name).U8(0);
    };
    if (base_)
        nameRecord(base_->name);
    for (const Entry& e : entries_)
        nameRecord(e.name);

    TByteWriter out;
    out.Str("MBF0").U32(static_cast<uint32_t>(entries_.size()));
    // 32 plus the name table's size is where the records begin, right after the 32-byte header and
    // the names.
    out.U32(static_cast<uint32_t>(32 + names.size())).U32(base_ ? 1 : 0).U32(0).Zeros(12);
    out.Bytes(names.bytes());
    if (base_)
        out.Bytes(base_->record);
    for (const Entry& e : entries_)
        out.Bytes(e.record);
    out.PatchU32(16, totalSize_ ? *totalSize_ : static_cast<uint32_t>(out.size()));
    return std::move(out.bytes());
}
