// The player on the real sound library, on SDL's disk driver: a voice record
// is heard in the captured mix, and the message wait that waits for the
// voice ends when the voice has played out.
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "sound/SoundTable.h"
#include "sound/SoundTestSupport.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/ScnAssembler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class PlayerOnDiskDevice : public ::testing::Test {
protected:
    void SetUp() override {
        sound.Init(nullptr);
        sound.SetVoiceVolume(100);
        sound.SetVoiceEnabled(1);
        box.CreateScreen(800, 600);
        player.SetDIBBox(&box);
    }
    void TearDown() override { sound.Close(); }

    TTempDir dir;
    // About twice as fast as heard: the voice lasts long enough for the
    // player to see it play however busy the machine is.
    TDiskCapture capture{dir.file("mix.raw"), 10};
    const TSoundTable& sound = MoruneSoundTable();
    TFakeMessages messages;
    TFakeClock clock;
    TPlayServices services{clock, messages, &sound};
    TDIBBox box;
    TScnPlay player{services};
};

TEST_F(PlayerOnDiskDevice, AVoiceIsHeardAndTheWaitForItEndsWithIt) {
    constexpr int kVoiceMs = 1000;
    const std::vector<uint8_t> voice = ToneWav(440, kVoiceMs);
    std::vector<uint8_t> pack(64 + voice.size(), 0);
    std::copy(voice.begin(), voice.end(), pack.begin() + 64);
    ASSERT_TRUE(WriteBytesFile(dir.file("Pomu.VPK"), pack));
    player.SetVoicePack(dir.file("Pomu.VPK"));

    // The voice, then a wait without a mark that auto mode ends once no
    // voice plays.
    TScnAssembler assembler;
    std::string error;
    ASSERT_TRUE(assembler.Assemble(
        "scenario start\n# z:8 b:1 b:0 b:0 b:0 d:" + std::to_string(voice.size()) + " d:64\nC 0\n",
        &error))
        << error;
    ASSERT_TRUE(assembler.WriteArchive(dir.file("Pomu.scb"), &error)) << error;
    player.ScenarioArchive = std::make_unique<TArcLoad>(messages);
    ASSERT_TRUE(player.ScenarioArchive->OpenArchive(dir.file("Pomu.scb")));
    player.StartScenario("start");
    player.AutoMode = 1;

    player.Update(true);
    ASSERT_EQ(player.State, TScnPlay::kStateMessageWait);
    ASSERT_EQ(player.Sound.VoicePlaying, 1) << "the library took the voice";

    int heldFrames = 0;
    ASSERT_TRUE(SpinUntil([&] {
        player.Update(true);
        if (player.State != TScnPlay::kStateMessageWait)
            return true;
        ++heldFrames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }));
    EXPECT_EQ(player.State, TScnPlay::kStateFrameWait);
    EXPECT_EQ(sound.IsVoicePlaying(), 0) << "the wait ended only once the voice had";
    EXPECT_GT(heldFrames, 0) << "the voice held the wait";
    // Let the device write out what it mixed before the wait ended.
    ASSERT_TRUE(capture.Await(Frames(100)));
    sound.Close();

    std::vector<int16_t> mix = capture.Mix();
    // Every frame of the tone sounds but the few where the sine crosses 0.
    EXPECT_GE(SoundingFrames(mix), Frames(kVoiceMs) * 99 / 100);
    EXPECT_LE(SoundingFrames(mix), Frames(kVoiceMs));
    size_t first = 0;
    while (first < mix.size() / 2 && mix[2 * first] == 0 && mix[2 * first + 1] == 0)
        ++first;
    EXPECT_GE(ToneLevel(mix, first, first + Frames(kVoiceMs), 440), 0.45);
}

} // namespace
