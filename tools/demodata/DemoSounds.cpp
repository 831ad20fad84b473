/*
 * Builds the demo's sound from generated tones: each note list becomes one PCM melody, encoded as
 * Ogg Vorbis for a numbered music track or as WAV for a voice. TVoicePack places the voice files
 * end to end after a zeroed lead and records each name's offset and size. Expand then rewrites
 * script references with those numbers, so the pack must be filled before scripts are expanded.
 */
#include "tools/demodata/DemoSounds.h"

#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/Pcm.h"
#include "tools/writers/WavWriter.h"

#include <cmath>

namespace {

constexpr int kRate = 22050;

// A note: its pitch in semitones from A4 (440 Hz) and its length.
struct TNote {
    int semitones;
    int ms;
};

TPcmData Melody(const std::vector<TNote>& notes) {
    TPcmData pcm = MakeSilence(0, kRate);
    // Each pitch is 440 · 2^(semitones/12), so 12 gives 880 Hz and 0 gives 440 Hz; an empty list
    // leaves zero-length silence.
    for (const TNote& n : notes)
        pcm =
            Concat(pcm, MakeTone(440.0 * std::pow(2.0, n.semitones / 12.0), n.ms, kRate, 1, 0.3f));
    return pcm;
}

struct TDemoTrack {
    int32_t number;
    std::vector<TNote> notes;
};

// Track 1 plays under the title menu.
const TDemoTrack kTracks[] = {
    {1, {{0, 300}, {4, 300}, {7, 300}, {12, 600}, {7, 300}, {4, 300}, {0, 600}}},
};

struct TDemoVoice {
    const char* name; // as the scripts name it: {voice NAME}
    std::vector<TNote> notes;
};

const TDemoVoice kVoices[] = {
    {"welcome", {{5, 120}, {9, 120}, {12, 240}}},
};

// No voice starts at offset 0: a voice record whose offset is 0 holds no voice.
constexpr size_t kPackLead = 16;

} // namespace

void AddDemoMusic(TMzsWriter& music) {
    for (const TDemoTrack& t : kTracks)
        music.AddTrack(t.number, BuildOggVorbis(Melody(t.notes)), 0);
}

// The zeroed lead makes the first voice start at offset 16.
TVoicePack::TVoicePack() : bytes_(kPackLead, 0) {}

void TVoicePack::Add(const std::string& name, const std::vector<uint8_t>& sound) {
    // A repeated name points its entry at the new bytes; the old sound stays in the pack.
    voices_[name] = {static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(sound.size())};
    bytes_.insert(bytes_.end(), sound.begin(), sound.end());
}

std::optional<TVoicePack::TRange> TVoicePack::Find(const std::string& name) const {
    auto it = voices_.find(name);
    if (it == voices_.end())
        return std::nullopt;
    return it->second;
}

bool TVoicePack::Expand(std::string_view source, std::string& out, std::string& error) const {
    static constexpr std::string_view kOpen = "{voice ";
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t open = source.find(kOpen, pos);
        if (open == std::string_view::npos)
            break;
        // The name runs from after "{voice " to the first '}' that follows.
        size_t close = source.find('}', open);
        if (close == std::string_view::npos) {
            error = "a voice reference without its '}'";
            return false;
        }
        std::string name(source.substr(open + kOpen.size(), close - open - kOpen.size()));
        std::optional<TRange> range = Find(name);
        if (!range) {
            error = "no voice named \"" + name + "\"";
            return false;
        }
        out.append(source.substr(pos, open - pos));
        // A 1000-byte voice at offset 16 becomes "d:1000 d:16".
        out += "d:" + std::to_string(range->Size) + " d:" + std::to_string(range->Offset);
        pos = close + 1;
    }
    // Copies whatever follows the last reference, or the whole source if there was none.
    out.append(source.substr(pos));
    return true;
}

TVoicePack BuildDemoVoices() {
    TVoicePack pack;
    for (const TDemoVoice& v : kVoices)
        pack.Add(v.name, BuildWav(Melody(v.notes)));
    return pack;
}
