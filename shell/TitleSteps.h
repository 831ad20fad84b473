// The title screen's steps: the sub-states of its screen state. The menu
// waits in kTitleMenuWaits, and a dialog or the load screen opened over it
// returns there when it closes.
#pragma once

#include <cstdint>

enum TTitleStep : int32_t {
    kTitleStart = 0,
    kTitleOpeningMovie = 1,
    kTitleScenario = 2,
    kTitleMenuWaits = 3,
    kTitleBuildMenu = 4,
};
