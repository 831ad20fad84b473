// A window manager on a private X server, for the tests whose window asks one
// for something (full screen is such a request): openbox with a configuration
// of its own that binds no keys, stopped when the object goes. Tests skip with
// Problem() when it is not installed or does not come up:
//
//     TWindowManager wm(x);
//     if (!wm.Running())
//         GTEST_SKIP() << wm.Problem();
#pragma once

#include "support/Xvfb.h"
#include "tools/writers/TempDir.h"

#include <string>
#include <sys/types.h>

class TWindowManager {
public:
    explicit TWindowManager(TXvfb& x);
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Problem() const { return problem_; }

private:
    void Stop();

    TTempDir home_{"pomu-wm"}; // its configuration, cache and session files
    pid_t pid_ = -1;
    std::string problem_;
};
