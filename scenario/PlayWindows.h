// The message windows' records in the play state (up to 8, with a count and
// the index of the current one) and whether a frame was drawn since the
// screen was last rebuilt. The speaker, the name plates and the face picture
// join it with the message windows.
#pragma once

#include "scenario/Playstate.h"

#include <cstdint>
#include <string>

class TPlayWindows {
public:
    explicit TPlayWindows(tagPLAYSTATE& state) : state_(state) {}

    // Whether the play state holds no window record.
    bool Empty() const { return state_.WindowCount <= 0; }
    // Appends a zeroed record for that layout number; null when all 8 are
    // taken.
    tagMSGWINDOW* Append(int16_t layoutNumber);
    // The record at the current index; an index outside the records (a
    // damaged save) means record 0.
    tagMSGWINDOW* AtCurrentIndex();

    uint8_t FrameDrawn = 0;
    // The current speaker's name from the script, empty for none; the
    // mouths of lip-sync follow it.
    std::string Speaker;

private:
    tagPLAYSTATE& state_;
};
