// Writes the music file "MZS" (the format is described in sound/MZS.md): a
// table of numbered tracks, each a RIFF WAVE or Ogg Vorbis stream with the
// sample frame it loops back to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMzsWriter {
public:
    // Tracks are stored in the order added; the writer does not look inside
    // `stream`, so tests can store damaged ones.
    void AddTrack(int32_t number, std::vector<uint8_t> stream, uint32_t loopStart = 0);
    // Bends the table: the entry of the track at `index` gets this offset and
    // size instead of the real ones (for tests of damaged files).
    void OverrideRange(size_t index, uint32_t offset, uint32_t size);

    std::vector<uint8_t> Build() const;
    bool Write(const std::string& nativePath) const;

private:
    struct Track {
        int32_t number;
        std::vector<uint8_t> stream;
        uint32_t loopStart;
        bool overridden = false;
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    std::vector<Track> tracks_;
};
