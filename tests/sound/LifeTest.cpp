// The library's life: calls before MR_Init and after MR_Close do nothing,
// and without a sound device the time still passes on the clock, so voices
// end as they would have been heard.
#include "OfflineSound.h"

namespace {

TEST(SoundLife, CallsOutsideInitAndCloseDoNothing) {
    TTempDir dir;
    std::string path = dir.file("v.wav");
    WriteBytesFile(path, ToneWav(440, 100));
    for (int round = 0; round < 2; ++round) {
        MR_LoadMZS(path.c_str());
        MR_PlayMZS(1);
        MR_FadeInMZS(1, 2);
        MR_FadeMZS(100, 0, -5);
        MR_StopMZS();
        MR_SetMZSEnabled(1);
        MR_SetMZSVolume(50);
        MR_PlayWav(path.c_str(), "v", 0, 100, 100, 1);
        MR_FadeOutWav("v", 100, 0, -5);
        MR_StopWavAll();
        MR_SetWavEnabled(1);
        MR_SetWavVolume(50);
        EXPECT_EQ(MR_GetWavEnabled(), 0);
        EXPECT_NE(MR_PlayVoice(path.c_str(), 0, 100, 100), 0);
        EXPECT_EQ(MR_IsVoicePlaying(), 0);
        MR_StopVoice();
        MR_SetVoiceEnabled(1);
        MR_SetVoiceVolume(50);
        EXPECT_EQ(MR_GetVoiceEnabled(), 0);
        MR_Close();
        // Second round: after a start and a close.
        MoruneStart(std::make_unique<TOfflineOutput>());
        MR_Close();
    }
}

TEST(SoundLife, WithoutADeviceTheClockEndsVoices) {
    TFakeClock clock;
    TTempDir dir;
    std::string voice = dir.file("v.wav");
    WriteBytesFile(voice, ToneWav(440, 200));

    MoruneStart(std::make_unique<TSilentOutput>(clock));
    const auto size = static_cast<int32_t>(ReadWholeFile(voice).size());
    ASSERT_EQ(MR_PlayVoice(voice.c_str(), 0, size, 100), 0);
    EXPECT_NE(MR_IsVoicePlaying(), 0);
    clock.now += 150;
    EXPECT_NE(MR_IsVoicePlaying(), 0);
    clock.now += 60;
    EXPECT_EQ(MR_IsVoicePlaying(), 0);

    // A long pause (the window was dragged, say) is caught up with.
    ASSERT_EQ(MR_PlayVoice(voice.c_str(), 0, size, 100), 0);
    clock.now += 3600 * 1000;
    EXPECT_EQ(MR_IsVoicePlaying(), 0);

    MR_Close();
}

} // namespace
