// What the select buttons and choices keep: the buttons in the order they
// were made, the one Enter or a click selects, the one drawn in its focused
// look and the animated one playing its chosen sequence; where the next text
// panel goes; the texts of the text panels made since the last clear and the
// colours of the choices.
#pragma once

#include "resource/Dibunit.h"
#include "scenario/Playstate.h"
#include "screen/Soanm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBal;
class TMBF;

// One select button.
struct tagSBUTTON {
    enum TKind : int32_t {
        kText = 0,      // a text panel ("$") or a text choice ("?")
        kPattern = 1,   // "O": patterns 0 and 1 of a bundle
        kAnimation = 2, // "A": sequences 0, 1 and 2 of a bundle
        kRegister = 3,  // "B": a pattern whose parts write a register
        kBank = 4,      // "M": images 1 and 0 of an image bank
    };

    // The record a save image keeps of the button; a register selector
    // has none.
    bool HasRecord() const { return Kind != kRegister; }
    tagSBUTTONREC Record() const;

    // Text kinds: the layout name; "M": the bank file; "A", "O": the bundle
    // name; "B": the bundle and pattern names joined by ".".
    std::string ImageName;
    std::string Name; // the choice text of a "?"
    std::string Target;
    int32_t X = 0;
    int32_t Y = 0;
    // The hit rectangle of text panels and bank pictures.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Kind = kText;
    // Register selectors: the register, the pattern named by the record and
    // the part of it the pointer was last found over (-1 none).
    int32_t Register = 0;
    int32_t Pattern = -1;
    int32_t HotPart = -1;
    // Text kinds: copies of the frame pictures with the text drawn in.
    std::unique_ptr<TDIBUnit> NormalImage;
    std::unique_ptr<TDIBUnit> FocusedImage;
    std::shared_ptr<TBal> Bundle;     // "O", "B"
    std::unique_ptr<SOANM> Animation; // "A"
    TMBF* Bank = nullptr;             // "M": registered with the screen manager
};

struct TPlayButtons {
    // The play state keeps a record of at most this many buttons; a script
    // that asks for more gets no more.
    static constexpr size_t kMaxButtons = tagPLAYSTATE::kButtonCount;

    struct TPoint {
        int16_t X = 0;
        int16_t Y = 0;
    };

    // The origin and step of the "$" placement record, back to zero.
    void ResetPlacement() { ButtonOrigin = ButtonStep = TPoint{}; }

    bool Full() const { return SelectButtons.size() >= kMaxButtons; }
    // The button after (before) the one given in list order, wrapping at the
    // ends; the first (last) when none is given. Null without buttons.
    tagSBUTTON* After(const tagSBUTTON* button) const;
    tagSBUTTON* Before(const tagSBUTTON* button) const;
    // The first button of that name, or null.
    tagSBUTTON* Named(const std::string& name) const;
    bool Contains(const tagSBUTTON* button) const;
    // How many of the buttons have a record.
    size_t RecordCount() const;
    // Takes the button out of the list and forgets it wherever it was
    // focused, highlighted or chosen.
    std::unique_ptr<tagSBUTTON> Take(tagSBUTTON* button);
    // Takes every button out; nothing is focused, highlighted or chosen.
    std::vector<std::unique_ptr<tagSBUTTON>> TakeAll();
    // The records of the buttons that have one, in list order, and their
    // count, as the play state keeps them; the records after them zeroed.
    void StoreRecords(tagPLAYSTATE& ps) const;

    TPoint ButtonOrigin;
    TPoint ButtonStep;
    std::vector<std::string> ChoiceTexts; // the save image's summary uses them
    int32_t ChoiceColor = 15;
    int32_t ChoiceFocusColor = 6;
    std::vector<std::unique_ptr<tagSBUTTON>> SelectButtons;
    tagSBUTTON* FocusedButton = nullptr;     // one of the buttons, or null
    tagSBUTTON* HighlightedButton = nullptr; // the one in its focused look
    tagSBUTTON* ChosenButton = nullptr;      // an animated one selected
};
