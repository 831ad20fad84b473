// The whole program on the demo data: its start-up to the first presented
// frame, and the cost of an idle frame (the title waiting for a click),
// next to the references of the same run: a bare screen-manager set-up and
// a memcpy of the back buffer. The program runs on the platform's fakes
// (its clock moves only by its own sleeps, so the frame's rest costs
// nothing) with the installed fonts, as the game draws.
#include "BenchTimes.h"
#include "ProgramRig.h"

#include "screen/Dibbox.h"
#include "shell/Main.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameUs = 33000.0;

void ScreenManagerSetUp(benchmark::State& state) {
    for (auto _ : state) {
        auto box = std::make_unique<TDIBBox>();
        box->CreateScreen(800, 600);
        benchmark::DoNotOptimize(box->Screen->Bits);
    }
}

void StartUp(benchmark::State& state) {
    const auto folder = std::filesystem::current_path();
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<TProgramRig>();
        state.ResumeTiming();
        if (!rig->StartToFirstPresent()) {
            state.SkipWithError("the program did not start on the demo data");
            break;
        }
        state.PauseTiming();
        rig.reset();
        std::filesystem::current_path(folder);
        state.ResumeTiming();
    }
}

void BackBufferMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(800 * 600 * 3, 7), b(a.size());
    for (auto _ : state) {
        // Both buffers escape, so the copy cannot be left out.
        uint8_t* from = a.data();
        uint8_t* to = b.data();
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(to);
        std::memcpy(to, from, a.size());
        benchmark::ClobberMemory();
    }
}

void IdleFrame(benchmark::State& state) {
    const auto folder = std::filesystem::current_path();
    TProgramRig rig;
    if (!rig.StartToFirstPresent()) {
        state.SkipWithError("the program did not start on the demo data");
        return;
    }
    // Settle into the title's wait.
    for (int i = 0; i < 30; ++i)
        rig.program->RunOnce();
    for (auto _ : state)
        rig.program->RunOnce();
    rig.program.reset();
    std::filesystem::current_path(folder);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("screen manager set-up", ScreenManagerSetUp)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start-up to the first frame", StartUp)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memcpy of the back buffer", BackBufferMemcpy)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("idle frame", IdleFrame)->Unit(benchmark::kMicrosecond);
    TBenchTimes times;
    if (!RunBenchmarks(argc, argv, times))
        return 1;

    const double setUp = times.Us("screen manager set-up");
    const double start = times.Us("start-up to the first frame");
    const double copy = times.Us("memcpy of the back buffer");
    const double idle = times.Us("idle frame");
    std::printf("\n%-30s %12s %14s %12s\n", "", "ms", "x reference", "aim");
    if (start > 0 && setUp > 0)
        std::printf("%-30s %12.2f %14.2f %12s\n", "start-up to the first frame", start / 1000,
                    start / setUp, "300 ms");
    if (idle > 0 && copy > 0)
        std::printf("%-30s %12.5f %14.4f %11.4f%% of 33 ms (aim 3%%)\n", "idle frame", idle / 1000,
                    idle / copy, 100.0 * idle / kFrameUs);
    return 0;
}
