/*
 * Lays out an MZS1 file: an 8-byte header with the track count, one 16-byte entry per track in the
 * order added, then the streams back to back. Offsets are running sums from the end of the table,
 * unless OverrideRange has replaced an entry's offset and size. The stream bytes are written
 * either way.
 */
#include "tools/writers/MzsWriter.h"

#include "platform/ByteIO.h"
#include "tools/writers/ArcWriter.h"

namespace {
constexpr size_t kHeaderSize = 8;
constexpr size_t kEntrySize = 16;
} // namespace

void TMzsWriter::AddTrack(int32_t number, std::vector<uint8_t> stream, uint32_t loopStart) {
    tracks_.push_back({number, std::move(stream), loopStart});
}

void TMzsWriter::OverrideRange(size_t index, uint32_t offset, uint32_t size) {
    // An index past the last track is ignored.
    if (index >= tracks_.size())
        return;
    tracks_[index].overridden = true;
    tracks_[index].offset = offset;
    tracks_[index].size = size;
}

std::vector<uint8_t> TMzsWriter::Build() const {
    TByteWriter w;
    w.Str("MZS1").U32(static_cast<uint32_t>(tracks_.size()));
    // For example, with two tracks the first stream starts at 8 + 2 * 16 = 40.
    size_t at = kHeaderSize + kEntrySize * tracks_.size();
    for (const Track& t : tracks_) {
        w.U32(static_cast<uint32_t>(t.number));
        w.U32(t.overridden ? t.offset : static_cast<uint32_t>(at));
        w.U32(t.overridden ? t.size : static_cast<uint32_t>(t.stream.size()));
        w.U32(t.loopStart);
        // The position advances by the real stream size even for an overridden entry, so later
        // tracks keep correct offsets.
        at += t.stream.size();
    }
    for (const Track& t : tracks_)
        w.Bytes(t.stream);
    return w.bytes();
}

bool TMzsWriter::Write(const std::string& nativePath) const {
    return WriteBytesFile(nativePath, Build());
}
