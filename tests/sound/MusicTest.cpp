// Music: numbered tracks of the MZS file, one at a time, looping, faded in
// and out, silenced by the switch and brought back by it.
#include "OfflineSound.h"

#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

class MusicTest : public OfflineSound {
protected:
    void SetUp() override {
        OfflineSound::SetUp();
        TMzsWriter mzs;
        mzs.AddTrack(1, ToneWav(440, 200));
        mzs.AddTrack(2, ToneOgg(1000, 200));
        // Track 3: 100 ms of 440 Hz, then 100 ms of 1000 Hz, repeating from
        // the second half.
        mzs.AddTrack(3, BuildWav(Concat(MakeTone(440, 100), MakeTone(1000, 100))),
                     static_cast<uint32_t>(Frames(100)));
        mzs.AddTrack(4, std::vector<uint8_t>(300, 0x11)); // no sound at all
        mzs.AddTrack(5, ToneWav(440, 100, 22050));        // another rate
        path_ = Put("Pomu.mzs", mzs.Build());
        MR_LoadMZS(path_.c_str());
    }
    std::string path_;
};

TEST_F(MusicTest, ATrackLoopsUntilAnotherReplacesIt) {
    MR_PlayMZS(1);
    auto s = Listen(1000);
    EXPECT_TRUE(Hears(s, 0, Frames(100), 440));
    EXPECT_TRUE(Hears(s, Frames(800), Frames(1000), 440)); // its fifth time round

    MR_PlayMZS(2);
    s = Listen(1000);
    EXPECT_LT(ToneLevel(s, 0, Frames(1000), 440), 0.001);
    EXPECT_TRUE(Hears(s, Frames(800), Frames(1000), 1000, 0.25)); // Ogg: a little lossy

    MR_StopMZS();
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
}

TEST_F(MusicTest, RepeatsStartAtTheLoopPoint) {
    MR_PlayMZS(3);
    auto s = Listen(600);
    EXPECT_TRUE(Hears(s, 0, Frames(95), 440));
    EXPECT_TRUE(Hears(s, Frames(105), Frames(195), 1000));
    EXPECT_TRUE(Hears(s, Frames(300), Frames(600), 1000));
    EXPECT_LT(ToneLevel(s, Frames(300), Frames(600), 440), 0.001);
}

TEST_F(MusicTest, TheSameTrackAskedForAgainGoesOn) {
    MR_PlayMZS(3);
    Listen(150); // into the 1000 Hz half
    MR_PlayMZS(3);
    EXPECT_LT(ToneLevel(Listen(50), 0, Frames(50), 440), 0.001);
}

TEST_F(MusicTest, FadeOutEndsInSilenceAndForgetsTheTrack) {
    MR_PlayMZS(1);
    Listen(100);
    MR_FadeMZS(100, 0, -5); // 5 steps every 50 ms: one second
    auto s = Listen(1200);
    double a = ToneLevel(s, 0, Frames(200), 440);
    double b = ToneLevel(s, Frames(400), Frames(600), 440);
    double c = ToneLevel(s, Frames(800), Frames(1000), 440);
    EXPECT_GT(a, b);
    EXPECT_GT(b, c);
    EXPECT_GT(c, 0.0);
    EXPECT_EQ(Rms(s, Frames(1001), Frames(1200)), 0.0);
    // Switching music off and on does not bring faded music back.
    MR_SetMZSEnabled(0);
    MR_SetMZSEnabled(1);
    EXPECT_EQ(Rms(Listen(200), 0, Frames(200)), 0.0);
}

TEST_F(MusicTest, FadeInRisesToFullVolume) {
    MR_FadeInMZS(1, 2); // 2 steps every 50 ms: 2.5 seconds
    auto s = Listen(3000);
    double a = ToneLevel(s, 0, Frames(200), 440);
    double b = ToneLevel(s, Frames(1000), Frames(1200), 440);
    double c = ToneLevel(s, Frames(2000), Frames(2200), 440);
    EXPECT_LT(a, 0.01);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NEAR(ToneLevel(s, Frames(2600), Frames(3000), 440), 0.5, 0.02);
}

TEST_F(MusicTest, DisabledMusicIsSilentAndItsTrackReturnsWhenEnabled) {
    MR_PlayMZS(1);
    Listen(100);
    MR_SetMZSEnabled(0);
    EXPECT_EQ(Rms(Listen(200), 0, Frames(200)), 0.0);
    // A track asked for while music is off is the one that comes back.
    MR_PlayMZS(2);
    EXPECT_EQ(Rms(Listen(200), 0, Frames(200)), 0.0);
    MR_SetMZSEnabled(1);
    auto s = Listen(200);
    EXPECT_TRUE(Hears(s, 0, Frames(200), 1000, 0.25));
    EXPECT_LT(ToneLevel(s, 0, Frames(200), 440), 0.001);
    // Enabling what is on already does not restart it.
    MR_PlayMZS(3);
    Listen(150);
    MR_SetMZSEnabled(1);
    EXPECT_LT(ToneLevel(Listen(50), 0, Frames(50), 440), 0.001);
    // Stopped music does not come back either.
    MR_StopMZS();
    MR_SetMZSEnabled(0);
    MR_SetMZSEnabled(1);
    EXPECT_EQ(Rms(Listen(200), 0, Frames(200)), 0.0);
}

TEST_F(MusicTest, MusicVolumeZeroIsSilentButTheTrackGoesOn) {
    MR_SetMZSVolume(0);
    MR_PlayMZS(3);
    EXPECT_EQ(Rms(Listen(150), 0, Frames(150)), 0.0);
    MR_SetMZSVolume(100);
    auto s = Listen(50);
    EXPECT_TRUE(Hears(s, 0, Frames(50), 1000));
    EXPECT_LT(ToneLevel(s, 0, Frames(50), 440), 0.001);
}

TEST_F(MusicTest, OtherRatesKeepTheirPitchAndLength) {
    MR_PlayMZS(5);
    auto s = Listen(400);
    EXPECT_TRUE(Hears(s, Frames(200), Frames(300), 440));
    EXPECT_LT(ToneLevel(s, Frames(200), Frames(300), 880), 0.01);
}

TEST_F(MusicTest, UnknownOrUndecodableTracksAreSilentAndStopThePrevious) {
    for (int track : {4, 99, 0, -1}) {
        SCOPED_TRACE(track);
        MR_PlayMZS(1);
        MR_PlayMZS(track);
        EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
        MR_FadeInMZS(1, 2);
        MR_FadeInMZS(track, 2);
        EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    }
}

TEST_F(MusicTest, WithoutAMusicFileNothingPlays) {
    for (const char* path : {"", "/nonexistent/Pomu.mzs"}) {
        MR_LoadMZS(path);
        MR_PlayMZS(1);
        EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    }
    MR_LoadMZS(nullptr);
    MR_PlayMZS(1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    // A file that is no MZS file is no music file either.
    MR_LoadMZS(Put("fake.mzs", ToneWav(440, 100)).c_str());
    MR_PlayMZS(1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
}

} // namespace
