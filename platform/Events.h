// The window's input as plain records: what the form's event handlers take
// (button, shift state, position, virtual-key code, wheel steps). The game
// reads them through TEventSource, so tests can replay a list instead of a
// real window.
#pragma once

#include <cstdint>

enum class TEventType {
    MouseDown,   // Button, Shift, X, Y
    MouseUp,     // Button, Shift, X, Y
    MouseMove,   // Shift, X, Y
    DoubleClick, // X, Y; left button only, before the MouseDown of the second press
    Wheel,       // WheelDelta, Shift, X, Y
    KeyDown,     // Key, Shift (repeats while the key is held)
    KeyUp,       // Key, Shift
    Paint,       // the client area must be drawn again
    FocusGained,
    FocusLost,
    Close, // the user asks the window to close
    Quit,  // the system asks the program to end (a signal, the session's end)
};

// Shift state bits: the modifier keys and mouse buttons held, and a double
// click.
enum : uint32_t {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// Mouse buttons as the form's handlers number them.
enum : int32_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// The Windows virtual-key codes the game looks at; letters and digits are
// their upper-case ASCII codes.
enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12, // Alt
    VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21, // Page Up
    VK_NEXT = 0x22,  // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
};

struct TWindowEvent {
    TEventType Type = TEventType::Paint;
    int32_t X = 0; // client pixels of the 800x600 area
    int32_t Y = 0;
    int32_t Button = mbLeft;
    uint32_t Shift = 0;
    uint16_t Key = 0;       // virtual-key code
    int32_t WheelDelta = 0; // 120 per step, positive away from the user
};

class TEventSource {
public:
    virtual ~TEventSource() = default;
    // The next waiting event; false when none waits.
    virtual bool PollEvent(TWindowEvent& event) = 0;
    // Waits up to timeoutMs for an event; false when none came.
    virtual bool WaitEvent(TWindowEvent& event, uint32_t timeoutMs) = 0;
};
