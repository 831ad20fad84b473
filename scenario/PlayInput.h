// Input during play: a one-entry queue for a mouse press and one for a
// pointer move, handled at the start of the next update pass, the click
// region chosen last, and the link words of the page.
#pragma once

#include "resource/Dibunit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A word of the message text marked as a link, with its rectangle on the
// screen.
struct LINKWORDS {
    std::string Word; // Shift-JIS
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    // Inside, not on the edges.
    bool Holds(int32_t x, int32_t y) const {
        return x > Left && x < Right && y > Top && y < Bottom;
    }
};

class TPlayInput {
public:
    struct TPoint {
        int32_t X = 0;
        int32_t Y = 0;
        bool operator==(const TPoint&) const = default;
    };
    struct TPress {
        uint8_t Button = 0; // 0 left, 1 right, 2 middle
        uint8_t Shift = 0;
        TPoint At;
    };

    // Both keep the pointer position and shift state as the last given.
    void QueuePress(uint8_t button, uint8_t shift, int32_t x, int32_t y);
    void QueueMove(uint8_t shift, int32_t x, int32_t y);
    void DropPress() { ClickPending = 0; }

    // Where the queued move is to be handled, when one is queued. A press
    // still queued keeps the pointer where it happened, so that it finds
    // what lies there: the move is handled at the press first, and a move
    // elsewhere stays queued for the pass after the press.
    std::optional<TPoint> TakeMove();
    std::optional<TPress> TakePress();

    // The number of the click region chosen last; a new scenario has none.
    int32_t ChosenRegion() const { return chosenRegion_; }
    void ForgetChosenRegion() { chosenRegion_ = 0; }

    // The first link word under the point, or null.
    LINKWORDS* LinkWordAt(int32_t x, int32_t y) const;
    // The words go, with the screen kept under the underline, which is not
    // drawn back.
    void ClearLinkWords() {
        HotLinkWord = nullptr;
        LinkWordBackup.reset();
        LinkWords.clear();
    }

    int32_t PointerX = 0;
    int32_t PointerY = 0;
    uint8_t PendingShift = 0;
    uint8_t PendingButton = 0; // 0 left, 1 right, 2 middle
    uint8_t ClickPending = 0;
    uint8_t MovePending = 0;

    // The link words of the page, in the order they were typed, and the one
    // under the pointer (one of them, or null).
    std::vector<std::unique_ptr<LINKWORDS>> LinkWords;
    LINKWORDS* HotLinkWord = nullptr;
    // The screen under the hot word's rectangle, at the rectangle's corner,
    // while the word is underlined.
    std::unique_ptr<TDIBUnit> LinkWordBackup;

private:
    TPoint press_;
    uint8_t pressShift_ = 0;
    int32_t chosenRegion_ = 0;
};
