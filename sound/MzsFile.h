// The track table of the music file "MZS" (see MZS.md). Only the table is
// held; a track's stream is read from the file when it is played.
#pragma once

#include "platform/ByteIO.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TMzsTrack {
    int32_t number;
    uint32_t offset;
    uint32_t size;
    uint32_t loopStart; // sample frame the track repeats from
};

class TMzsFile {
public:
    // Reads the table; false (and no tracks) when the file is missing or is
    // no MZS file.
    bool Load(std::string_view sjisPath);
    void Clear();

    const TMzsTrack* Find(int32_t number) const;
    const std::string& Path() const { return path_; }
    const std::vector<TMzsTrack>& Tracks() const { return tracks_; }

    // The usable entries of a table read from the file's first bytes
    // (`head`, holding at least the header and as much of the table as the
    // file has) for a file of `fileSize` bytes: entries whose stream lies
    // outside the file, is empty, or whose number is not above 0 or was taken
    // by an earlier entry are left out (with a log line naming `file`).
    static std::vector<TMzsTrack> ParseTable(TByteView head, uint64_t fileSize,
                                             std::string_view file = {});

    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kEntrySize = 16;
    static constexpr uint32_t kMaxTracks = 65536;

private:
    std::string path_;
    std::vector<TMzsTrack> tracks_;
};
