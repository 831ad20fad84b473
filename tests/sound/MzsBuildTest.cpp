// The MZS builder run on numbered sound files, and its result played.
#include "OfflineSound.h"

#include "tools/writers/WavWriter.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

class MzsBuildTest : public OfflineSound {
protected:
    // Runs the builder binary through the shell with its output thrown away, and returns its exit
    // status, or -1 when it did not exit normally, for example when a signal killed it. Arguments
    // are pasted in unquoted, so each path must be a single shell word.
    int Build(const std::string& args) {
        const std::string cmd = MZSBUILD_PATH " " + args + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(MzsBuildTest, BuildsNumberedFilesIntoTracks) {
    std::filesystem::create_directories(dir_.file("in"));
    Put("in/01.wav", ToneWav(440, 100));
    Put("in/2_battle.ogg", ToneOgg(1000, 100));
    Put("in/readme.txt", {'h', 'i'}); // no number: not taken from a folder
    std::string looped =
        Put("3_loop.wav", BuildWav(Concat(MakeTone(440, 100), MakeTone(1000, 100))));
    std::string out = dir_.file("Pomu.mzs");
    // The ":4410" suffix sets the looped file's loop start in frames. 4410 frames at 44100 Hz is
    // 100 ms, which is where the 1000 Hz half of that file begins, as checked below.
    ASSERT_EQ(Build(out + " " + dir_.file("in") + " " + looped + ":4410"), 0);

    MR_LoadMZS(out.c_str());
    MR_PlayMZS(1);
    EXPECT_TRUE(Hears(Listen(90), 0, Frames(90), 440));
    MR_PlayMZS(2);
    EXPECT_TRUE(Hears(Listen(90), 0, Frames(90), 1000, 0.25));
    MR_PlayMZS(3);
    auto s = Listen(500);
    // Track 3 plays its 200 ms and then goes back to frame 4410, so from 300 ms on only the 1000
    // Hz half is heard.
    EXPECT_TRUE(Hears(s, Frames(300), Frames(500), 1000));
    EXPECT_LT(ToneLevel(s, Frames(300), Frames(500), 440), 0.001);
}

TEST_F(MzsBuildTest, RefusesWhatWouldMakeABadFile) {
    std::string good = Put("01.wav", ToneWav(440, 100));
    std::string again = Put("1_again.wav", ToneWav(440, 100));
    std::string unnumbered = Put("title.wav", ToneWav(440, 100));
    std::string zero = Put("00.wav", ToneWav(440, 100));
    std::string junk = Put("02.ogg", std::vector<uint8_t>(100, 'x'));
    std::string out = dir_.file("out.mzs");
    // With no inputs at all the builder exits with 2, and each bad input below makes it exit with
    // 1.
    EXPECT_EQ(Build(out), 2);
    // 01.wav and 1_again.wav both claim track 1.
    EXPECT_EQ(Build(out + " " + good + " " + again), 1);
    EXPECT_EQ(Build(out + " " + unnumbered), 1);
    EXPECT_EQ(Build(out + " " + zero), 1);
    EXPECT_EQ(Build(out + " " + junk), 1);
    EXPECT_EQ(Build(out + " " + dir_.file("03.wav")), 1); // missing
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
