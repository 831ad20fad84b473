// The demo data the build made, copied into a scratch folder so that a run
// may write its saves and settings there, and the options of a run of the
// whole program on the copy.
#pragma once

#include "tools/runner/GameRunner.h"
#include "tools/writers/TempDir.h"

#include <string>

inline const std::string kDemoFolder = POMU_DEMO_DIR;

struct TDemoCopy {
    TDemoCopy();
    // On the copy, with a settings file and an instance lock of its own.
    TGameOptions Options(int frames) const;

    TTempDir root{"pomu-demo-copy"};
    std::string data;
};
