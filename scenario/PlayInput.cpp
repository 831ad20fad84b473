/*
 * Holds one pending press and one pending move, keeping the press position and shift apart so
 * later moves cannot change what the press reports.
 */
#include "scenario/PlayInput.h"

void TPlayInput::QueuePress(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
    PendingButton = button;
    PendingShift = shift;
    PointerX = x;
    PointerY = y;
    press_ = {x, y};
    pressShift_ = shift;
    ClickPending = 1;
}

void TPlayInput::QueueMove(uint8_t shift, int32_t x, int32_t y) {
    PendingShift = shift;
    PointerX = x;
    PointerY = y;
    MovePending = 1;
}

std::optional<TPlayInput::TPoint> TPlayInput::TakeMove() {
    if (!MovePending)
        return std::nullopt;
    const TPoint pointer{PointerX, PointerY};
    // A pending press elsewhere holds the move back: press at (10,10), move to (50,50) gives
    // (10,10) now and (50,50) after TakePress.
    if (ClickPending && press_ != pointer)
        return press_;
    MovePending = 0;
    return pointer;
}

std::optional<TPlayInput::TPress> TPlayInput::TakePress() {
    if (!ClickPending)
        return std::nullopt;
    ClickPending = 0;
    return TPress{PendingButton, pressShift_, press_};
}

LINKWORDS* TPlayInput::LinkWordAt(int32_t x, int32_t y) const {
    for (const auto& word : LinkWords)
        if (word->Holds(x, y))
            return word.get();
    return nullptr;
}
