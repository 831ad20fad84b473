// Input during play: a one-entry queue for a mouse press and one for a
// pointer move, which share the pointer position and the shift state, and
// the click region chosen last. The link words of the page join it with the
// input handling.
#pragma once

#include <cstdint>

class TPlayInput {
public:
    // Takes the queued move or press out of the queue: whether there was one.
    bool TakeMove() { return Take(MovePending); }
    bool TakePress() { return Take(ClickPending); }

    // The number of the click region chosen last; a new scenario has none.
    int32_t ChosenRegion() const { return chosenRegion_; }
    void ForgetChosenRegion() { chosenRegion_ = 0; }

    int32_t PointerX = 0;
    int32_t PointerY = 0;
    uint8_t PendingShift = 0;
    uint8_t PendingButton = 0; // 0 left, 1 right, 2 middle
    uint8_t ClickPending = 0;
    uint8_t MovePending = 0;

private:
    static bool Take(uint8_t& pending) {
        const bool was = pending != 0;
        pending = 0;
        return was;
    }

    int32_t chosenRegion_ = 0;
};
