// The movie library, and FFmpeg with it, is loaded when the first movie
// opens: this program links the screen and the platform as the game does and
// looks at what is mapped into it.
#include "platform/MovieStream.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"
#include "support/FakeMovieAudio.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr const char* kFFmpeg = "/libavcodec.so";

bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

std::string Movie() {
    return std::string(LOADING_MOVIES) + "/Late.mpg";
}

class TCountingSink : public TFrameSink {
public:
    void PutFrame(const uint8_t*, int32_t, int32_t, int32_t, const TRect&) override { ++frames; }
    int frames = 0;
};

class LateLoadingTest : public ::testing::Test {
protected:
    TMovieStream::TAudioMaker FakeAudio() {
        return [this] { return std::make_unique<TFakeMovieAudio>(clock, audio); };
    }

    TFakeClock clock;
    std::shared_ptr<TFakeMovieAudioState> audio = std::make_shared<TFakeMovieAudioState>();
};

TEST_F(LateLoadingTest, TheFirstMovieLoadsFFmpegAndPlaysAsBefore) {
    TDIBBox box;
    TCountingSink window;
    box.SetMovieSeams(&clock, FakeAudio());
    box.CreateScreen(800, 600);
    ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
    ASSERT_TRUE(box.CreateMovieStream());
    // Started, with a display and a movie stream, and nothing of FFmpeg yet.
    EXPECT_FALSE(Mapped(kFFmpeg));
    EXPECT_FALSE(Mapped(kMovieLibraryName));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
        ASSERT_TRUE(box.OpenMovie(Utf8ToSjis(LOADING_MOVIES) + "\\LATE.MPG"));
        EXPECT_TRUE(Mapped(kFFmpeg));
        EXPECT_TRUE(Mapped(kMovieLibraryName));
        box.PlayMovie();
        window.frames = 0;
        int ticks = 0;
        while (box.MoviePlaying && ticks < 100) {
            clock.now += 33;
            box.UpdateMovie();
            ++ticks;
        }
        // About 400 ms at 33 ms a step, every step drawn but the last, the
        // sound played on its output.
        EXPECT_GE(ticks, 13);
        EXPECT_LE(ticks, 15);
        EXPECT_EQ(window.frames, ticks - 1);
        EXPECT_EQ(box.MovieOpen, 0);
        EXPECT_GT(audio->Played, 0u);
    }
    // The library stays for the next movie once the stream is gone.
    EXPECT_EQ(box.MovieStream, nullptr);
    EXPECT_TRUE(Mapped(kMovieLibraryName));
}

TEST_F(LateLoadingTest, AMovieLibraryGivenAsAFileIsTheOneLoaded) {
    TTempDir dir;
    std::string copy = dir.file(kMovieLibraryName);
    std::filesystem::copy_file(MOVIE_LIBRARY, copy);
    TMovieStream stream(&clock, FakeAudio(), {dir.file("none") + "/" + kMovieLibraryName, copy});
    EXPECT_FALSE(Mapped(kFFmpeg));
    ASSERT_TRUE(stream.Open(Movie()));
    EXPECT_TRUE(Mapped(copy));
    EXPECT_TRUE(Mapped(kFFmpeg));
    ASSERT_TRUE(stream.Run());
    clock.now += 33;
    EXPECT_EQ(stream.Update(), TMovieStep::Frame);
    EXPECT_EQ(stream.ShownFrame(), 0);
}

// Every way the library can fail to load leaves the movie closed with one
// line saying why, and FFmpeg unloaded.
TEST_F(LateLoadingTest, WithoutTheMovieLibraryAMovieFailsAndSaysWhy) {
    TTempDir dir;
    std::string broken = dir.file(kMovieLibraryName);
    WriteFile(broken, "no library");
    const std::string missing = dir.file("none") + "/" + kMovieLibraryName;
    const std::string head = "pomu: no movie can play: ";
    struct TCase {
        std::vector<std::string> places;
        std::string message; // the line's start
    };
    const TCase cases[] = {
        {{missing, "libpomu_movie_absent.so"},
         head + "libpomu_movie.so is missing (looked for " + missing +
             " and on the library path)\n"},
        {{}, head + "libpomu_movie.so is missing\n"},
        // One that is there but broken says why even when one after it is
        // missing.
        {{broken, missing}, head + broken + ": "},
        {{"libm.so.6"}, head + "libm.so.6 is not the movie library\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        TMovieStream stream(&clock, FakeAudio(), c.places);
        ::testing::internal::CaptureStderr();
        bool opened = stream.Open(Movie());
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_FALSE(stream.Run());
        EXPECT_EQ(said.substr(0, c.message.size()), c.message);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        EXPECT_FALSE(Mapped(kFFmpeg));
    }
}

} // namespace
