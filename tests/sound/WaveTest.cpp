// Sound effects: waves read from a range of a file, overlapping, named for
// their fades, repeated by the loop byte, silenced by the switch.
#include "OfflineSound.h"

#include "tools/writers/WavWriter.h"

#include <algorithm>

namespace {

using WaveTest = OfflineSound;

// Only 440 Hz is heard, so the range reads nothing of other.wav beyond it, and nothing sounds
// after 101 ms.
TEST_F(WaveTest, PlaysOnceFromItsRangeOfTheArchiveAndStops) {
    // The wave lies inside a larger file, as in the system archive.
    TArcWriter arc;
    arc.Add("SE\\beep.wav", ToneWav(440, 100));
    arc.Add("SE\\other.wav", ToneWav(1000, 100));
    std::vector<uint8_t> bytes = arc.Build();
    std::string path = Put("Pomu.arc", bytes);
    std::vector<uint8_t> wave = ToneWav(440, 100);
    // The offset of the wave's bytes inside the archive. When std::search finds nothing it returns
    // end, which makes `at` equal to the size, and the assertion rejects that.
    auto at = std::search(bytes.begin(), bytes.end(), wave.begin(), wave.end()) - bytes.begin();
    ASSERT_LT(static_cast<size_t>(at), bytes.size());

    MR_PlayWav(path.c_str(), "beep", static_cast<int32_t>(at), static_cast<int32_t>(wave.size()),
               100, 1);
    auto s = Listen(300);
    EXPECT_TRUE(Hears(s, 0, Frames(95), 440));
    EXPECT_LT(ToneLevel(s, 0, Frames(95), 1000), 0.01);
    EXPECT_EQ(Rms(s, Frames(101), Frames(300)), 0.0);
}

TEST_F(WaveTest, LoopByteSetsHowOftenItPlays) {
    struct Case {
        int loop;
        int soundsMs; // -1: still sounding at the end
    };
    // Loop values 1 and 0 both play the 100 ms wave once, 3 plays it for 300 ms, and -1 repeats it
    // until stopped.
    const Case cases[] = {{1, 100}, {0, 100}, {3, 300}, {-1, -1}};
    std::string path = Put("beep.wav", ToneWav(440, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        // Makes each case start with nothing playing.
        MR_StopWavAll();
        PlayWaveFile(path, "beep", 100, c.loop);
        auto s = Listen(1000);
        if (c.soundsMs < 0) {
            EXPECT_TRUE(Hears(s, Frames(900), Frames(1000), 440));
        } else {
            // Expects the tone in the last 90 ms before the expected end, and silence from 1 ms
            // after it.
            EXPECT_TRUE(Hears(s, Frames(c.soundsMs - 95), Frames(c.soundsMs - 5), 440));
            EXPECT_EQ(Rms(s, Frames(c.soundsMs + 1), Frames(1000)), 0.0);
        }
    }
}

TEST_F(WaveTest, OverlappingWavesFadeByNameAndTheFadeEndsInSilence) {
    std::string low = Put("low.wav", ToneWav(440, 200));
    std::string high = Put("high.wav", ToneWav(1000, 200));
    PlayWaveFile(low, "Rain", 100, -1);
    PlayWaveFile(high, "Bird", 100, -1);
    auto before = Listen(100);
    EXPECT_TRUE(Hears(before, 0, Frames(100), 440));
    EXPECT_TRUE(Hears(before, 0, Frames(100), 1000));

    // Names compare without regard to case; -30 every 50 ms: gone in 167 ms.
    MR_FadeOutWav("RAIN", 100, 0, -30);
    auto fade = Listen(400);
    double early = ToneLevel(fade, 0, Frames(40), 440);
    // Both windows lie inside the 167 ms fade: the later one is quieter but not yet silent.
    double late = ToneLevel(fade, Frames(100), Frames(140), 440);
    EXPECT_GT(early, late);
    EXPECT_GT(late, 0.0);
    // From 200 ms on the rain is gone, while the bird, untouched by the fade, plays on.
    EXPECT_LT(ToneLevel(fade, Frames(200), Frames(400), 440), 0.001);
    EXPECT_TRUE(Hears(fade, Frames(200), Frames(400), 1000));

    MR_StopWavAll();
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
}

TEST_F(WaveTest, AWaveWithoutANameCannotBeFaded) {
    std::string path = Put("beep.wav", ToneWav(440, 200));
    // A nameless wave can still be started. Fades with an empty or null name reach nothing, so it
    // still sounds 200 ms later.
    PlayWaveFile(path, nullptr, 100, -1);
    MR_FadeOutWav("", 100, 0, -100);
    MR_FadeOutWav(nullptr, 100, 0, -100);
    EXPECT_TRUE(Hears(Listen(300), Frames(200), Frames(300), 440));
}

TEST_F(WaveTest, DisabledEffectsAreSilentAndStartNothing) {
    std::string path = Put("beep.wav", ToneWav(440, 200));
    EXPECT_EQ(MR_GetWavEnabled(), 1);
    PlayWaveFile(path, "beep", 100, -1);
    MR_SetWavEnabled(0);
    EXPECT_EQ(MR_GetWavEnabled(), 0);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    // Started while effects are off, this wave never sounds, not even after they are on again.
    PlayWaveFile(path, "beep", 100, -1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    // Effects on again: nothing comes back by itself, new waves play.
    MR_SetWavEnabled(1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    PlayWaveFile(path, "beep", 100, 1);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 440));
}

TEST_F(WaveTest, VolumesFollowTheCurveAndZeroIsSilent) {
    std::string path = Put("beep.wav", ToneWav(440, 1000));
    PlayWaveFile(path, "beep", 100, -1);
    double full = ToneLevel(Listen(100), 0, Frames(100), 440);
    // Volume 50 gives 0.25 of full amplitude, a squared curve.
    MR_SetWavVolume(50);
    double half = ToneLevel(Listen(100), 0, Frames(100), 440);
    MR_SetWavVolume(0);
    auto silent = Listen(100);
    // Set back to 100 before the own-volume check, so that only the wave's own 50 applies.
    MR_SetWavVolume(100);
    MR_StopWavAll();
    PlayWaveFile(path, "beep", 50, -1); // the wave's own volume, same curve
    double own = ToneLevel(Listen(100), 0, Frames(100), 440);

    EXPECT_NEAR(full, 0.5, 0.02);
    EXPECT_NEAR(half / full, 0.25, 0.02);
    EXPECT_EQ(Rms(silent, 0, Frames(100)), 0.0);
    EXPECT_NEAR(own / full, 0.25, 0.02);
}

TEST_F(WaveTest, WhatCannotBePlayedIsSilentAndHarmless) {
    std::string good = Put("beep.wav", ToneWav(440, 100));
    std::string junk = Put("junk.bin", std::vector<uint8_t>(500, 0x5A));
    const int32_t size = static_cast<int32_t>(ReadWholeFile(good).size());
    // Each call is bad in one way: a missing file, size 0 or -1, an offset before the file, a
    // range running 1 byte past the end, a header cut at 20 bytes, data in no known format, and a
    // null path and name. None of them sounds.
    MR_PlayWav(dir_.file("missing.arc").c_str(), "a", 0, 100, 100, 1);
    MR_PlayWav(good.c_str(), "a", 0, 0, 100, 1);
    MR_PlayWav(good.c_str(), "a", 0, -1, 100, 1);
    MR_PlayWav(good.c_str(), "a", -4, size, 100, 1);
    MR_PlayWav(good.c_str(), "a", 1, size, 100, 1);
    MR_PlayWav(good.c_str(), "a", 0, 20, 100, 1); // a header cut short
    MR_PlayWav(junk.c_str(), "a", 0, 500, 100, 1);
    MR_PlayWav(nullptr, nullptr, 0, 10, 100, 1);
    EXPECT_EQ(Rms(Listen(200), 0, Frames(200)), 0.0);
}

// Forty quiet endless waves are playing when the loud one starts, and the loud one must still be
// heard.
TEST_F(WaveTest, ManyWavesAtOnceKeepTheNewest) {
    std::string low = Put("low.wav", ToneWav(440, 500));
    std::string high = Put("high.wav", ToneWav(1000, 500));
    for (int i = 0; i < 40; ++i)
        PlayWaveFile(low, "low", 3, -1);
    PlayWaveFile(high, "high", 100, -1);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 1000));
}

} // namespace
