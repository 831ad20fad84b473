#include "platform/MovieStream.h"
#include "support/FakeMovieAudio.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MovieWriter.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// 10 frames at 25 frames a second: frame i is due at 40 i ms, the movie ends
// at 400 ms.
class MovieStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TTempDir;
        TMovieRecipe ps;
        ASSERT_TRUE(WriteMovieFile(Mpg(), ps));
        TMovieRecipe raw;
        raw.Kind = TMovieRecipe::TKind::RawVideo;
        ASSERT_TRUE(WriteMovieFile(M1v(), raw));
        // An odd size: rows that are no multiple of any alignment.
        raw.FrameRate = 30;
        raw.Frames = 6;
        raw.Width = 50;
        raw.Height = 30;
        ASSERT_TRUE(WriteMovieFile(dir_->file("thirty.m1v"), raw));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string Mpg() { return dir_->file("tone.mpg"); }
    static std::string M1v() { return dir_->file("plain.m1v"); }

    TMovieStream::TAudioMaker FakeAudio() {
        return [this] { return std::make_unique<TFakeMovieAudio>(clock, audio); };
    }
    // Steps the movie at `ms` and returns the frame it shows (-1 none, -2 end).
    int64_t At(TMovieStream& s, uint32_t ms) {
        clock.now = ms;
        TMovieStep step = s.Update();
        if (step == TMovieStep::End)
            return -2;
        return step == TMovieStep::Frame ? s.ShownFrame() : -1;
    }
    // Steps at the game's 33 ms until the end; the number of steps, or -1.
    int RunToEnd(TMovieStream& s, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            clock.now += 33;
            if (s.Update() == TMovieStep::End)
                return i;
        }
        return -1;
    }

    static TTempDir* dir_;
    TFakeClock clock;
    std::shared_ptr<TFakeMovieAudioState> audio = std::make_shared<TFakeMovieAudioState>();
};

TTempDir* MovieStreamTest::dir_ = nullptr;

// The picture's middle pixel as 0xRRGGBB.
uint32_t Middle(const TMoviePicture& p) {
    const uint8_t* px = p.Pixels + (p.Height / 2) * p.Stride + (p.Width / 2) * 4;
    return px[2] << 16 | px[1] << 8 | px[0];
}

void ExpectColour(const TMoviePicture& p, uint32_t want) {
    ASSERT_NE(p.Pixels, nullptr);
    uint32_t got = Middle(p);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, 24)
            << std::hex << "got " << got << " want " << want;
}

TEST_F(MovieStreamTest, FramesComeWhenDueAndLateOnesAreDropped) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound ? "mpg with sound" : "raw m1v");
        clock.now = 1000; // the clock need not start at zero
        TMovieStream s(&clock, FakeAudio());
        ASSERT_TRUE(s.Open(sound ? Mpg() : M1v()));
        EXPECT_EQ(s.HasSound(), sound);
        ASSERT_TRUE(s.Run());
        // The first picture is there at once.
        EXPECT_EQ(At(s, 1000), 0);
        EXPECT_EQ(s.Picture().Width, 64);
        EXPECT_EQ(s.Picture().Height, 48);
        ExpectColour(s.Picture(), MovieFrameColour(0));
        EXPECT_EQ(At(s, 1020), 0);
        EXPECT_EQ(At(s, 1060), 1);
        ExpectColour(s.Picture(), MovieFrameColour(1));
        // A long pause: frames 2 to 4 are late and skipped.
        EXPECT_EQ(At(s, 1220), 5);
        ExpectColour(s.Picture(), MovieFrameColour(5));
        EXPECT_EQ(At(s, 1380), 9);
        EXPECT_EQ(At(s, 1395), 9);
        EXPECT_EQ(At(s, 1460), -2);
    }
    // What was queued is the whole sound: 0.4 s of 16-bit stereo, give or
    // take an encoder frame of 1152 samples.
    EXPECT_TRUE(audio->Opened);
    EXPECT_EQ(audio->Rate, 44100);
    EXPECT_EQ(audio->Channels, 2);
    EXPECT_NEAR(static_cast<double>(audio->Queued), 0.4 * 44100 * 4, 2 * 1152 * 4);
    // The tone's samples came through, in the machine's byte order.
    EXPECT_NEAR(audio->Peak, 8000, 1000);
    EXPECT_EQ(audio->Destroyed, 1);
}

TEST_F(MovieStreamTest, RawVideoIsTimedAtItsOwnFrameRate) {
    TMovieStream s(&clock);
    ASSERT_TRUE(s.Open(dir_->file("thirty.m1v")));
    ASSERT_TRUE(s.Run());
    const std::pair<uint32_t, int64_t> steps[] = {{0, 0},   {33, 0},  {34, 1},  {66, 1},  {67, 2},
                                                  {166, 4}, {167, 5}, {199, 5}, {201, -2}};
    for (auto [ms, frame] : steps) {
        EXPECT_EQ(At(s, ms), frame) << "at " << ms << " ms";
        if (frame >= 0) {
            EXPECT_EQ(s.Picture().Width, 50);
            EXPECT_EQ(s.Picture().Height, 30);
            // 200 bytes of pixels a row, with room to 64 for the converter.
            EXPECT_EQ(s.Picture().Stride, 256);
            ExpectColour(s.Picture(), MovieFrameColour(static_cast<int32_t>(frame)));
        }
    }
}

TEST_F(MovieStreamTest, WithSoundThePictureFollowsTheSound) {
    TMovieStream s(&clock, FakeAudio());
    ASSERT_TRUE(s.Open(Mpg()));
    ASSERT_TRUE(s.Run());
    EXPECT_FALSE(audio->Paused);
    EXPECT_EQ(At(s, 0), 0);
    // The output stalls: the picture waits for it.
    audio->Hold = true;
    EXPECT_EQ(At(s, 500), 0);
    EXPECT_EQ(At(s, 1500), 0);
    audio->Hold = false;
    EXPECT_EQ(At(s, 1560), 1);
    EXPECT_EQ(At(s, 1640), 3);
    // Stuck for good: after two seconds the movie goes on without its sound
    // and still ends.
    audio->Hold = true;
    EXPECT_EQ(At(s, 3000), 3);
    EXPECT_EQ(At(s, 3700), 3);
    EXPECT_EQ(At(s, 3741), 4);
    EXPECT_FALSE(s.HasSound());
    EXPECT_GE(RunToEnd(s, 20), 0);
}

TEST_F(MovieStreamTest, WithoutASoundOutputTheMoviePlaysSilent) {
    audio->FailOpen = true;
    TMovieStream s(&clock, FakeAudio());
    ASSERT_TRUE(s.Open(Mpg()));
    EXPECT_FALSE(s.HasSound());
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(At(s, 0), 0);
    EXPECT_EQ(At(s, 140), 3);
    EXPECT_EQ(At(s, 460), -2);
}

TEST_F(MovieStreamTest, FilesThatAreNoMovieFailAndTheNextOpenWorks) {
    std::string text = "This is no movie at all, only some text. ";
    std::string garbage;
    for (int i = 0; i < 200; ++i)
        garbage += text;
    WriteFile(dir_->file("garbage.mpg"), garbage);
    WriteFile(dir_->file("empty.mpg"), "");
    std::vector<uint8_t> noise(20000);
    srand(7);
    for (auto& b : noise)
        b = static_cast<uint8_t>(rand());
    ASSERT_TRUE(WriteBytesFile(dir_->file("noise.m1v"), noise));
    for (const char* name : {"missing.mpg", "garbage.mpg", "empty.mpg", "noise.m1v"}) {
        SCOPED_TRACE(name);
        TMovieStream s(&clock, FakeAudio());
        EXPECT_FALSE(s.Open(dir_->file(name)));
        EXPECT_FALSE(s.IsOpen());
        EXPECT_FALSE(s.Run());
        EXPECT_EQ(s.Update(), TMovieStep::End);
        ASSERT_TRUE(s.Open(M1v()));
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(At(s, 0), 0);
    }
    // Every output a failed open obtained was let go.
    EXPECT_EQ(audio->Destroyed, audio->Made);
}

TEST_F(MovieStreamTest, BrokenMoviesEndByThemselves) {
    std::vector<uint8_t> whole = ReadWholeFile(Mpg());
    ASSERT_GT(whole.size(), 4000u);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    ASSERT_TRUE(WriteBytesFile(dir_->file("cut.mpg"), cut));
    std::vector<uint8_t> scribbled = whole;
    for (size_t i = whole.size() / 3; i < whole.size() / 3 + 3000; ++i)
        scribbled[i] = static_cast<uint8_t>(i * 37);
    ASSERT_TRUE(WriteBytesFile(dir_->file("scribbled.mpg"), scribbled));
    std::vector<uint8_t> raw = ReadWholeFile(M1v());
    raw.resize(raw.size() / 2);
    ASSERT_TRUE(WriteBytesFile(dir_->file("cut.m1v"), raw));
    for (const char* name : {"cut.mpg", "scribbled.mpg", "cut.m1v"}) {
        SCOPED_TRACE(name);
        TMovieStream s(&clock, FakeAudio());
        // A cut movie opens; the scribbled one may not, but must not hang.
        if (!s.Open(dir_->file(name))) {
            EXPECT_STREQ(name, "scribbled.mpg");
            continue;
        }
        ASSERT_TRUE(s.Run());
        EXPECT_GE(RunToEnd(s, 100), 0);
    }
}

TEST_F(MovieStreamTest, RunStartsOverFromTheBeginning) {
    TMovieStream s(&clock, FakeAudio());
    ASSERT_TRUE(s.Open(Mpg()));
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(At(s, 0), 0);
    EXPECT_EQ(At(s, 220), 5);
    s.Stop();
    EXPECT_FALSE(s.Running());
    EXPECT_TRUE(audio->Paused);
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(At(s, 220), 0);
    EXPECT_EQ(At(s, 280), 1);
    EXPECT_GE(RunToEnd(s, 30), 0);
}

// The real output is a device of its own. Where the driver allows only one
// (SDL's dummy driver), a movie after the sound library's device plays silent:
// the music and effects go on either way.
TEST_F(MovieStreamTest, TheMovieSoundLeavesOtherAudioAlone) {
    {
        TMovieStream s(&clock);
        ASSERT_TRUE(s.Open(Mpg()));
        EXPECT_TRUE(s.HasSound());
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(At(s, 0), 0);
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = [](void*, Uint8* stream, int len) { SDL_memset(stream, 0, len); };
    SDL_AudioDeviceID music = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    ASSERT_NE(music, 0u) << SDL_GetError();
    SDL_PauseAudioDevice(music, 0);
    for (int round = 0; round < 2; ++round) {
        clock.now = 0;
        TMovieStream s(&clock);
        ASSERT_TRUE(s.Open(Mpg()));
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(At(s, 0), 0);
        if (!s.HasSound()) {
            EXPECT_GE(RunToEnd(s, 30), 0);
        }
        s.Close();
        EXPECT_EQ(SDL_GetAudioDeviceStatus(music), SDL_AUDIO_PLAYING);
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_CloseAudioDevice(music);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
