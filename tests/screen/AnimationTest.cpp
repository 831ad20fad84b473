/*
 * Tests the screen manager's animation stepping, cel drawing, erasing, hit testing and bundle
 * ownership against a bundle built in memory. Each test writes a short script and a fixed set of
 * five cels into one bundle. The bundle goes into a temporary archive and is loaded through the
 * screen manager, which then steps an animation frame by frame on an 800x600 screen. Pixels are
 * read back from the screen in blue, green, red byte order and compared with cel colours or with
 * the background. SetUp fills the background and copies it onto the screen so that erasing has
 * something to restore. The last tests check that an animation keeps its bundle alive through
 * shared ownership, apart from the manager's bundle list.
 */
#include "platform/ByteIO.h"
#include "resource/Arcload.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/BundleWriters.h"

#include <gtest/gtest.h>

namespace {

// Colours by palette index of the test cels: 0 is the transparent index.
const uint8_t kRed[3] = {0, 0, 255};
const uint8_t kBlue[3] = {255, 0, 0};
const uint8_t kGreen[3] = {0, 255, 0};

// An 8-bit cel of one palette index, w x h.
std::vector<uint8_t> SolidCel(int w, int h, uint8_t index) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 8;
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * h, index);
    p.Palette.assign(1024, 0);
    // Palette entries are four bytes each, 256 of them in the 1024 bytes. Only the first three
    // bytes of entries 0 to 2 are set, so index 0 is green, 1 red and 2 blue, as the fixture's cel
    // list assumes.
    const uint8_t* colours[3] = {kGreen, kRed, kBlue};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 3; ++b)
            p.Palette[i * 4 + b] = colours[i][b];
    return TDb0Writer::CelBitmap(p);
}

// A 32-bit cel of one colour and alpha.
std::vector<uint8_t> AlphaCel(int w, int h, const uint8_t bgr[3], uint8_t alpha) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.Bits = 32;
    p.Pixels.resize(static_cast<size_t>(p.Stride()) * h);
    // Each pixel is four bytes, blue, green, red, then alpha, and the loop steps by 4 over the
    // whole buffer.
    for (size_t i = 0; i < p.Pixels.size(); i += 4) {
        p.Pixels[i] = bgr[0];
        p.Pixels[i + 1] = bgr[1];
        p.Pixels[i + 2] = bgr[2];
        p.Pixels[i + 3] = alpha;
    }
    return TDb0Writer::CelBitmap(p);
}

// Builds a step from command, argument and wait, with the other five fields zero. As the tests
// below expect, 1 shows the cel the argument numbers, 2 draws a pattern, 3 jumps to the step the
// argument numbers, 4 holds, 6 waits a random time and 0 stops.
TAnmStep Step(int16_t cmd, int16_t arg, int16_t wait) {
    return {cmd, arg, wait, 0, 0, 0, 0, 0};
}

class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        box.CreateScreen(800, 600);
        bg = box.NewUnit(800, 600, "Bg");
        // Fill takes red, green, blue, since IsBackground finds 30, 20, 10 in the stored blue,
        // green, red bytes. Copying bg onto the screen and making it the Background gives the
        // erase tests this colour to find again.
        box.Fill(bg, 10, 20, 30);
        box.CopyUnit(box.Screen.get(), bg);
        box.Background = bg;
    }

    // Cels: 0 red 4x4, 1 blue 4x4, 2 red 10x2, 3 opaque index-0 (green) 2x2,
    // 4 red at alpha 128 (32-bit).
    std::shared_ptr<TBal> Load(std::vector<TAnmWriter::Sequence> sequences,
                               std::vector<TAnmWriter::Pattern> patterns = {}) {
        return LoadBytes(BundleBytes(std::move(sequences), std::move(patterns)));
    }
    // Kept apart from Load so that tests can load the same bytes outside the manager or through
    // another manager.
    std::vector<uint8_t> BundleBytes(std::vector<TAnmWriter::Sequence> sequences,
                                     std::vector<TAnmWriter::Pattern> patterns = {}) {
        TAnmWriter anm;
        for (auto& s : sequences)
            anm.AddSequence(std::move(s));
        for (auto& p : patterns)
            anm.AddPattern(std::move(p));
        TDb0Writer db;
        // The order of these adds fixes the cel numbers the scripts use; cel 3 differs from the
        // rest in its fourth field.
        db.Add({0, 0, 1, 0, SolidCel(4, 4, 1)});
        db.Add({0, 0, 1, 0, SolidCel(4, 4, 2)});
        db.Add({0, 0, 1, 0, SolidCel(10, 2, 1)});
        db.Add({0, 0, 1, 0x30, SolidCel(2, 2, 0)});
        db.Add({0, 0, 1, 0, AlphaCel(2, 2, kRed, 128)});
        return BuildBal(anm.Build(), db.Build());
    }
    std::shared_ptr<TBal> LoadBytes(const std::vector<uint8_t>& bundle) {
        // Loaded under the name test.bal, which FindBal later matches regardless of case.
        return box.LoadBal(OpenBundle(bundle), "test.bal");
    }
    // The bundle as an archive entry; the handle is the caller's.
    THandle OpenBundle(const std::vector<uint8_t>& bundle) {
        TArcWriter w;
        w.Add("DATA\\test.bal", bundle);
        // Every call rewrites the same sys.arc path in the test's temporary directory.
        std::string path = dir.file("sys.arc");
        EXPECT_TRUE(w.Write(path));
        EXPECT_TRUE(arc.OpenArchive(path));
        EXPECT_TRUE(arc.Open("DATA\\test.bal"));
        THandle h = arc.EntryHandle;
        // The handle is copied out before Detach releases it from arc, so closing it is up to the
        // caller.
        arc.Detach();
        return h;
    }
    // Returns the screen bytes of pixel (x, y), whose first three bytes the helpers below read as
    // blue, green, red.
    const uint8_t* At(int x, int y) { return box.PixelAddress(box.Screen.get(), x, y); }
    bool Is(int x, int y, const uint8_t bgr[3]) {
        const uint8_t* p = At(x, y);
        return p[0] == bgr[0] && p[1] == bgr[1] && p[2] == bgr[2];
    }
    bool IsBackground(int x, int y) {
        const uint8_t* p = At(x, y);
        // The background as stored bytes: blue 30, green 20, red 10.
        return p[0] == 30 && p[1] == 20 && p[2] == 10;
    }

    // messages is declared before arc, whose initializer takes it; members are built in
    // declaration order, so swapping them would hand arc an unbuilt object.
    TTempDir dir;
    TFakeMessages messages;
    TArcLoad arc{messages};
    TDIBBox box;
    TDIBUnit* bg = nullptr;
};

TEST_F(Animation, ShowStepsTakeTheirWaitsAndAJumpRedrawsInTheSameFrame) {
    auto bal = Load({{"loop", {Step(1, 0, 3), Step(1, 1, 2), Step(3, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    a.X = 100;
    a.Y = 50;
    // Frame by frame: which cel is on the screen after the step.
    const char* expected = "rrrbbrrrbb";
    for (int frame = 0; expected[frame]; ++frame) {
        EXPECT_TRUE(box.StepAnimation(a)) << frame;
        // (101, 51) lies inside the 4x4 cel placed at (100, 50).
        EXPECT_TRUE(Is(101, 51, expected[frame] == 'r' ? kRed : kBlue)) << "frame " << frame + 1;
    }
}

TEST_F(Animation, StopsOnAJumpToItselfAndOnEndlessZeroWaitLoops) {
    // self ends in a jump to its own step, cycle jumps back and forth between two zero-wait jumps,
    // and unknown holds only commands 9 and 8.
    auto bal = Load({{"self", {Step(1, 0, 1), Step(1, 1, 1), Step(3, 2, 0)}},
                     {"cycle", {Step(3, 1, 0), Step(3, 0, 0)}},
                     {"unknown", {Step(9, 0, 0), Step(8, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    EXPECT_TRUE(box.StepAnimation(a));
    EXPECT_TRUE(box.StepAnimation(a));
    // Frames 1 and 2 show cels 0 and 1. Frame 3 reaches the jump to itself, so the call returns
    // false and Step becomes -1, the stopped state; later calls stay false.
    EXPECT_FALSE(box.StepAnimation(a));
    EXPECT_EQ(a.Step, -1);
    EXPECT_FALSE(box.StepAnimation(a));

    for (int seq : {1, 2}) {
        SOANM b;
        b.SetBal(bal);
        b.Sequence = seq;
        // Both stop on their first call with Step -1 rather than looping forever inside one frame.
        EXPECT_FALSE(box.StepAnimation(b)) << seq;
        EXPECT_EQ(b.Step, -1) << seq;
    }
}

TEST_F(Animation, HoldWaitsForResume) {
    // The jump runs the hold in the frame that reaches it, loading its wait.
    auto bal = Load(
        {{"hold", {Step(1, 0, 1), Step(3, 2, 0), Step(4, 0, 2), Step(1, 1, 1), Step(0, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    EXPECT_TRUE(box.StepAnimation(a)); // cel 0
    EXPECT_TRUE(box.StepAnimation(a)); // the jump reaches the hold
    EXPECT_EQ(a.Step, 2);
    // While held, Step stays on the hold at 2 and each call returns false.
    EXPECT_FALSE(box.StepAnimation(a));
    EXPECT_FALSE(box.StepAnimation(a));
    box.ResumeAnimation(a);
    // Resume moves Step past the hold to 3, but the hold's wait is still counted down before step
    // 3 runs.
    EXPECT_EQ(a.Step, 3);
    // The hold's own wait of 2 passes first.
    EXPECT_TRUE(box.StepAnimation(a));
    EXPECT_TRUE(box.StepAnimation(a));
    // Cel 0 stays at (1, 1) through both frames of that wait, and the next frame shows cel 1.
    EXPECT_TRUE(Is(1, 1, kRed));
    EXPECT_TRUE(box.StepAnimation(a));
    EXPECT_TRUE(Is(1, 1, kBlue));
    box.ResumeAnimation(a); // not on a hold: nothing
    // After cel 1 is shown, Step points at the stop step, 4, and resuming there changes nothing.
    EXPECT_EQ(a.Step, 4);
}

TEST_F(Animation, FinishedAnimationStillAnswersHitTestsAndStoppedDoesNot) {
    auto bal = Load({{"once", {Step(1, 0, 1)}}, {"stop", {Step(1, 0, 1), Step(0, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    a.X = 10;
    a.Y = 10;
    EXPECT_TRUE(box.StepAnimation(a));
    // The single show step's wait ends in frame 2 and the script runs off its end, so the call
    // returns false.
    EXPECT_FALSE(box.StepAnimation(a));
    EXPECT_EQ(a.Step, 1); // the step count: finished, not stopped
    EXPECT_TRUE(box.HitTestAnimation(a, 13, 13));
    // Cel 0 at (10, 10) is 4x4 and covers x 10 to 13, so 13 hits and 14 misses.
    EXPECT_FALSE(box.HitTestAnimation(a, 14, 13));

    SOANM b;
    b.SetBal(bal);
    b.Sequence = 1;
    b.X = 10;
    b.Y = 10;
    box.StepAnimation(b);
    box.StepAnimation(b);
    // Unlike the finished animation above, the stopped one fails the hit test on a cel that is
    // still visible.
    EXPECT_EQ(b.Step, -1);
    EXPECT_TRUE(Is(11, 11, kRed)); // stopping leaves the picture
    EXPECT_FALSE(box.HitTestAnimation(b, 11, 11));
}

TEST_F(Animation, RandomWaitLastsFromOneToItsArgument) {
    // r5 waits a random 1 to 5 frames before showing cel 0. r0 has argument 0, and the test
    // expects exactly one frame from it.
    auto bal = Load({{"r5", {Step(6, 5, 0), Step(1, 0, 1), Step(0, 0, 0)}},
                     {"r0", {Step(6, 0, 0), Step(1, 0, 1), Step(0, 0, 0)}}});
    // Each seed of the manager's Random runs both sequences, each from a fresh animation.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        box.Random.Seed = seed;
        for (int seq : {0, 1}) {
            SOANM a;
            a.SetBal(bal);
            a.Sequence = seq;
            int frames = 0;
            // Counts calls until Step reaches 2, the stop step. For example, a random wait of 3
            // gives 4 calls: three waiting frames, then the one that shows cel 0 and leaves Step
            // at 2.
            while (a.Step == 0 || a.Step == 1) {
                ++frames;
                box.StepAnimation(a);
                if (a.Step == 2)
                    break;
            }
            // The frames of the random wait, then the frame that shows cel 0.
            EXPECT_GE(frames - 1, 1);
            EXPECT_LE(frames - 1, seq == 0 ? 5 : 1);
        }
    }
}

TEST_F(Animation, ShowStepRunAgainRedrawsWithoutErasing) {
    // Cel 4 is red at half alpha: drawn twice without an erase it darkens on.
    auto bal = Load({{"again", {Step(1, 4, 1), Step(3, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    box.StepAnimation(a);
    uint8_t once = At(0, 0)[2];
    box.StepAnimation(a);
    uint8_t twice = At(0, 0)[2];
    // Frame 2 reaches the jump, which redraws cel 4 over the first drawing. The red byte, 10 in
    // the background, rises with each half-alpha blend because nothing erases between frames.
    EXPECT_GT(twice, once);
}

TEST_F(Animation, CelsClipAtTheRightAndBottomOnly) {
    auto bal = Load({{"s", {Step(0, 0, 0)}}});
    // Reset first, so that any dirty area comes only from the draws below.
    box.Screen->ResetDirtyRect();
    // Cel 2 is 10 wide, so at x -1 it would reach x 8. The test still expects nothing drawn, so a
    // cel starting left of the screen is dropped rather than clipped.
    box.DrawCel(nullptr, bal.get(), 2, -1, 10);
    EXPECT_TRUE(IsBackground(0, 10));
    EXPECT_EQ(box.Screen->DirtyRect.Right, 0); // nothing drawn, nothing dirty

    box.DrawCel(nullptr, bal.get(), 2, 795, 10);
    EXPECT_TRUE(Is(799, 11, kRed));
    EXPECT_TRUE(Is(795, 10, kRed));
    // At x 795 only 5 of the 10 columns fit the 800-wide screen. The rectangle's right and bottom
    // are exclusive: 800, and 10 + 2 = 12.
    EXPECT_EQ(box.Screen->DirtyRect, (TRect{795, 10, 800, 12}));
}

TEST_F(Animation, ErasingAnOpaqueCelRestoresIndexZeroToo) {
    auto bal = Load({{"s", {Step(0, 0, 0)}}});
    box.DrawCel(nullptr, bal.get(), 3, 20, 20);
    EXPECT_TRUE(Is(20, 20, kGreen)); // index 0, drawn because the cel is opaque
    // The erase copies back from bg the whole 2x2 area, index 0 pixels included; (20, 20) and (21,
    // 21) are opposite corners.
    box.EraseCel(nullptr, bg, bal.get(), 3, 20, 20);
    EXPECT_TRUE(IsBackground(20, 20));
    EXPECT_TRUE(IsBackground(21, 21));
}

TEST_F(Animation, PatternsDrawLastPartFirstAndHitTestFirstPartFirst) {
    // Each part's first field picks the cel and its last two place it: cel 0 at (0, 0) and cel 1
    // at (2, 2), so the two 4x4 cels overlap from (2, 2) to (3, 3).
    auto bal = Load({{"p", {Step(2, 0, 1)}}}, {{"pair", {{0, 0, 0, 0}, {1, 0, 2, 2}}}});
    SOANM a;
    a.SetBal(bal);
    box.StepAnimation(a);
    EXPECT_TRUE(Is(3, 3, kRed)); // part 0 drawn over part 1
    EXPECT_TRUE(Is(5, 5, kBlue));
    // Hit tests take parts in order, so the overlap at (3, 3) reports part 0 and (5, 5) lies only
    // in part 1. A point outside the parts, or pattern 7 when there is only one pattern, gives -1.
    EXPECT_EQ(box.FindPatternPart(bal.get(), 0, 3, 3), 0);
    EXPECT_EQ(box.FindPatternPart(bal.get(), 0, 5, 5), 1);
    EXPECT_EQ(box.FindPatternPart(bal.get(), 0, 50, 50), -1);
    EXPECT_EQ(box.FindPatternPart(bal.get(), 7, 1, 1), -1);
    box.EraseAnimation(a);
    EXPECT_TRUE(IsBackground(3, 3));
    EXPECT_TRUE(IsBackground(5, 5));
    // Both parts are restored from the background, and LastDrawn is cleared.
    EXPECT_EQ(a.LastDrawn, nullptr);

    // By name, only on images with their own drawing context.
    TDIBUnit* plain = box.NewUnit(20, 20, "plain");
    // plain is a bare unit from NewUnit, and drawing by name leaves its red byte at 0, while the
    // screen (nullptr) gets the pattern. Names match regardless of case, so PAIR and pair both
    // work.
    box.DrawPatternByName(plain, bal.get(), "PAIR", 0, 0);
    EXPECT_EQ(box.PixelAddress(plain, 1, 1)[2], 0);
    box.DrawPatternByName(nullptr, bal.get(), "PAIR", 100, 100);
    EXPECT_TRUE(Is(101, 101, kRed));
    box.ErasePatternByName(nullptr, bg, bal.get(), "pair", 100, 100);
    EXPECT_TRUE(IsBackground(101, 101));
}

TEST_F(Animation, HitTestsTakeACelHeaderOfAnySizeWithoutOverflow) {
    // A cel whose header claims a width and height near the largest int and
    // whose rows are not in the file: it is hit-tested by its header alone.
    std::vector<uint8_t> cel = SolidCel(4, 4, 1);
    // Offsets 18 and 22 receive the huge width and height. The rows stay those of a 4x4 cel, so
    // after loading the cel has no bits.
    StoreLE32(cel.data() + 18, 0x7FFFFFF0);
    StoreLE32(cel.data() + 22, 0x7FFFFFF0);
    TAnmWriter anm;
    anm.AddPattern({"p", {{0, 0, 0, 0}}});
    TDb0Writer db;
    // The first two fields, 100 and 100, shift the cel: the hits below find its first column 100
    // right of, and its first row 100 below, the placed point.
    db.Add({100, 100, 1, 0, cel});
    auto bal = LoadBytes(BuildBal(anm.Build(), db.Build()));
    ASSERT_EQ(bal->Pictures.Count, 1);
    ASSERT_EQ(bal->Pictures.GetBits(0), nullptr);
    // Placed at x 2^30, the cel's first column is 2^30 + 100, and one column left of that misses.
    // The pattern hit at 0x7FFFFFFF must hold even though the point plus the huge width passes the
    // largest int.
    EXPECT_TRUE(box.HitTestCel(bal.get(), 0, 1 << 30, 0, (1 << 30) + 100, 100));
    EXPECT_TRUE(box.HitTestPattern(bal.get(), 0, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_FALSE(box.HitTestCel(bal.get(), 0, 1 << 30, 0, (1 << 30) + 99, 100));
    box.DrawCel(nullptr, bal.get(), 0, 0, 0); // nothing to draw, nothing read
    EXPECT_TRUE(IsBackground(101, 101));
}

TEST_F(Animation, BundlesAreFoundByNameWithoutRegardToCase) {
    auto bal = Load({{"s", {Step(0, 0, 0)}}});
    // FindBal returns the very pointer LoadBal gave, found by name in upper case; an unloaded name
    // gives null.
    EXPECT_EQ(box.FindBal("TEST.BAL"), bal);
    EXPECT_EQ(box.FindBal("other.bal"), nullptr);
}

// The sanitizer build turns a bundle freed under its animation into a failure.
TEST_F(Animation, ClearingTheBundlesLeavesRunningAnimationsTheirBundle) {
    auto bal = Load({{"loop", {Step(1, 0, 1), Step(1, 1, 1), Step(3, 0, 0)}}});
    SOANM a;
    a.SetBal(bal);
    // After this reset, the manager's Bundles and the animation hold the bundle. After the clear
    // below only the animation does, and the step, hit test and erase still use it.
    bal.reset();
    EXPECT_TRUE(box.StepAnimation(a));
    box.Bundles.clear();
    EXPECT_EQ(box.FindBal("test.bal"), nullptr);
    EXPECT_TRUE(box.StepAnimation(a));
    EXPECT_TRUE(Is(1, 1, kBlue));
    EXPECT_TRUE(box.HitTestAnimation(a, 3, 3));
    box.EraseAnimation(a);
    EXPECT_TRUE(IsBackground(1, 1));
}

TEST_F(Animation, ABundleHeldOnlyByItsAnimationEndsWithIt) {
    // The way a loaded save re-creates a bundle: outside the list.
    auto bal = std::make_shared<TBal>();
    // LoadFromHandle on a fresh TBal bypasses the manager, so Bundles stays empty and the
    // animation becomes the only owner once the pointer is moved in.
    ASSERT_TRUE(bal->LoadFromHandle(OpenBundle(BundleBytes({{"s", {Step(1, 1, 1)}}}))));
    const std::weak_ptr<TBal> watch = bal;
    {
        SOANM a;
        a.SetBal(std::move(bal));
        EXPECT_TRUE(box.Bundles.empty());
        EXPECT_TRUE(box.StepAnimation(a));
        EXPECT_TRUE(Is(1, 1, kBlue));
        EXPECT_FALSE(watch.expired());
    }
    // Leaving the block destroys a, dropping the last reference, so the weak pointer expires.
    EXPECT_TRUE(watch.expired());
}

TEST_F(Animation, AnAnimationOutlivesTheScreenManagerThatLoadedItsBundle) {
    SOANM a;
    {
        // other has its own screen and bundle list and is destroyed at the block's end. a keeps
        // the bundle and then draws on box's screen.
        TDIBBox other;
        other.CreateScreen(8, 8);
        a.SetBal(other.LoadBal(OpenBundle(BundleBytes({{"walk", {Step(1, 0, 1)}}})), "w.bal"));
    }
    ASSERT_NE(a.Bal, nullptr);
    // Sequence lookup ignores case: walk is found as WALK at index 0.
    EXPECT_EQ(a.Bal->FindSequence("WALK"), 0);
    EXPECT_TRUE(box.StepAnimation(a));
    EXPECT_TRUE(Is(1, 1, kRed));
}

TEST(Soanm, NamesSplitAtTheFirstDot) {
    struct Case {
        const char* name;
        const char* set;
        const char* part;
    } cases[] = {{"face.smile", "face", "smile"}, {"a.b.c", "a", "b.c"}, {"idle", "", "idle"}};
    for (const Case& c : cases) {
        SOANM a;
        a.SetName(c.name);
        EXPECT_EQ(a.FullName, c.name);
        EXPECT_EQ(a.SetNamePart, c.set);
        EXPECT_EQ(a.PartName, c.part);
    }
    SOANM fresh;
    // Before any SetName, the part name is "0".
    EXPECT_EQ(fresh.PartName, "0");
    EXPECT_EQ(fresh.SetNamePart, "");
}

TEST(Soanm, AnimationsHoldAReferenceOnTheirBundle) {
    auto bal = std::make_shared<TBal>();
    {
        SOANM a;
        a.SetBal(bal);
        // The test's pointer and the animation's copy make 2, and destroying a brings it back to
        // 1.
        EXPECT_EQ(bal.use_count(), 2);
    }
    EXPECT_EQ(bal.use_count(), 1);
}

} // namespace
