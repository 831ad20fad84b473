// Voices: one at a time from a range of the voice pack or a loose file, seen
// to play and to end, with every way a voice can fail to start.
#include "OfflineSound.h"

#include "platform/Log.h"
#include "platform/ShiftJis.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/WavWriter.h"

#include <filesystem>

namespace {

using VoiceTest = OfflineSound;

// The 200 ms voice still plays after 150 ms and has ended by 250 ms. The silence check starts at
// 205 ms (150 + 55), which is 5 ms past its end.
TEST_F(VoiceTest, PlayingAtOnceAndEndedOnceHeard) {
    std::string path = Put("v.ogg", ToneOgg(440, 200));
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
    ASSERT_EQ(PlayVoiceFile(path), 0);
    EXPECT_NE(MR_IsVoicePlaying(), 0); // before any sound has been mixed
    auto s = Listen(150);
    EXPECT_TRUE(Hears(s, 0, Frames(150), 440, 0.25));
    EXPECT_NE(MR_IsVoicePlaying(), 0);
    s = Listen(100);
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
    EXPECT_EQ(Rms(s, Frames(55), Frames(100)), 0.0);
}

TEST_F(VoiceTest, ASecondVoiceReplacesTheFirst) {
    // Both in one voice pack, addressed by offset and size.
    std::vector<uint8_t> first = ToneWav(440, 1000);
    std::vector<uint8_t> second = ToneWav(1000, 200);
    // Puts 64 zero bytes ahead of the voices, so firstAt is 64 and secondAt is 64 plus the first
    // wave's size, and neither voice starts at offset 0.
    std::vector<uint8_t> pack(64, 0);
    const auto firstAt = static_cast<int32_t>(pack.size());
    pack.insert(pack.end(), first.begin(), first.end());
    const auto secondAt = static_cast<int32_t>(pack.size());
    pack.insert(pack.end(), second.begin(), second.end());
    std::string path = Put("voice.pak", pack);

    ASSERT_EQ(MR_PlayVoice(path.c_str(), firstAt, static_cast<int32_t>(first.size()), 100), 0);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 440));
    // Started while 900 ms of the first voice remain.
    ASSERT_EQ(MR_PlayVoice(path.c_str(), secondAt, static_cast<int32_t>(second.size()), 100), 0);
    auto s = Listen(300);
    EXPECT_TRUE(Hears(s, 0, Frames(200), 1000));
    // There is no 440 Hz anywhere in the window, so the first voice stopped when the second
    // started.
    EXPECT_LT(ToneLevel(s, 0, Frames(300), 440), 0.001);
    EXPECT_EQ(Rms(s, Frames(201), Frames(300)), 0.0);
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
}

TEST_F(VoiceTest, StopSilencesTheVoice) {
    ASSERT_EQ(PlayVoiceFile(Put("v.wav", ToneWav(440, 1000))), 0);
    Listen(100);
    // The stop shows at once: nothing is mixed after it.
    MR_StopVoice();
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
}

TEST_F(VoiceTest, EveryFailureReportsAndLeavesSilence) {
    std::vector<uint8_t> wave = ToneWav(440, 200);
    const auto size = static_cast<int32_t>(wave.size());
    std::string good = Put("good.wav", wave);
    std::vector<uint8_t> cut(wave.begin(), wave.begin() + 40); // header, no data
    std::string noData = Put("nodata.wav", cut);
    std::string junk = Put("junk.bin", std::vector<uint8_t>(1000, 0xA5));
    // Starts with the Ogg page tag followed by filler, so it is taken as Ogg but holds no Vorbis
    // stream.
    std::vector<uint8_t> fakeOgg = {'O', 'g', 'g', 'S'};
    fakeOgg.resize(300, 7);
    std::string badOgg = Put("bad.ogg", fakeOgg);
    std::string missing = dir_.file("missing.wav");
    struct Case {
        const char* what;
        const char* path;
        int32_t offset;
        int32_t size;
        const char* logged; // the reason the log gives, null: no line
    };
    // The range past the end runs 1 byte beyond the file, and the offset past the end starts 10
    // bytes beyond it. Byte 8 of a valid wave is not a start that either format recognizes.
    const Case cases[] = {
        {"missing file", missing.c_str(), 0, size, "the file cannot be opened"},
        {"no path", nullptr, 0, size, nullptr},
        {"empty path", "", 0, size, nullptr},
        {"size 0", good.c_str(), 0, 0, "an empty or oversized range"},
        {"size -1 (a loose file that would not open)", good.c_str(), 0, -1,
         "an empty or oversized range"},
        {"offset before the file", good.c_str(), -1, size,
         "the range does not lie inside the file"},
        {"range past the end", good.c_str(), 1, size, "the range does not lie inside the file"},
        {"offset past the end", good.c_str(), size + 10, 4,
         "the range does not lie inside the file"},
        {"a wave cut before its data", noData.c_str(), 0, 40,
         "damaged or unsupported RIFF WAVE data"},
        {"not sound at all", junk.c_str(), 0, 1000, "neither RIFF WAVE nor Ogg Vorbis data"},
        {"Ogg pages that hold no Vorbis", badOgg.c_str(), 0, 300,
         "damaged or unsupported Ogg Vorbis data"},
        {"a valid file read from the wrong offset", good.c_str(), 8, size - 8,
         "neither RIFF WAVE nor Ogg Vorbis data"},
    };
    ASSERT_EQ(MR_PlayVoice(good.c_str(), 0, size, 100), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a good voice playing, so the checks below can see that the failed
        // call ended it.
        ASSERT_EQ(MR_PlayVoice(good.c_str(), 0, size, 100), 0);
        TLogCapture log("sound");
        EXPECT_NE(MR_PlayVoice(c.path, c.offset, c.size, 100), 0);
        // One line naming the file, the voice and the reason.
        std::vector<std::string> want;
        // c.path is made into a string only when a log line is expected, so the null-path case
        // never reads it. The offset prints in decimal, for example "voice at byte -1".
        if (c.logged)
            want.push_back("pomu[sound] " + std::string(c.path) + ": voice at byte " +
                           std::to_string(c.offset) + ": " + c.logged);
        EXPECT_EQ(log.Lines(), want);
        // The failed voice still ended the one before it.
        EXPECT_EQ(MR_IsVoicePlaying(), 0);
        EXPECT_EQ(Rms(Listen(50), 0, Frames(50)), 0.0);
    }
}

// Turning voices off stops the running voice at once and makes MR_PlayVoice return nonzero.
// Turning them back on does not resume the voice.
TEST_F(VoiceTest, DisabledVoicesAreSilentAndRefused) {
    std::string path = Put("v.wav", ToneWav(440, 1000));
    EXPECT_EQ(MR_GetVoiceEnabled(), 1);
    ASSERT_EQ(PlayVoiceFile(path), 0);
    MR_SetVoiceEnabled(0);
    EXPECT_EQ(MR_GetVoiceEnabled(), 0);
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    EXPECT_NE(PlayVoiceFile(path), 0);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    MR_SetVoiceEnabled(1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    EXPECT_EQ(PlayVoiceFile(path), 0);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 440));
}

// At volume 0 the 100 ms voice is silent, but it still counts as playing at 50 ms and has ended by
// 110 ms.
TEST_F(VoiceTest, VoiceVolumeZeroIsSilentButTheVoiceStillRuns) {
    MR_SetVoiceVolume(0);
    ASSERT_EQ(PlayVoiceFile(Put("v.wav", ToneWav(440, 100))), 0);
    EXPECT_EQ(Rms(Listen(50), 0, Frames(50)), 0.0);
    EXPECT_NE(MR_IsVoicePlaying(), 0);
    Listen(60);
    EXPECT_EQ(MR_IsVoicePlaying(), 0);
}

// The folder on disk has a UTF-8 name. The request uses Shift JIS bytes, backslashes, and "VOICE_"
// in place of "Voice_". It plays only if the library handles the encoding, the separators and the
// letter case.
TEST_F(VoiceTest, PathsAreTheGamesShiftJisWindowsPaths) {
    // "ボイス\声.wav" under the test folder, asked for with backslashes and
    // other letter case in the folder name.
    const std::string folder = "Voice_" + SjisToUtf8(Utf8ToSjis("ボイス"));
    std::filesystem::create_directories(dir_.file(folder));
    WriteBytesFile(dir_.file(folder + "/" + "声.wav"), ToneWav(440, 100));
    std::string sjis =
        dir_.path() + "\\VOICE_" + Utf8ToSjis("ボイス") + "\\" + Utf8ToSjis("声.wav");
    const auto size = static_cast<int32_t>(ToneWav(440, 100).size());
    ASSERT_EQ(MR_PlayVoice(sjis.c_str(), 0, size, 100), 0);
    EXPECT_TRUE(Hears(Listen(90), 0, Frames(90), 440));
}

TEST_F(VoiceTest, VoicesMusicAndWavesMixTogether) {
    TMzsWriter mzs;
    mzs.AddTrack(7, ToneWav(440, 200));
    MR_LoadMZS(Put("m.mzs", mzs.Build()).c_str());
    // Quieter, so that the three together do not clip.
    for (auto set : {MR_SetMZSVolume, MR_SetWavVolume, MR_SetVoiceVolume})
        set(70);
    MR_PlayMZS(7);
    PlayWaveFile(Put("w.wav", ToneWav(1000, 500)), "w", 100, -1);
    ASSERT_EQ(PlayVoiceFile(Put("v.wav", ToneWav(2000, 500))), 0);
    // At setting 70, each source reads 0.49 of its 0.5 amplitude, which is 0.7 squared. This is
    // the same curve the wave tests check at 50 → 0.25.
    auto s = Listen(200);
    for (double f : {440.0, 1000.0, 2000.0})
        EXPECT_NEAR(ToneLevel(s, 0, Frames(200), f), 0.5 * 0.49, 0.02) << f;
}

} // namespace
