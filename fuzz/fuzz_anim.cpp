// Loads arbitrary bytes as a sprite bundle into the screen manager and plays
// it on an 800x600 back buffer over a background: a few animations step
// through every sequence for a few hundred frames at positions inside, on
// the edges of and far outside the screen, and every pattern and cel is
// drawn, erased and hit-tested at the same positions. Nothing may read or
// write outside the bundle's data or the screen's pixels, nor loop without end.
#include "FuzzMemory.h"
#include "screen/Dibbox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

struct TPosition {
    int32_t X;
    int32_t Y;
};

constexpr std::array<TPosition, 10> kPositions{{
    {0, 0},
    {13, 7},
    {-3, -5},
    {797, 598},
    {799, 599},
    {800, 600},
    {-40, 590},
    {790, -33},
    {-100000, 100000},
    {1 << 30, -(1 << 30)},
}};

constexpr int kAnimations = 4;
constexpr int kFrames = 300;
// Cels and patterns tried one by one; a bundle's numbers beyond them are
// reached through its animations.
constexpr int kMaxDirect = 48;

TDIBBox& Box() {
    // One screen for every input: making the 800x600 buffers and the multiply
    // table each time would dominate the run.
    static TDIBBox* box = [] {
        auto* b = new TDIBBox;
        b->CreateScreen(800, 600);
        TDIBUnit* bg = b->NewUnit(800, 600, "Bg");
        b->Fill(bg, 10, 20, 30);
        b->CopyUnit(b->Screen.get(), bg);
        b->Background = bg;
        return b;
    }();
    return *box;
}

void PlaySequences(TDIBBox& box, const std::shared_ptr<TBal>& bal) {
    const int sequences = bal->SequenceCount;
    for (int first = 0; first < std::max(sequences, 1); first += kAnimations) {
        std::array<std::unique_ptr<SOANM>, kAnimations> anims;
        for (int k = 0; k < kAnimations; ++k) {
            auto a = std::make_unique<SOANM>();
            a->SetBal(bal);
            a->Sequence = first + k < sequences ? first + k : k - 1; // -1 too
            const TPosition& p = kPositions[(first + k) % kPositions.size()];
            a->X = p.X;
            a->Y = p.Y;
            anims[k] = std::move(a);
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            for (auto& a : anims) {
                box.StepAnimation(*a);
                const TPosition& p = kPositions[frame % kPositions.size()];
                box.HitTestAnimation(*a, a->X + p.X % 64, a->Y + p.Y % 64);
                if (frame % 50 == 49)
                    box.ResumeAnimation(*a);
                if (frame == kFrames / 2)
                    box.ResetAnimation(*a);
            }
        }
        for (auto& a : anims)
            box.EraseAnimation(*a);
    }
}

void DrawDirectly(TDIBBox& box, const TBal* bal) {
    TDIBUnit* screen = box.Screen.get();
    const int cels = std::min(bal->Pictures.Count, kMaxDirect);
    for (int cel = -1; cel <= cels; ++cel)
        for (const TPosition& p : kPositions) {
            box.DrawCel(nullptr, bal, cel, p.X, p.Y);
            box.HitTestCel(bal, cel, p.X, p.Y, 0, 0);
            box.HitTestCel(bal, cel, p.X, p.Y, p.X + 1, p.Y + 1);
            box.EraseCel(nullptr, box.Background, bal, cel, p.X, p.Y);
            box.EraseCel(screen, nullptr, bal, cel, p.X, p.Y);
        }
    const int patterns = std::min(bal->PatternCount, kMaxDirect);
    for (int pattern = -1; pattern <= patterns; ++pattern) {
        const std::string* name = bal->Animation.GetPatternName(pattern);
        for (const TPosition& p : kPositions) {
            box.DrawPattern(nullptr, bal, pattern, p.X, p.Y);
            box.HitTestPattern(bal, pattern, p.X, p.Y, p.X + 2, p.Y + 2);
            box.FindPatternPart(bal, pattern, p.X % 16, p.Y % 16);
            if (name) {
                box.DrawPatternByName(nullptr, bal, *name, p.X, p.Y);
                box.ErasePatternByName(nullptr, box.Background, bal, *name, p.X, p.Y);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryFile file(data, size);
    THandle h = file.Open();
    if (h == kInvalidHandle)
        return 0;
    TDIBBox& box = Box();
    const std::shared_ptr<TBal> bal = box.LoadBal(h, "fuzz.bal");
    PlaySequences(box, bal);
    DrawDirectly(box, bal.get());
    box.Bundles.clear();
    return 0;
}
