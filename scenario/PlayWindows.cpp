#include "scenario/PlayWindows.h"

#include <algorithm>

tagMSGWINDOW* TPlayWindows::Append(int16_t layoutNumber) {
    const int32_t i = std::max(state_.WindowCount, 0);
    if (i >= tagPLAYSTATE::kWindowCount)
        return nullptr;
    tagMSGWINDOW& w = state_.Windows[static_cast<size_t>(i)];
    w = tagMSGWINDOW{};
    w.LayoutNumber = layoutNumber;
    w.Index = static_cast<int16_t>(i);
    w.WritePos = 0;
    state_.WindowCount = i + 1;
    return &w;
}

tagMSGWINDOW* TPlayWindows::AtCurrentIndex() {
    int32_t i = state_.WindowIndex;
    if (i < 0 || i >= tagPLAYSTATE::kWindowCount)
        i = 0;
    return &state_.Windows[static_cast<size_t>(i)];
}
