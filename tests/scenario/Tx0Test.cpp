// TX0 frame animations played by sub-command 35 from a system archive made
// with the writers, under the fake clock: the frames shown and when, the
// loop, transparency, placement and clipping, damaged files and frames, and
// stopping.
#include "PlayerFixture.h"

#include "platform/Log.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Tx04Packer.h"
#include "tools/writers/Tx0Writer.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Frame durations count in ticks of this many milliseconds; the timing cases show one tick is 33
// ms, since a two-tick wait ends at 66.
constexpr uint32_t kTick = TPlayTx0::kTickMilliseconds;
// The archive entry the animations are stored under; Play() doubles its backslash before putting
// it in the script.
const std::string kEntry = "anm\\walk";

// Palette index i is the colour (blue i, green 0x40, red 0x80), so that the
// screen tells which index was drawn; frame k of the small animations is
// filled with index 10 + k.
constexpr uint8_t kGreen = 0x40;
constexpr uint8_t kRed = 0x80;
constexpr uint8_t kFirstFrameIndex = 10;

// Gives palette indices 0 to 254 the colour that IndexAt() reads back as the same index.
TTx0Writer Coloured(int32_t width, int32_t height) {
    TTx0Writer w(width, height);
    for (int i = 0; i < 255; ++i)
        w.Colour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), kGreen, kRed);
    return w;
}

// Frames of one index each, with these durations.
TTx0Writer Animation(const std::vector<uint32_t>& durations, int32_t width = 8,
                     int32_t height = 4) {
    TTx0Writer w = Coloured(width, height);
    for (size_t k = 0; k < durations.size(); ++k)
        w.AddFrame(w.Frame(static_cast<uint8_t>(kFirstFrameIndex + k)), durations[k]);
    return w;
}

// The palette index a pixel shows, or -1 for a colour no palette entry has.
int IndexAt(const TDIBUnit* u, int32_t x, int32_t y) {
    // PixelAddress() returns null outside the unit, and that case also counts as -1; byte 0 is
    // blue and carries the index.
    const uint8_t* p = TDIBBox::PixelAddress(u, x, y);
    if (!p || p[1] != kGreen || p[2] != kRed)
        return -1;
    return p[0];
}

struct TShown {
    uint32_t Time;
    int Frame; // -1: no frame's colour
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of shown frames, and
    // operator<< below prints them when a case fails.
    bool operator==(const TShown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TShown& s) {
    return os << "{" << s.Time << ", " << s.Frame << "}";
}

class Tx0Test : public PlayerFixture {
protected:
    // Both hooks stamp times as milliseconds since `start`, so cases with different clock starts
    // can share expectations.
    Tx0Test() {
        // Every presented screen, by the frame its top-left 8x4 pixels show.
        player.OnScreenChanged = [this](TScnPlay&) {
            shown.push_back({clock.now - start, ShownFrame()});
        };
        // Each host command is answered with 1; its time tells when the script went on after the
        // animation.
        onCommand = [this](const std::string&) {
            commandAt.push_back(clock.now - start);
            return 1;
        };
    }

    // A system archive of the one animation; nothing is seen yet.
    void SystemArchive(const std::vector<uint8_t>& tx0) {
        TArcWriter w;
        w.Add(kEntry, tx0);
        archivePath = dir.file("Pomu.sys");
        // ASSERT_TRUE only returns from this helper, so callers check HasFatalFailure() before
        // they go on.
        ASSERT_TRUE(w.Write(archivePath));
        auto arc = std::make_unique<TArcLoad>(messages);
        ASSERT_TRUE(arc->OpenArchive(archivePath));
        player.SystemArchive = std::move(arc);
        // Clears the records so that only what Play() and RunFor() cause is compared.
        shown.clear();
        commandAt.clear();
    }

    // Plays the animation from a script that goes on with a host command.
    void Play(bool loop, const std::string& name = kEntry) {
        std::string escaped;
        for (char c : name)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // The script runs sub-command 35 with 'L' to loop or '-' to play once, then a host command
        // that marks when the script resumed.
        Scenarios("scenario start\n. b:35 " + std::string(loop ? "'L'" : "'-'") + " \"" + escaped +
                  "\"\n> \"after\"\n");
        // Resets the clock and the RunFor() position before StartScenario, so the first update of
        // a case falls at `start` + 0.
        clock.now = start;
        next_ = 0;
        player.StartScenario("start");
    }

    // Updates every `step` milliseconds, from where the last run stopped up
    // to `until` milliseconds after the start, while the run goes on; `at`
    // runs before the update of its time.
    void RunFor(uint32_t until, uint32_t step = 1,
                const std::function<void(uint32_t)>& at = nullptr) {
        // `next_` carries over between calls, so RunFor(0) makes one update at 0 ms and a later
        // RunFor(kTick) goes on from 1 ms. The loop ends early once the player stops running or is
        // suspended.
        for (; next_ <= until && player.Running && !player.Suspended; next_ += step) {
            clock.now = start + next_;
            if (at)
                at(next_);
            player.Update(true);
        }
    }

    // The frame whose index fills the top-left 8x4 pixels of the screen;
    // -1 for no palette colour there, -2 for a mix.
    int ShownFrame() const {
        // Every pixel of the 8x4 corner must match the top-left one; otherwise the frame is
        // reported as -2.
        const int index = IndexAt(box.Screen.get(), 0, 0);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
                if (IndexAt(box.Screen.get(), x, y) != index)
                    return -2;
        return index < 0 ? -1 : index - kFirstFrameIndex;
    }

    uint32_t start = 0;
    std::string archivePath;
    std::vector<TShown> shown;
    std::vector<uint32_t> commandAt;

private:
    uint32_t next_ = 0;
};

// The log holds one line, and it says each of the words.
void ExpectLogged(const TLogCapture& log, const std::vector<std::string>& words) {
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    for (const std::string& w : words)
        EXPECT_NE(lines[0].find(w), std::string::npos) << lines[0];
}

using Shown = std::vector<TShown>;
using Times = std::vector<uint32_t>;

// ---- Frames and their times

struct TimingCase {
    const char* what;
    std::vector<uint32_t> durations; // in ticks
    bool loop;
    uint32_t start; // of the fake clock
    uint32_t step;  // milliseconds between updates
    uint32_t until;
    Shown shown;
    Times after; // when the script went on
};

// Traced from the first case: frame 0 shows at once; frame 1 waits its own 2 ticks (66 ms); frame
// 2 waits 3 more (165 ms); frame 3's 4 ticks run out at 297 ms without it being shown, and the
// command comes one update later.
TEST_F(Tx0Test, FramesComeAfterTheirDurations) {
    // In the looping case frame 3 is shown after its 4 ticks, at 297; frame 1 then follows 2 ticks
    // later at 363, so frame 0 is not shown again.
    const std::vector<TimingCase> cases = {
        {"four frames, once: frame 3 is decoded and never shown",
         {5, 2, 3, 4},
         false,
         0,
         1,
         1000,
         {{0, 0}, {2 * kTick, 1}, {5 * kTick, 2}},
         {9 * kTick + 1}},
        {"four frames, looping: frame 0 only at the start",
         {5, 2, 3, 4},
         true,
         0,
         1,
         1000,
         {{0, 0},
          {66, 1},
          {165, 2},
          {297, 3},
          {363, 1},
          {462, 2},
          {594, 3},
          {660, 1},
          {759, 2},
          {891, 3},
          {957, 1}},
         {}},
        {"a duration of 0 shows the frame on the next update",
         {3, 2, 0, 0},
         false,
         0,
         1,
         1000,
         {{0, 0}, {66, 1}, {67, 2}},
         {69}},
        {"slower updates: each frame waits from when the one before was shown",
         {0, 2, 3, 4},
         false,
         0,
         10,
         1000,
         {{0, 0}, {70, 1}, {170, 2}},
         {320}},
        {"the clock wraps during a frame",
         {0, 10, 1, 1},
         false,
         0xFFFFFF00u,
         1,
         1000,
         {{0, 0}, {330, 1}, {363, 2}},
         {397}},
        {"one frame: no frame follows it, and the animation ends at once",
         {7},
         false,
         0,
         1,
         1000,
         {{0, 0}},
         {1}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        SystemArchive(Animation(c.durations).Build());
        // A failed archive write would have ended SystemArchive() early, so the case cannot go on.
        if (HasFatalFailure())
            return;
        // The wrap case starts 256 ms before the 32-bit clock wraps, and frame 1's 330 ms wait
        // spans the wrap.
        start = c.start;
        Play(c.loop);
        RunFor(c.until, c.step);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(commandAt, c.after);
        // Only the looping case never lets the script go on, and only there does the animation
        // stay loaded.
        EXPECT_EQ(player.Tx0.Loaded(), c.after.empty());
    }
}

TEST_F(Tx0Test, TheScriptWaitsInStateSixteen) {
    SystemArchive(Animation({0, 2, 2}).Build());
    Play(false);
    // A single update is enough to leave the player waiting in the animation state, with no
    // command and no message box yet.
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateTx0Animation);
    EXPECT_TRUE(commandAt.empty());
    EXPECT_EQ(player.Tx0.Name, kEntry);
    EXPECT_TRUE(messages.shown.empty());
}

// ---- What a frame draws

TEST_F(Tx0Test, TransparentIndexKeepsWhatTheSceneHeld) {
    // Frame 0 covers the right half; frame 1 adds one pixel over the scene;
    // frame 2 is transparent everywhere and changes nothing.
    TTx0Writer w = Coloured(8, 4);
    // Each frame starts fully transparent, so only the pixels set below are drawn.
    TPicture f0 = w.Frame(TPlayTx0::kTransparent);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 4; x < 8; ++x)
            f0.Pixel(x, y)[0] = 20;
    TPicture f1 = w.Frame(TPlayTx0::kTransparent);
    f1.Pixel(1, 2)[0] = 21;
    // Frame 3 is last and the animation plays once, so it is never shown; its index 0 would have
    // covered the whole corner.
    w.AddFrame(f0, 0)
        .AddFrame(f1, 1)
        .AddFrame(w.Frame(TPlayTx0::kTransparent), 1)
        .AddFrame(w.Frame(0), 1);
    SystemArchive(w.Build());

    // Each pixel is checked on the screen and on the background unit, because frames are drawn
    // into both.
    auto expectScene = [&](const std::vector<std::pair<std::pair<int, int>, int>>& pixels) {
        for (const auto& [xy, index] : pixels) {
            EXPECT_EQ(IndexAt(box.Screen.get(), xy.first, xy.second), index)
                << xy.first << "," << xy.second;
            EXPECT_EQ(IndexAt(player.BgUnit, xy.first, xy.second), index)
                << xy.first << "," << xy.second;
        }
    };
    Play(false);
    // Filled after Play() but before the first update, so frame 0 is drawn over this scene.
    box.Fill(player.BgUnit, kRed, kGreen, 7); // index 7's colour
    RunFor(0);
    // (8, 0) lies outside the 8-pixel-wide frame and keeps the scene's index 7.
    expectScene({{{0, 0}, 7}, {{3, 3}, 7}, {{4, 0}, 20}, {{7, 3}, 20}, {{1, 2}, 7}, {{8, 0}, 7}});
    RunFor(kTick);
    expectScene({{{0, 0}, 7}, {{4, 0}, 20}, {{1, 2}, 21}, {{1, 1}, 7}, {{2, 2}, 7}});
    RunFor(2 * kTick);
    // Frame 2 is transparent everywhere, so everything frames 0 and 1 left stays in place.
    expectScene({{{0, 0}, 7}, {{4, 0}, 20}, {{1, 2}, 21}, {{1, 1}, 7}});
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(Tx0Test, FrameSitsAtTheTopLeftWithItsFirstStoredRowAtTheBottom) {
    // Index 1 + 5y + x at pixel (x, y) counted from the top; the odd width
    // makes rows of fill bytes.
    TTx0Writer w = Coloured(5, 3);
    TPicture f = w.Frame(0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            f.Pixel(x, y)[0] = static_cast<uint8_t>(1 + 5 * y + x);
    // The second frame only gives the first one time to be shown before the animation ends.
    w.AddFrame(f, 0).AddFrame(w.Frame(0), 1);
    SystemArchive(w.Build());
    Play(false);
    box.Fill(player.BgUnit, kRed, kGreen, 200);
    RunFor(0);
    // The check reaches one column and one row past the 5x3 frame, where the scene's index 200
    // must remain.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(IndexAt(box.Screen.get(), x, y), x < 5 && y < 3 ? 1 + 5 * y + x : 200)
                << x << "," << y;
}

TEST_F(Tx0Test, FramesLargerThanTheScreenAreClipped) {
    // Index by 100-pixel block: (x / 100) + 10 (y / 100).
    TTx0Writer w = Coloured(1000, 700);
    TPicture f = w.Frame(0);
    for (int32_t y = 0; y < 700; ++y)
        for (int32_t x = 0; x < 1000; ++x)
            f.Pixel(x, y)[0] = static_cast<uint8_t>(x / 100 + 10 * (y / 100));
    w.AddFrame(f, 0).AddFrame(w.Frame(0), 1);
    SystemArchive(w.Build());
    Play(false);
    RunFor(0);
    // (99, 100) sits on a block border and must show index 10; (799, 599) shows 7 + 50 = 57.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {799, 0}, {0, 599}, {799, 599}, {450, 350}, {99, 100}})
        EXPECT_EQ(IndexAt(box.Screen.get(), x, y), x / 100 + 10 * (y / 100)) << x << "," << y;
}

// Draws straight into units without a player, so the clipping of Draw() is tested alone.
TEST(Tx0DrawTest, FramesAreClippedToTheUnit) {
    // A 10x8 frame of index 1 + x + 10y (from the top) into units smaller,
    // as large and larger; what lies outside the frame stays 0.
    TTx0Writer w = Coloured(10, 8);
    TPicture f = w.Frame(0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
            f.Pixel(x, y)[0] = static_cast<uint8_t>(1 + x + 10 * y);
    w.AddFrame(f, 0);
    TReadStream in = TReadStream::OverMemory(w.Build());
    TPlayTx0 tx0;
    // Open() reads the head before DecodeFrame() can decode frame 0 from the same stream.
    ASSERT_TRUE(tx0.Open(in));
    ASSERT_TRUE(tx0.DecodeFrame(in, 0));
    for (auto [width, height, bits] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {7, 5, 24}, {10, 8, 24}, {13, 11, 24}, {3, 9, 32}, {12, 2, 32}, {1, 1, 24}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + "x" +
                     std::to_string(bits));
        TDIBUnit unit;
        unit.CreateBlank(width, height, bits);
        tx0.Draw(unit);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = TDIBBox::PixelAddress(&unit, x, y);
                if (x < 10 && y < 8) {
                    EXPECT_EQ(IndexAt(&unit, x, y), 1 + x + 10 * y) << x << "," << y;
                } else {
                    // Pixels outside the frame must keep the blank unit's zero bytes.
                    EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                }
            }
    }
}

// ---- Damaged files

TEST_F(Tx0Test, DamagedHeadsAreRefusedAndTheScriptGoesOn) {
    struct HeadCase {
        const char* what;
        std::function<std::vector<uint8_t>()> file;
        const char* logged;
    };
    const std::vector<HeadCase> cases = {
        {"a head cut short",
         [] {
             std::vector<uint8_t> b = Animation({1, 1}).Build();
             // Cuts the file one byte short of the head size that Open() needs.
             b.resize(TPlayTx0::kHeadSize - 1);
             return b;
         },
         "cut short"},
        {"an empty entry", [] { return std::vector<uint8_t>(); }, "cut short"},
        {"frame count 0",
         [] {
             // The frames stay intact, so only the frame count in the head is at fault.
             return Animation({1, 1}).SetFrameCount(0).Build();
         },
         "count 0"},
        {"frame count 257",
         [] {
             return Animation({1, 1}).SetFrameCount(257).Build();
         },
         "count 257"},
        {"frame count 2^32 - 1",
         [] {
             // The log shows the count as an unsigned decimal.
             return Animation({1, 1}).SetFrameCount(0xFFFFFFFFu).Build();
         },
         "count 4294967295"},
        {"width 0", [] { return Animation({}, 0, 4).SetFrameCount(1).Build(); }, "size 0x4"},
        {"negative height", [] { return Animation({}, 8, -4).SetFrameCount(1).Build(); },
         "size 8x-4"},
        {"a frame too wide", [] { return Animation({}, 100000, 1).SetFrameCount(1).Build(); },
         "size 100000x1"},
        {"a frame too tall", [] { return Animation({}, 1, 5000).SetFrameCount(1).Build(); },
         "size 1x5000"},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SystemArchive(c.file());
        if (HasFatalFailure())
            return;
        // Captures log lines while the case plays, so ExpectLogged() can find the one line the
        // refusal writes.
        TLogCapture log("picture");
        Play(true);
        // Filled with index 3, which must still be there afterwards: a refused head draws nothing.
        box.Fill(player.BgUnit, kRed, kGreen, 3);
        RunFor(0);
        // The command runs on the first update, so the script did not wait.
        EXPECT_EQ(commandAt, Times{0});
        EXPECT_NE(player.State, TScnPlay::kStateTx0Animation);
        EXPECT_FALSE(player.Tx0.Loaded());
        EXPECT_EQ(IndexAt(player.BgUnit, 0, 0), 3);
        EXPECT_TRUE(messages.shown.empty());
        ExpectLogged(log, {c.logged});
    }
}

TEST_F(Tx0Test, MissingEntryShowsTheArchiveMessageAndTheScriptGoesOn) {
    SystemArchive(Animation({1, 1}).Build());
    // The name is not in the archive; the archive's message is shown once and the script goes on
    // at 0.
    Play(false, "anm\\none");
    RunFor(0);
    EXPECT_EQ(commandAt, Times{0});
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(player.Tx0.Loaded());
}

TEST_F(Tx0Test, BadFramesKeepTheFrameBefore) {
    struct FrameCase {
        const char* what;
        int frame; // the bad one
        // Damages the writer of a four-frame 8x4 animation whose file
        // without damage is `whole`.
        std::function<void(TTx0Writer& w, const std::vector<uint8_t>& whole)> damage;
        const char* logged;
    };
    // Builds a damage function that puts raw stream bytes in place of frame `frame` and writes
    // ordinary frames for the rest.
    const auto stream = [](int frame, std::vector<uint8_t> bytes) {
        return [frame, bytes](TTx0Writer& w, const std::vector<uint8_t>&) {
            // Replaces the writer it is given with a fresh 8x4 one with no frames, so the four
            // frames are added from scratch.
            w = Animation({});
            for (int k = 0; k < 4; ++k) {
                // Durations 1 to 4 ticks put frame 1 at 66 ms, frame 2 at 165 ms and the end at
                // 297 ms, hence the command at 298.
                const uint32_t duration = static_cast<uint32_t>(k + 1);
                if (k == frame)
                    w.AddStream(bytes, duration);
                else
                    w.AddFrame(w.Frame(static_cast<uint8_t>(kFirstFrameIndex + k)), duration);
            }
        };
    };
    // A valid packed stream of an 8x4 frame of index 12; the case cut short drops its last byte.
    const std::vector<uint8_t> good = PackTX04(std::vector<uint8_t>(32, 12), 8, 4);
    // The most bytes the decode buffers take: the 8x4 frame plus the slack.
    constexpr int32_t kBuffers = 8 * 4 + static_cast<int32_t>(TPlayTx0::kSlack);
    const std::vector<FrameCase> cases = {
        {"an offset past the entry", 2,
         [](TTx0Writer& w, const std::vector<uint8_t>& whole) {
             // An offset one byte past the end of the file.
             w.SetFrameData(2, static_cast<int32_t>(whole.size()) + 1, 4);
         },
         "past the end"},
        {"data running past the entry", 2,
         [](TTx0Writer& w, const std::vector<uint8_t>& whole) {
             // Starts 4 bytes before the end and claims 8, so the data runs 4 bytes past it.
             w.SetFrameData(2, static_cast<int32_t>(whole.size()) - 4, 8);
         },
         "past the end"},
        {"a negative offset", 2, [](TTx0Writer& w, auto&) { w.SetFrameData(2, -8, 16); },
         "no data"},
        {"size 0", 2, [](TTx0Writer& w, auto&) { w.SetFrameData(2, 5228, 0); }, "no data"},
        {"a size larger than the buffers", 2,
         [](TTx0Writer& w, auto&) { w.SetFrameData(2, 5228, kBuffers + 1); }, "do not fit"},
        {"the head as a frame", 2, [](TTx0Writer& w, auto&) { w.SetFrameData(2, 0, 64); },
         "not a TX0"},
        {"another version", 2, stream(2, TTx04Stream(8, 4, 12, 12, '5').Near(1, 30).Bytes()),
         "version 4"},
        {"a reference before the output", 2,
         stream(2, TTx04Stream(8, 4, 12, 12).TwoRowsBack(0, 30, true).Bytes()), "bounds"},
        {"more rows than the buffers", 2,
         stream(2, TTx04Stream(8, 200, 12, 12).Near(1, 255).Bytes()), "bounds"},
        {"a stream cut short", 2, stream(2, std::vector<uint8_t>(good.begin(), good.end() - 1)),
         "bounds"},
        {"fewer rows than the frame", 2, stream(2, TTx04Stream(8, 2, 12, 12).Near(1, 14).Bytes()),
         "fewer bytes"},
        {"a bad first frame draws nothing", 0, stream(0, {'X', 'X', '0', '4'}), "not a TX0"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTx0Writer w = Animation({1, 2, 3, 4});
        // The damage sees the size of the undamaged file; the writer is then built again with the
        // damage applied.
        c.damage(w, w.Build());
        SystemArchive(w.Build());
        if (HasFatalFailure())
            return;
        TLogCapture log("picture");
        Play(false);
        // Blue 1, green 2, red 3 match no palette entry, so before any frame is drawn ShownFrame()
        // gives -1.
        box.Fill(player.BgUnit, 1, 2, 3); // no palette colour
        RunFor(1000);
        // Frame 2 (or the scene for frame 0) is shown again where the bad
        // frame would have been.
        const Shown expected =
            c.frame == 2 ? Shown{{0, 0}, {66, 1}, {165, 1}} : Shown{{0, -1}, {66, 1}, {165, 2}};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(commandAt, Times{298});
        // The log line names the bad frame's number and the reason for the refusal.
        ExpectLogged(log, {"frame " + std::to_string(c.frame) + ": ", c.logged});
    }
}

TEST_F(Tx0Test, AnEntryThatCannotBeOpenedAgainShowsTheFrameAheadAgain) {
    SystemArchive(Animation({1, 2, 3, 4}).Build());
    Play(false);
    // The archive is removed at 1 ms, after frame 0 is shown. Frame 1 still appears at 66, so it
    // was read before the removal. Frame 2 cannot be read and frame 1 is shown again.
    RunFor(1000, 1, [&](uint32_t t) {
        if (t == 1)
            std::filesystem::remove(archivePath);
    });
    EXPECT_EQ(shown, (Shown{{0, 0}, {66, 1}, {165, 1}}));
    EXPECT_EQ(commandAt, Times{298});
    EXPECT_FALSE(messages.shown.empty());
}

// ---- Stopping

TEST_F(Tx0Test, StopAnimationKeepsTheLastFrameAndTheScriptGoesOn) {
    SystemArchive(Animation({1, 2, 3, 4}).Build());
    Play(true);
    RunFor(2 * kTick);
    // Stops while frame 1 is on screen, before frame 2 is due at 165 ms.
    ASSERT_EQ(shown.back(), (TShown{66, 1}));
    player.StopAnimation();
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    EXPECT_FALSE(player.Tx0.Loaded());
    clock.now = start + 67;
    // The update after the stop runs the command at once.
    player.Update(true);
    EXPECT_EQ(commandAt, Times{67});
    // Stopping keeps the last drawn frame on the screen and on the background.
    EXPECT_EQ(IndexAt(box.Screen.get(), 0, 0), kFirstFrameIndex + 1);
    EXPECT_EQ(IndexAt(player.BgUnit, 0, 0), kFirstFrameIndex + 1);
}

TEST_F(Tx0Test, StateSixteenWithoutAnAnimationGoesOnWithTheScript) {
    // A saved animation state resumes in the interpreter state.
    EXPECT_EQ(TScnPlay::ResumedState(TScnPlay::kStateTx0Animation), TScnPlay::kStateInterpreter);

    // As a save image made during an animation would leave the player.
    SystemArchive(Animation({1, 2}).Build());
    Scenarios("scenario start\n> \"after\"\n");
    player.StartScenario("start");
    // Forces the animation state with nothing loaded. The first update only returns to the
    // interpreter; the second runs the command.
    player.State = TScnPlay::kStateTx0Animation;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateInterpreter);
    player.Update(true);
    EXPECT_EQ(commandAt, Times{0});
}

} // namespace
