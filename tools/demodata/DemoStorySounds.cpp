// The story's sound, generated: four music tracks (daily life, Kotone's
// theme, Mio's theme, the memories), the sound effects of the system
// archive's "SE" folder, and the heroines' voices, each voice a short
// phrase in the speaker's own register.
#include "tools/demodata/DemoStory.h"

#include "tools/demodata/DemoSounds.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/Pcm.h"
#include "tools/writers/WavWriter.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kRest = 99; // a pitch that is a pause

// A note: semitones from A4 (440 Hz), or kRest; its length.
struct TStep {
    int pitch;
    int ms;
};

// Notes that fade out over their last quarter, so that a phrase is not a row
// of clicks.
TPcmData Phrase(const std::vector<TStep>& steps, float amplitude) {
    TPcmData pcm = MakeSilence(0, kRate);
    for (const TStep& s : steps) {
        const int frames = s.ms * kRate / 1000;
        if (s.pitch == kRest) {
            pcm = Concat(pcm, MakeSilence(frames, kRate));
            continue;
        }
        TPcmData note = MakeTone(440.0 * std::pow(2.0, s.pitch / 12.0), s.ms, kRate, 1, amplitude);
        const int64_t n = note.Frames();
        for (int64_t i = n * 3 / 4; i < n; ++i)
            note.samples[static_cast<size_t>(i)] *= static_cast<float>(n - i) / (n - n * 3 / 4);
        pcm = Concat(pcm, note);
    }
    return pcm;
}

struct TStoryTrack {
    int32_t number;
    std::vector<TStep> steps;
};

// Numbers from 20 on: the tracks below 20 belong to the title and the music
// room.
const TStoryTrack kTracks[] = {
    {20,
     {{3, 240},
      {7, 240},
      {10, 240},
      {7, 240},
      {8, 240},
      {12, 480},
      {10, 240},
      {7, 240},
      {3, 240},
      {5, 240},
      {7, 720}}},
    {21, {{-2, 480}, {2, 480}, {5, 480}, {9, 960}, {7, 480}, {5, 480}, {2, 960}}},
    {22,
     {{7, 180},
      {11, 180},
      {14, 180},
      {11, 180},
      {12, 180},
      {16, 360},
      {14, 180},
      {12, 180},
      {11, 180},
      {7, 540}}},
    {23, {{0, 600}, {4, 600}, {7, 600}, {11, 1200}, {9, 600}, {7, 600}, {4, 1200}}},
};

struct TStoryWave {
    const char* entry; // in the system archive
    std::vector<TStep> steps;
};

const TStoryWave kWaves[] = {
    {"SE\\chime.wav", {{3, 400}, {-1, 400}, {1, 400}, {-6, 800}}}, // the school's chime
    {"SE\\door.wav", {{-30, 60}, {kRest, 60}, {-33, 90}}},
    {"SE\\kira.wav", {{24, 60}, {28, 60}, {31, 60}, {36, 160}}},
    {"SE\\don.wav", {{-36, 120}, {-40, 300}}}, // a firework's boom
};

struct TStoryVoice {
    const char* name; // as the scripts name it: {voice NAME}
    std::vector<TStep> steps;
};

// Kotone speaks low and calm, Mio high and quick.
const TStoryVoice kVoices[] = {
    {"kotone1", {{0, 140}, {3, 140}, {5, 280}}},
    {"kotone2", {{5, 140}, {3, 140}, {0, 140}, {-2, 280}}},
    {"kotone3", {{2, 200}, {5, 200}, {9, 400}}},
    {"kotone4", {{-2, 160}, {0, 160}, {2, 160}, {5, 320}}},
    {"kotone5", {{7, 200}, {5, 200}, {3, 200}, {0, 400}}},
    {"kotone6", {{0, 200}, {5, 200}, {9, 200}, {12, 500}}},
    {"mio1", {{12, 90}, {16, 90}, {19, 180}}},
    {"mio2", {{19, 90}, {16, 90}, {12, 90}, {14, 180}}},
    {"mio3", {{14, 120}, {17, 120}, {21, 240}}},
    {"mio4", {{12, 90}, {12, 90}, {16, 90}, {19, 240}}},
    {"mio5", {{21, 120}, {19, 120}, {16, 120}, {12, 300}}},
    {"mio6", {{12, 120}, {16, 120}, {19, 120}, {24, 400}}},
};

} // namespace

void AddDemoStoryMusic(TMzsWriter& music) {
    for (const TStoryTrack& t : kTracks)
        music.AddTrack(t.number, BuildOggVorbis(Phrase(t.steps, 0.25f)), 0);
}

void AddDemoStoryEffects(TArcWriter& systemArchive) {
    for (const TStoryWave& w : kWaves)
        systemArchive.Add(w.entry, BuildWav(Phrase(w.steps, 0.4f)));
}

void AddDemoStoryVoices(TVoicePack& voices) {
    for (const TStoryVoice& v : kVoices)
        voices.Add(v.name, BuildWav(Phrase(v.steps, 0.3f)));
}
