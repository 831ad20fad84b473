// The scripted input of a run as text, and the key names it may use:
//   "30:click 400 300; 45:rclick; 60:key RETURN; 70:wheel -1; 80:move 10 10"
// Items are FRAME:ACTION separated by ';'. Actions: click, rclick, mclick
// (press and release, at X Y or where the pointer was last), move X Y,
// key NAME (press and release), keydown NAME, keyup NAME, wheel N (steps,
// negative towards the user), dblclick X Y (two presses with the double
// click between them), and for the whole program the window's close, quit
// (the system's request to end), focus, unfocus and paint. "while-box"
// before an action delivers it while the next message box is up. While
// CONTROL, SHIFT or MENU is held down the events carry its shift bit.
#pragma once

#include "tools/runner/RunOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The virtual-key code of a key name (RETURN, ESCAPE, UP, CONTROL, F1,
// NUMPAD0..., a letter or digit, or a number such as 13 or 0x0D); case does
// not matter. Empty for a name the table does not hold.
std::optional<uint16_t> KeyCodeByName(std::string_view name);

// The events of an input list in the order they are delivered (by frame,
// in written order within a frame). False with a message naming the item on
// the first bad one; nothing is added then.
bool ParseInputList(std::string_view text, std::vector<TRunInput>& events, std::string* error);

// "FRAME:PATH" of a PNG request.
bool ParsePngRequest(std::string_view text, TPngRequest& request, std::string* error);
