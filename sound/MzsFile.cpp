#include "sound/MzsFile.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstring>

const TMzsTrack* TMzsFile::Find(int32_t number) const {
    for (const TMzsTrack& t : tracks_)
        if (t.number == number)
            return &t;
    return nullptr;
}

std::vector<TMzsTrack> TMzsFile::ParseTable(TByteView head, uint64_t fileSize) {
    std::vector<TMzsTrack> tracks;
    uint8_t magic[4];
    uint32_t count = 0;
    if (!head.Bytes(0, magic, 4) || std::memcmp(magic, "MZS1", 4) != 0 || !head.U32(4, count))
        return tracks;
    count = std::min(count, kMaxTracks);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kHeaderSize + kEntrySize * i;
        TMzsTrack t{};
        if (!head.I32(at, t.number) || !head.U32(at + 4, t.offset) || !head.U32(at + 8, t.size) ||
            !head.U32(at + 12, t.loopStart))
            break;
        if (t.number <= 0 || t.size == 0 || t.offset > fileSize || t.size > fileSize - t.offset)
            continue;
        bool taken = std::any_of(tracks.begin(), tracks.end(),
                                 [&](const TMzsTrack& o) { return o.number == t.number; });
        if (!taken)
            tracks.push_back(t);
    }
    return tracks;
}

void TMzsFile::Clear() {
    path_.clear();
    tracks_.clear();
}

bool TMzsFile::Load(std::string_view sjisPath) {
    Clear();
    if (sjisPath.empty())
        return false;
    TFileHandle f(FileOpen(sjisPath, fmOpenRead | fmShareDenyNone));
    if (!f.valid())
        return false;
    const int64_t length = FileSize(f.get());
    if (length < static_cast<int64_t>(kHeaderSize))
        return false;
    uint8_t header[kHeaderSize];
    if (FileRead(f.get(), header, kHeaderSize) != static_cast<int>(kHeaderSize))
        return false;
    if (std::memcmp(header, "MZS1", 4) != 0)
        return false;
    uint32_t count = LoadLE32(header + 4);
    const uint64_t room = (static_cast<uint64_t>(length) - kHeaderSize) / kEntrySize;
    count = static_cast<uint32_t>(std::min<uint64_t>({count, room, kMaxTracks}));
    std::vector<uint8_t> head(kHeaderSize + kEntrySize * count);
    std::memcpy(head.data(), header, kHeaderSize);
    const int tableBytes = static_cast<int>(kEntrySize * count);
    if (FileRead(f.get(), head.data() + kHeaderSize, tableBytes) != tableBytes)
        return false;
    StoreLE32(head.data() + 4, count);
    tracks_ = ParseTable(TByteView(head), static_cast<uint64_t>(length));
    path_.assign(sjisPath);
    return true;
}
