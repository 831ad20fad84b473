// The window's mouse button numbers as the menus take them.
#pragma once

#include "platform/Events.h"
#include "platform/MouseButton.h"

#include <cstdint>

inline TMouseButton MenuButton(int32_t button) {
    switch (button) {
    case mbRight:
        return TMouseButton::Right;
    case mbMiddle:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}
