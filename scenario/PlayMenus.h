// What the menu factory keeps: the sounds of a click and a focus on a menu
// item (nothing sets them), and the two menus a script opens, which take the
// pointer while they exist.
#pragma once

#include "scenario/Playstate.h"
#include "screen/Tmenuman.h"

#include <cstddef>
#include <memory>
#include <string>

struct TPlayMenus {
    // A save image keeps the script menu's name in this many bytes, its
    // terminator among them.
    static constexpr size_t kNameRoom = 64;

    std::string ClickSoundName;
    std::string FocusSoundName;
    std::unique_ptr<TMenuMan> ScriptMenu;
    std::unique_ptr<TMenuMan> SubMenu;

    // The name a script menu goes by: the script's operand, cut to the room
    // of a save image on a character boundary, so that what is saved is
    // what the menu was called.
    static std::string BoundName(const std::string& name) {
        TFixedText<kNameRoom> room;
        room.Set(name);
        return room.Get();
    }
};
