// The whole program on the demo data, on the platform's fakes (a clock that
// moves only by the program's own sleeps) with the installed fonts, as the
// game draws, for the benchmarks that run it.
#pragma once

#include "shell/Main.h"
#include "tools/runner/FakeShell.h"
#include "tools/writers/TempDir.h"

#include <memory>

// Counts what the window shows: the first present ends the start-up.
class TCountingWindow : public TPresentTarget {
public:
    void PutPixels(const uint8_t*, int32_t, int32_t, int32_t, int32_t, const TRect&) override {
        ++presents;
    }
    int presents = 0;
};

struct TProgramRig {
    // On the fakes' clock, or on the one given.
    explicit TProgramRig(TClock* clock = nullptr)
        : services(fakes.Services(window, scratch.file("Pomu"), {POMU_DEMO_DIR},
                                  scratch.file("registry.ini"), scratch.file("lock"), true, clock)),
          program(std::make_unique<TProgram>(services)) {}

    TTempDir scratch{"pomu-bench"};
    TFakeShell fakes;
    TCountingWindow window;
    TShellServices services;
    std::unique_ptr<TProgram> program;

    // Starts and runs frames until one was presented, or at least the first
    // frame and the title's first; false when the program could not start.
    bool StartToFirstPresent() {
        if (!program->Start())
            return false;
        for (int turn = 0; turn < 100 && (turn < 2 || window.presents == 0); ++turn)
            program->RunOnce();
        return true;
    }
};
