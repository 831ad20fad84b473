// What the menu factory keeps: the sounds of a click and a focus on a menu
// item (nothing sets them). The two script menus join it with the menus.
#pragma once

#include <string>

struct TPlayMenus {
    std::string ClickSoundName;
    std::string FocusSoundName;
};
