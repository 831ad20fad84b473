/*
 * Tests the movie side of TDIBBox with a fake clock and fake audio: opening, playing, stepping
 * with UpdateMovie, stopping, closing, and setting up or releasing the display. A recording sink
 * stands in for the display and keeps each frame's size, middle colour and destination. The
 * fixture writes three files once per suite into a temporary directory: a program stream, a raw
 * video stream and a file that is not a movie. SetUp installs the clock and the audio factory
 * through SetMovieSeams before any movie is opened. The tests count audio outputs made and
 * destroyed to check that every end path releases the sound.
 */
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"
#include "support/FakeMovieAudio.h"
#include "support/TestSupport.h"
#include "tools/writers/MovieWriter.h"

#include <gtest/gtest.h>

namespace {

struct TRecordedFrame {
    int32_t Width, Height;
    uint32_t Middle; // 0xRRGGBB
    TRect Dest;
};

class TRecordingSink : public TFrameSink {
public:
    void PutFrame(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                  const TRect& dest) override {
        // Frames arrive as 4 bytes a pixel. The middle pixel is read with byte 2 as red and byte 0
        // as blue, packed into 0xRRGGBB.
        const uint8_t* px = pixels + (height / 2) * stride + (width / 2) * 4;
        frames.push_back({width, height, uint32_t(px[2] << 16 | px[1] << 8 | px[0]), dest});
    }
    std::vector<TRecordedFrame> frames;
};

// Two colours count as equal when each channel differs by at most 24.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 24 || d < -24)
            return false;
    }
    return true;
}

// 10 frames at 25 a second: frame i shows from about 40 i ms, and the movie
// is over a little after 400 ms.
class DibboxMovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TTempDir;
        TMovieRecipe recipe;
        ASSERT_TRUE(WriteMovieFile(dir_->file("Opening.mpg"), recipe));
        recipe.Kind = TMovieRecipe::TKind::RawVideo;
        ASSERT_TRUE(WriteMovieFile(dir_->file("Ending.m1v"), recipe));
        // 5000 bytes of 'x' give a file that exists but cannot be opened as a movie.
        WriteFile(dir_->file("Broken.mpg"), std::string(5000, 'x'));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The game names movies the Windows way, in any case.
    static std::string Movie(const char* name) { return Utf8ToSjis(dir_->path()) + "\\" + name; }

    void SetUp() override {
        // The factory builds each audio output on the shared state, so Made and Destroyed count
        // across every movie in a test.
        box.SetMovieSeams(&clock,
                          [this] { return std::make_unique<TFakeMovieAudio>(clock, audio); });
    }
    // One 33 ms frame of the game.
    void Tick() {
        clock.now += 33;
        box.UpdateMovie();
    }
    // Returns the index of the tick on which playback stopped, or -1 if the movie was still
    // playing after limit ticks.
    int TicksToEnd(int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            Tick();
            if (!box.MoviePlaying)
                return i;
        }
        return -1;
    }
    void ExpectIdle() {
        EXPECT_EQ(box.MoviePlaying, 0);
        EXPECT_EQ(box.MovieOpen, 0);
        EXPECT_EQ(box.MovieStream, nullptr);
    }

    static TTempDir* dir_;
    TFakeClock clock;
    std::shared_ptr<TFakeMovieAudioState> audio = std::make_shared<TFakeMovieAudioState>();
    TDIBBox box;
    TRecordingSink window;
};

TTempDir* DibboxMovieTest::dir_ = nullptr;

TEST_F(DibboxMovieTest, AMoviePlaysOverTheClientAreaAndEndsByItself) {
    for (const char* name : {"OPENING.MPG", "ending.M1V"}) {
        SCOPED_TRACE(name);
        window.frames.clear();
        box.CreateScreen(800, 600);
        // An inverted rectangle marks the back buffer, so that any movie drawing into it would
        // show.
        box.Screen->DirtyRect = TRect{0, 0, -1, -1};
        ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
        ASSERT_TRUE(box.OpenMovie(Movie(name)));
        EXPECT_EQ(box.MovieOpen, 1);
        EXPECT_EQ(box.MoviePlaying, 0);
        box.PlayMovie();
        EXPECT_EQ(box.MoviePlaying, 1);
        int ticks = TicksToEnd();
        // About 400 ms at 33 ms a frame, every step drawn but the last.
        EXPECT_GE(ticks, 12);
        EXPECT_LE(ticks, 14);
        ASSERT_EQ(window.frames.size(), static_cast<size_t>(ticks));
        for (const TRecordedFrame& f : window.frames) {
            EXPECT_EQ(f.Width, 64);
            EXPECT_EQ(f.Height, 48);
            EXPECT_EQ(f.Dest, (TRect{0, 0, 800, 600}));
        }
        // Steps at 33 ms pass by 40 ms frames: frame 0, then 0 or 1, ...
        // Step k shows the frame due at 33 (k + 1) ms.
        for (size_t k = 0; k < window.frames.size(); ++k) {
            // Step k runs at 33 (k + 1) ms. Step 3, for example, is at 132 ms, and 132 / 40 gives
            // frame 3. The last frame is 9, and the previous frame is also accepted near a
            // boundary.
            int due = std::min<int>(9, 33 * (k + 1) / 40);
            bool ok = Near(window.frames[k].Middle, MovieFrameColour(due)) ||
                      Near(window.frames[k].Middle, MovieFrameColour(due - 1));
            EXPECT_TRUE(ok) << "step " << k << std::hex << " colour " << window.frames[k].Middle;
        }
        EXPECT_TRUE(Near(window.frames.back().Middle, MovieFrameColour(9)));
        // The end closed the movie and let the display go.
        ExpectIdle();
        EXPECT_EQ(box.PrimarySurface, nullptr);
        EXPECT_EQ(box.MovieWindow, &window);
        // The back buffer was not touched.
        EXPECT_EQ(box.Screen->DirtyRect, (TRect{0, 0, -1, -1}));
    }
    // Across both movies only one audio output was made, and it was destroyed when its movie
    // ended.
    EXPECT_EQ(audio->Made, 1);
    EXPECT_EQ(audio->Destroyed, 1);
}

TEST_F(DibboxMovieTest, AFailedOpenLeavesTheMovieSideReady) {
    // The three names cover a file that is missing, a file that is not a movie, and an empty name
    // that leaves only the directory path.
    for (const char* name : {"missing.mpg", "Broken.mpg", ""}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
        EXPECT_FALSE(box.OpenMovie(Movie(name)));
        ExpectIdle();
        box.PlayMovie();
        box.UpdateMovie();
        EXPECT_EQ(box.MoviePlaying, 0);
        // The shell's failure path, then the next movie.
        EXPECT_TRUE(box.ReleaseDirectDraw());
        ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
        ASSERT_TRUE(box.OpenMovie(Movie("ending.m1v")));
        box.PlayMovie();
        EXPECT_GE(TicksToEnd(), 0);
    }
    // Every audio output made in the loop was destroyed again.
    EXPECT_EQ(audio->Destroyed, audio->Made);
}

TEST_F(DibboxMovieTest, AClickStopsAndClosesThePlayingMovie) {
    ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
    ASSERT_TRUE(box.OpenMovie(Movie("opening.mpg")));
    box.PlayMovie();
    Tick();
    Tick();
    EXPECT_TRUE(audio->Opened);
    // StopMovie closes the movie and its sound at once, but keeps the display.
    box.StopMovie();
    ExpectIdle();
    EXPECT_EQ(audio->Destroyed, 1);
    // The display stays until the shell's own stop releases it.
    EXPECT_EQ(box.PrimarySurface, &window);
    // Stopping and closing again on an idle movie side are accepted. After the release,
    // UpdateMovie draws nothing.
    box.StopMovie();
    box.CloseMovie();
    EXPECT_TRUE(box.ReleaseDirectDraw());
    EXPECT_EQ(box.PrimarySurface, nullptr);
    size_t drawn = window.frames.size();
    box.UpdateMovie();
    EXPECT_EQ(window.frames.size(), drawn);
}

TEST_F(DibboxMovieTest, PlayingTwiceOrOpeningAgainChangesNothing) {
    ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
    ASSERT_TRUE(box.OpenMovie(Movie("ending.m1v")));
    // While one movie is open, a second open fails and leaves the first one open.
    EXPECT_FALSE(box.OpenMovie(Movie("opening.mpg")));
    EXPECT_EQ(box.MovieOpen, 1);
    box.PlayMovie();
    // At 220 ms the frame due is 220 / 40 = 5, and at 260 ms it is 6. A second PlayMovie does not
    // restart from frame 0.
    clock.now = 220;
    box.UpdateMovie();
    ASSERT_FALSE(window.frames.empty());
    EXPECT_TRUE(Near(window.frames.back().Middle, MovieFrameColour(5)));
    // A second play does not start over.
    box.PlayMovie();
    EXPECT_FALSE(box.OpenMovie(Movie("opening.mpg")));
    clock.now = 260;
    box.UpdateMovie();
    EXPECT_TRUE(Near(window.frames.back().Middle, MovieFrameColour(6)));
    // The raw video stream made no audio output.
    EXPECT_EQ(audio->Made, 0);
}

TEST_F(DibboxMovieTest, WithoutADisplayTheMoviePlaysUnseen) {
    // Without a display, setup fails, but the movie still opens and runs to its end with no frames
    // drawn.
    EXPECT_FALSE(box.InitDirectDraw(nullptr, 800, 600));
    ASSERT_TRUE(box.OpenMovie(Movie("opening.mpg")));
    box.PlayMovie();
    EXPECT_GE(TicksToEnd(), 10);
    ExpectIdle();
    EXPECT_TRUE(window.frames.empty());
}

TEST_F(DibboxMovieTest, ASecondSetUpReplacesTheFirst) {
    TRecordingSink other;
    ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
    // The second setup replaces both the window and the size, so frames go only to the second
    // sink, scaled to 640x480.
    ASSERT_TRUE(box.InitDirectDraw(&other, 640, 480));
    EXPECT_EQ(box.MovieWindow, &other);
    EXPECT_EQ(box.ScreenWidth, 640);
    ASSERT_TRUE(box.OpenMovie(Movie("ending.m1v")));
    box.PlayMovie();
    Tick();
    EXPECT_TRUE(window.frames.empty());
    ASSERT_EQ(other.frames.size(), 1u);
    EXPECT_EQ(other.frames[0].Dest, (TRect{0, 0, 640, 480}));
}

// Destroying the box while a movie plays closes it and destroys its audio output.
TEST(DibboxMovie, TheScreenManagerClosesAPlayingMovieWhenItGoes) {
    TTempDir dir;
    TMovieRecipe recipe;
    ASSERT_TRUE(WriteMovieFile(dir.file("m.mpg"), recipe));
    TFakeClock clock;
    auto audio = std::make_shared<TFakeMovieAudioState>();
    TRecordingSink window;
    {
        TDIBBox box;
        box.SetMovieSeams(&clock, [&] { return std::make_unique<TFakeMovieAudio>(clock, audio); });
        ASSERT_TRUE(box.InitDirectDraw(&window, 800, 600));
        ASSERT_TRUE(box.OpenMovie(Utf8ToSjis(dir.file("m.mpg"))));
        box.PlayMovie();
        box.UpdateMovie();
        EXPECT_EQ(audio->Destroyed, 0);
    }
    EXPECT_EQ(audio->Destroyed, 1);
}

} // namespace
