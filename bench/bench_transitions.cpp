// Times every transition effect and screen effect of the player, one frame
// at a time, on the 800x600 24-bit surfaces the game uses (the screen manager
// set up as the shell sets it), with memcpy of one screen as the reference.
// Each effect runs its full form from its set-up to its end; a frame is one
// step that draws (a screen effect's closing step draws too). Ends with a
// table of each effect's mean and worst frame as a ratio to memcpy of a
// screen, to memcpy of the bytes the frame reads and writes, and to the
// 33 ms frame of the game.
//
//   bench_transitions [Google Benchmark flags, e.g. --benchmark_repetitions=5]
#include "bench/BenchTimes.h"
#include "bench/Scribble.h"
#include "platform/Messages.h"
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "tools/writers/FakeClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kImageBytes = double(kWidth) * kHeight * 3;
constexpr double kFrameUs = 33000.0;

class TQuietMessages : public TMessages {
public:
    TMsgResult Box(const std::string&, const std::string&, TMsgButtons, TMsgIcon) override {
        return TMsgResult::Ok;
    }
};

struct TFixture {
    TFakeClock clock;
    TQuietMessages messages;
    TPlayServices services{clock, messages, nullptr};
    TDIBBox box; // before the player: the player goes first
    TScnPlay player{services};
    std::unique_ptr<TDIBUnit> oldScene = std::make_unique<TDIBUnit>();
    std::vector<uint8_t> plainA = std::vector<uint8_t>(static_cast<size_t>(kImageBytes));
    std::vector<uint8_t> plainB = std::vector<uint8_t>(static_cast<size_t>(kImageBytes));

    TFixture() {
        box.CreateScreen(kWidth, kHeight);
        box.SetUseMMX(true);
        player.SetDIBBox(&box);
        Scribble(player.BgUnit, 1);
        Scribble(player.WorkUnit, 2);
        Scribble(player.MsgUnit, 3);
        Scribble(player.FadeUnit, 4);
        Scribble(box.Screen.get(), 5);
        oldScene->CreateBlank(kWidth, kHeight, 24);
        std::memcpy(oldScene->Bits, player.BgUnit->Bits, static_cast<size_t>(kImageBytes));
        // A character of 400 x 500 in layer 1 for the layer zooms, and a rule
        // picture of the screen's size.
        TDIBUnit* top = box.NewUnit(400, 500, "PIC1");
        Scribble(top, 6);
        top->X = 200;
        top->Y = 100;
        player.Layers.LayerUnits[1] = top;
        auto rule = std::make_unique<TDIBUnit>();
        rule->CreateBlank(kWidth, kHeight, 8);
        Scribble(rule.get(), 7);
        player.Layers.EffectLayerUnit = rule.get();
        box.Units.push_back(std::move(rule));
        std::memcpy(plainA.data(), player.WorkUnit->Bits, plainA.size());
    }

    // Sets the transition up as a "~" record does once "Work" is composed.
    void Begin(int effect) {
        std::memcpy(player.BgUnit->Bits, oldScene->Bits, static_cast<size_t>(kImageBytes));
        TPlayEffects& e = player.Effects;
        e.EffectNumber = effect;
        e.EffectTopLayer = 1;
        e.EffectStart = 0;
        e.EffectEnd = 255;
        e.EffectStep = 64;
        e.EffectValue = 0;
        e.EffectMode = 1;
        player.SetupTransition();
        player.ReturnState = TScnPlay::kStateInterpreter;
        player.State = TScnPlay::kStateTransition;
    }
    // Starts a screen effect as a "*" record does.
    void BeginScreenEffect(int effect) {
        std::memcpy(player.BgUnit->Bits, oldScene->Bits, static_cast<size_t>(kImageBytes));
        player.CmdScreenEffect(static_cast<int16_t>(effect));
    }
};

TFixture& Fx() {
    static TFixture fx;
    return fx;
}

// The effects timed, each with the screens' worth of bytes its frame reads
// and writes (memcpy of a screen reads one and writes one: 2), counted low
// where a frame varies, so that the ratio is not flattered.
struct TEffect {
    int Number;
    const char* Name;
    double Touched;
};
const TEffect kEffects[] = {
    {25, "25 cross-fade", 3.0},
    {1, "1 cross-fade (any other)", 3.0},
    {5, "5 zoom in", 1.0 + 0.45},                  // the part read shrinks as it settles
    {22, "22 zoom blend", 1.0 + 0.45 + 1.0 + 3.0}, // the stretch reads and writes, the blend
    {23, "23 layer zoom out", 2.0 + 0.5},
    {24, "24 layer zoom centre", 2.0 + 0.5},
    {7, "7 rows from edges", 2.0 * 20 / kHeight},
    {11, "11 horizontal blinds", 2.0 * 110 / kHeight},
    {13, "13 vertical blinds", 2.0 * 156 / kWidth},
    {16, "16 curtain", 2.0 * 20 / kWidth},
    {17, "17 wipe down", 2.0 * 20 / kHeight},
    {18, "18 wipe up", 2.0 * 20 / kHeight},
    {19, "19 wipe right", 2.0 * 20 / kWidth},
    {20, "20 wipe left", 2.0 * 20 / kWidth},
    {29, "29 slide", 1.0 + 3.0},
    {38, "38 wave", 2.0 + 3.0},
    {43, "43 random rows", 2.0 + 3.0},
    {40, "40 mosaic in", 1.0 + 3.0},
    {41, "41 mosaic out", 1.0 + 3.0},
    {42, "42 mosaic cross", 2.0 + 3.0},
    {60, "60 rule wipe", 3.0 + 1.0 / 3},
    {61, "61 rule wipe", 3.0 + 1.0 / 3},
    {62, "62 soft rule wipe", 3.0 + 1.0 / 3},
    {63, "63 soft rule wipe", 3.0 + 1.0 / 3},
};
// The screen effects ("*"), in the same form.
const TEffect kScreenEffects[] = {
    {0, "* 0 quake", 0.95 + 1.0},   // the inset part read, the screen written
    {1, "* 1 negative", 2.0 + 2.0}, // "Bg" inverted in place, then shown
    {2, "* 2 redraw", 2.0},
    {3, "* 3 flash", 1.0},
    {6, "* 6 mosaic pulse", 1.0 + 2.0}, // one row read a band, "Work" written, shown
};

std::map<std::string, double> worstUs; // the slowest frame of each effect seen

void Memcpy(benchmark::State& state) {
    TFixture& fx = Fx();
    for (auto _ : state) {
        std::memcpy(fx.plainB.data(), fx.plainA.data(), fx.plainA.size());
        benchmark::ClobberMemory();
    }
}

// One iteration is one whole effect; its time is the mean of the frames
// that drew (the set-up is left out, and so is a transition's closing step,
// which only keeps "Work"; a screen effect's closing step draws the scene).
void Effect(benchmark::State& state, const TEffect& effect, bool screenEffect) {
    TFixture& fx = Fx();
    double& worst = worstUs[effect.Name];
    const int32_t running =
        screenEffect ? TScnPlay::kStateScreenEffect : TScnPlay::kStateTransition;
    for (auto _ : state) {
        if (screenEffect)
            fx.BeginScreenEffect(effect.Number);
        else
            fx.Begin(effect.Number);
        double total = 0;
        int frames = 0;
        for (bool more = true; more;) {
            const auto t0 = std::chrono::steady_clock::now();
            if (screenEffect)
                fx.player.StepScreenEffect();
            else
                fx.player.StepTransition();
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::ClobberMemory();
            more = fx.player.State == running;
            if (!more && !screenEffect)
                break;
            const double s = std::chrono::duration<double>(t1 - t0).count();
            total += s;
            worst = std::max(worst, s * 1e6);
            ++frames;
        }
        state.SetIterationTime(frames ? total / frames : 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("memcpy", Memcpy)->Unit(benchmark::kMicrosecond);
    for (const TEffect& e : kEffects)
        benchmark::RegisterBenchmark(e.Name, Effect, e, false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    for (const TEffect& e : kScreenEffects)
        benchmark::RegisterBenchmark(e.Name, Effect, e, true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);

    TBenchTimes times;
    if (!RunBenchmarks(argc, argv, times))
        return 1;
    if (!times.Has("memcpy"))
        return 0;

    // "x memcpy/byte" compares the time per byte read and written with
    // memcpy's; the aim is 6 or below for every effect.
    const double mem = times.Us("memcpy");
    std::printf("\n%-26s %10s %10s %10s %14s %12s\n", "800x600x24, per frame", "us", "worst us",
                "x memcpy", "x memcpy/byte", "% of 33 ms");
    const auto row = [&](const TEffect& e) {
        if (!times.Has(e.Name))
            return;
        const double t = times.Us(e.Name);
        const double perByte = (t / e.Touched) / (mem / 2.0);
        std::printf("%-26s %10.1f %10.1f %10.2f %14.2f %12.2f\n", e.Name, t, worstUs[e.Name],
                    t / mem, perByte, 100.0 * t / kFrameUs);
    };
    for (const TEffect& e : kEffects)
        row(e);
    for (const TEffect& e : kScreenEffects)
        row(e);
    return 0;
}
