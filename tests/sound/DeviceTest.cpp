// The shared library itself, reached through the game's sound table, on
// SDL's drivers: "disk" writes the mix to a file, which is then measured;
// "dummy" and a driver that does not exist leave the library silent but
// with voices that still end.
#include "SoundTestSupport.h"
#include "sound/SoundTable.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MzsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DiskDevice : public ::testing::Test {
protected:
    void SetUp() override { sound_.Init(nullptr); }
    void TearDown() override { sound_.Close(); }

    std::vector<int16_t> Mix() const { return capture_.Mix(); }
    bool Await(uintmax_t frames) const { return capture_.Await(frames); }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytesFile(dir_.file(name), bytes);
        return dir_.file(name);
    }

    const TSoundTable& sound_ = MoruneSoundTable();
    TTempDir dir_;
    TDiskCapture capture_{dir_.file("mix.raw")};
};

TEST_F(DiskDevice, AVoiceIsHeardWholeAndItsEndIsSeen) {
    std::vector<uint8_t> voice = ToneWav(440, 100);
    std::string path = Put("v.wav", voice);
    ASSERT_EQ(sound_.PlayVoice(path.c_str(), 0, static_cast<int32_t>(voice.size()), 100), 0);
    EXPECT_NE(sound_.IsVoicePlaying(), 0);
    ASSERT_TRUE(SpinUntil([&] { return sound_.IsVoicePlaying() == 0; }));
    sound_.Close();

    std::vector<int16_t> mix = Mix();
    // Every frame of the tone but its first (a sine starts at 0) sounds.
    EXPECT_GE(SoundingFrames(mix), Frames(100) - 10);
    EXPECT_LE(SoundingFrames(mix), Frames(100));
    size_t first = 0;
    while (first < mix.size() / 2 && mix[2 * first] == 0 && mix[2 * first + 1] == 0)
        ++first;
    EXPECT_GE(ToneLevel(mix, first, first + Frames(100), 440), 0.45);
}

TEST_F(DiskDevice, MusicAndEffectsAreHeardAndStop) {
    TMzsWriter mzs;
    mzs.AddTrack(1, ToneWav(440, 200));
    sound_.LoadMZS(Put("Pomu.mzs", mzs.Build()).c_str());
    TArcWriter arc;
    arc.Add("SE\\a.wav", ToneWav(1000, 200));
    std::vector<uint8_t> arcBytes = arc.Build();
    std::string arcPath = Put("Pomu.arc", arcBytes);
    std::vector<uint8_t> wave = ToneWav(1000, 200);
    auto at =
        std::search(arcBytes.begin(), arcBytes.end(), wave.begin(), wave.end()) - arcBytes.begin();

    sound_.PlayMZS(1);
    sound_.PlayWav(arcPath.c_str(), "a", static_cast<int32_t>(at),
                   static_cast<int32_t>(wave.size()), 100, -1);
    ASSERT_TRUE(Await(Frames(1000)));
    sound_.StopMZS();
    sound_.StopWavAll();
    ASSERT_TRUE(Await(Frames(500)));
    sound_.Close();

    std::vector<int16_t> mix = Mix();
    const size_t frames = mix.size() / 2;
    ASSERT_GT(frames, Frames(1500));
    // The wave started after the music, at a moment the device's pace
    // decides; from then on, stretches where both sound at full volume.
    int both = 0;
    for (size_t at = 0; at + Frames(100) <= frames; at += Frames(50))
        if (ToneLevel(mix, at, at + Frames(100), 440) >= 0.45 &&
            ToneLevel(mix, at, at + Frames(100), 1000) >= 0.45)
            ++both;
    EXPECT_GE(both, 10);
    EXPECT_EQ(Rms(mix, frames - Frames(200), frames), 0.0);
}

class NoDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(NoDevice, RunsSilentlyAndVoicesStillEnd) {
    setenv("SDL_AUDIODRIVER", GetParam(), 1);
    TTempDir dir;
    std::string path = dir.file("v.wav");
    std::vector<uint8_t> voice = ToneWav(440, 100);
    WriteBytesFile(path, voice);
    const TSoundTable& sound = MoruneSoundTable();
    sound.Init(nullptr);
    sound.SetMZSVolume(80);
    sound.SetWavVolume(80);
    sound.SetVoiceVolume(80);
    sound.SetMZSEnabled(1);
    sound.SetVoiceEnabled(1);
    sound.SetWavEnabled(1);
    EXPECT_EQ(sound.GetWavEnabled(), 1);
    EXPECT_EQ(sound.GetVoiceEnabled(), 1);
    ASSERT_EQ(sound.PlayVoice(path.c_str(), 0, static_cast<int32_t>(voice.size()), 100), 0);
    EXPECT_NE(sound.IsVoicePlaying(), 0);
    EXPECT_TRUE(SpinUntil([&] { return sound.IsVoicePlaying() == 0; }));
    sound.Close();
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoDevice, ::testing::Values("dummy", "no-such-driver"));

} // namespace
