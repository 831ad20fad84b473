// What the menu factory keeps: the sounds of a click and a focus on a menu
// item (nothing sets them), and the two menus a script opens, which take the
// pointer while they exist.
#pragma once

#include "screen/Tmenuman.h"

#include <memory>
#include <string>

struct TPlayMenus {
    std::string ClickSoundName;
    std::string FocusSoundName;
    std::unique_ptr<TMenuMan> ScriptMenu;
    std::unique_ptr<TMenuMan> SubMenu;
};
