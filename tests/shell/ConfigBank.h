// The config screen's bank in the game fixture: every button of the screen,
// spelled here as the game's data spells them, and a few whose names no
// rule or no number fits; each a 40 x 30 block, 16 to a row from (10, 10),
// normal blue and selected red.
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

// "Data\コンフィグ.mbf", Shift-JIS.
extern const std::string kConfigBankName;
// The buttons the screen knows, and the odd ones after them in the bank.
extern const std::vector<std::string> kConfigButtons;
extern const std::vector<std::string> kOddConfigButtons;

std::vector<uint8_t> ConfigMenuBank();
// Where a click presses the button.
TPoint ConfigButtonCentre(const std::string& name);
