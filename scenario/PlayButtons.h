// What the select buttons and choices keep: where the next button goes, the
// texts of the text panels made since the last clear and the colours of the
// choices, and the button that Enter or a click selects. The button list with
// its highlight and choice joins it with the buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tagSBUTTON;

struct TPlayButtons {
    struct TPoint {
        int16_t X = 0;
        int16_t Y = 0;
    };

    // The origin and step of the "$" placement record, back to zero.
    void ResetPlacement() { ButtonOrigin = ButtonStep = TPoint{}; }

    TPoint ButtonOrigin;
    TPoint ButtonStep;
    std::vector<std::string> ChoiceTexts; // the save image's summary uses them
    int32_t ChoiceColor = 15;
    int32_t ChoiceFocusColor = 6;
    tagSBUTTON* FocusedButton = nullptr; // one of the buttons, or null
};
