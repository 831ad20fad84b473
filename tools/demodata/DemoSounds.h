// The demo's sound, generated: the music file's tracks and the voices of the
// voice pack.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMzsWriter;

void AddDemoMusic(TMzsWriter& music);

// The voice pack has no format of its own: it is the voices' sound files one
// after the other, and the scripts' voice records give each one's offset and
// size.
class TVoicePack {
public:
    struct TRange {
        uint32_t Offset = 0;
        uint32_t Size = 0;
    };

    TVoicePack();
    void Add(const std::string& name, const std::vector<uint8_t>& sound);
    std::optional<TRange> Find(const std::string& name) const;
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // The script source with every "{voice NAME}" replaced by the voice's
    // size and offset as a voice record holds them ("d:SIZE d:OFFSET").
    // False, with the name, when a voice is unknown or a reference is not
    // closed.
    bool Expand(std::string_view source, std::string& out, std::string& error) const;

private:
    std::vector<uint8_t> bytes_;
    std::map<std::string, TRange> voices_;
};

TVoicePack BuildDemoVoices();
