/*
 * Reads and checks the music file's track table. Load reads the 8-byte header and caps the entry
 * count by the whole entries left in the file and by kMaxTracks. It then reads that many 16-byte
 * entries, writes the capped count back into its copy of the header and hands the buffer to
 * ParseTable, which filters the entries. Find looks tracks up by number in the kept list.
 */
#include "sound/MzsFile.h"

#include "platform/Log.h"
#include "platform/ReadStream.h"

#include <algorithm>
#include <cstring>

const TMzsTrack* TMzsFile::Find(int32_t number) const {
    for (const TMzsTrack& t : tracks_)
        if (t.number == number)
            return &t;
    return nullptr;
}

std::vector<TMzsTrack> TMzsFile::ParseTable(TByteView head, uint64_t fileSize,
                                            std::string_view file) {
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
        auto leaveOut = [&](const char* why) {
            if (LogEnabled(TLogCategory::Sound))
                LogRefusal(TLogCategory::Sound, file, "table entry " + std::to_string(i), why);
        };
        if (t.number <= 0) {
            leaveOut("a track number below 1");
            continue;
        }
        // Checking size against fileSize - offset, after offset <= fileSize, never adds offset and
        // size and so cannot overflow; offset 90 with size 20 in a 100-byte file gives 20 > 10,
        // and the entry is left out.
        if (t.size == 0 || t.offset > fileSize || t.size > fileSize - t.offset) {
            leaveOut("the track's stream is empty or lies outside the file");
            continue;
        }
        // A linear scan finds duplicates, so the first entry with a number wins and later ones are
        // logged and skipped.
        bool taken = std::any_of(tracks.begin(), tracks.end(),
                                 [&](const TMzsTrack& o) { return o.number == t.number; });
        if (taken)
            leaveOut("the track number was taken by an earlier entry");
        else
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
    auto refuse = [&](const char* why) {
        LogRefusal(TLogCategory::Sound, sjisPath, {}, why);
        return false;
    };
    std::optional<TReadStream> in = TReadStream::OpenFile(sjisPath);
    if (!in)
        return refuse("the music file cannot be opened");
    uint8_t header[kHeaderSize];
    if (!in->ReadExactly(header, kHeaderSize) || std::memcmp(header, "MZS1", 4) != 0)
        return refuse("no \"MZS1\" music file");
    // The remaining bytes divided by the entry size give how many whole entries fit; 40 bytes left
    // gives 2, so a larger declared count is cut to 2 and the read cannot come up short.
    const uint64_t room = static_cast<uint64_t>(in->Remaining()) / kEntrySize;
    const auto count =
        static_cast<uint32_t>(std::min<uint64_t>({LoadLE32(header + 4), room, kMaxTracks}));
    std::vector<uint8_t> head(kHeaderSize + kEntrySize * count);
    std::memcpy(head.data(), header, kHeaderSize);
    if (!in->ReadExactly(head.data() + kHeaderSize, kEntrySize * count))
        return refuse("the track table cannot be read");
    StoreLE32(head.data() + 4, count);
    tracks_ = ParseTable(TByteView(head), static_cast<uint64_t>(in->Size()), sjisPath);
    path_.assign(sjisPath);
    return true;
}
