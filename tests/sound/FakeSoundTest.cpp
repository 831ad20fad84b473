// The fake sound table others test the player and the shell with: it has
// to record what the real table would have been asked.
#include "tools/writers/FakeSound.h"

#include <gtest/gtest.h>

namespace {

// The fake answers each query from a public field and appends every call, queries included, to
// `calls` as a name with its arguments, in the order made; the null name given to PlayWav is
// expected to be written as "(null)".
TEST(FakeSound, RecordsCallsAndAnswersFromItsValues) {
    TFakeSound fake;
    const TSoundTable& s = fake.Table();
    s.Init(nullptr);
    s.PlayWav("Pomu.arc", nullptr, 10, 20, 60, 1);
    s.SetWavEnabled(0);
    // The 0 expected here is the value SetWavEnabled(0) left, so a getter that ignored the setter
    // would fail.
    EXPECT_EQ(s.GetWavEnabled(), 0);
    // The answer fields are set before the call that reads them: PlayVoice is expected to hand
    // back this 2, and IsVoicePlaying the 1 set below.
    fake.playVoiceResult = 2;
    EXPECT_EQ(s.PlayVoice("v.pak", 1, 2, 100), 2);
    fake.voicePlaying = 1;
    EXPECT_EQ(s.IsVoicePlaying(), 1);
    s.FadeMZS(100, 0, -5);
    const std::vector<std::string> expected = {"Init()",
                                               "PlayWav(Pomu.arc,(null),10,20,60,1)",
                                               "SetWavEnabled(0)",
                                               "GetWavEnabled()",
                                               "PlayVoice(v.pak,1,2,100)",
                                               "IsVoicePlaying()",
                                               "FadeMZS(100,0,-5)"};
    EXPECT_EQ(fake.calls, expected);
}

TEST(FakeSound, TheRealTableBindsEachSlotToItsFunction) {
    // Many slots share a type, so a slip in the table's order would compile.
    const TSoundTable& t = MoruneSoundTable();
    // Comparing each slot with the address of the MR_ function of the same name turns a swapped
    // pair, which the compiler would accept, into a failure here.
    EXPECT_EQ(t.Init, &MR_Init);
    EXPECT_EQ(t.LoadMZS, &MR_LoadMZS);
    EXPECT_EQ(t.Close, &MR_Close);
    EXPECT_EQ(t.PlayMZS, &MR_PlayMZS);
    EXPECT_EQ(t.FadeInMZS, &MR_FadeInMZS);
    EXPECT_EQ(t.FadeMZS, &MR_FadeMZS);
    EXPECT_EQ(t.StopMZS, &MR_StopMZS);
    EXPECT_EQ(t.SetMZSEnabled, &MR_SetMZSEnabled);
    EXPECT_EQ(t.SetMZSVolume, &MR_SetMZSVolume);
    EXPECT_EQ(t.PlayWav, &MR_PlayWav);
    EXPECT_EQ(t.FadeOutWav, &MR_FadeOutWav);
    EXPECT_EQ(t.StopWavAll, &MR_StopWavAll);
    EXPECT_EQ(t.GetWavEnabled, &MR_GetWavEnabled);
    EXPECT_EQ(t.SetWavEnabled, &MR_SetWavEnabled);
    EXPECT_EQ(t.SetWavVolume, &MR_SetWavVolume);
    EXPECT_EQ(t.PlayVoice, &MR_PlayVoice);
    EXPECT_EQ(t.IsVoicePlaying, &MR_IsVoicePlaying);
    EXPECT_EQ(t.StopVoice, &MR_StopVoice);
    EXPECT_EQ(t.GetVoiceEnabled, &MR_GetVoiceEnabled);
    EXPECT_EQ(t.SetVoiceEnabled, &MR_SetVoiceEnabled);
    EXPECT_EQ(t.SetVoiceVolume, &MR_SetVoiceVolume);
}

} // namespace
