#include "tools/runner/InputRouter.h"

#include "scenario/Scnplay.h"

void TInputRouter::Deliver(TScnPlay& player, const TRunInput& input) {
    TWindowEvent e = input.Event;
    if (input.AtPointer) {
        e.X = x_;
        e.Y = y_;
    }
    const auto button = static_cast<uint8_t>(e.Button);
    const auto shift = static_cast<uint8_t>(e.Shift);
    switch (e.Type) {
    case TEventType::MouseDown:
        // A real pointer gets to the place of a press before it presses.
        if (e.X != x_ || e.Y != y_) {
            x_ = e.X;
            y_ = e.Y;
            player.MouseMove(static_cast<uint8_t>(e.Shift & (ssShift | ssAlt | ssCtrl)), e.X, e.Y);
        }
        player.MouseDown(button, shift, e.X, e.Y);
        break;
    case TEventType::MouseUp:
        player.MouseUp(button, shift, e.X, e.Y);
        break;
    case TEventType::MouseMove:
        if (e.X == x_ && e.Y == y_)
            break;
        x_ = e.X;
        y_ = e.Y;
        player.MouseMove(shift, e.X, e.Y);
        break;
    case TEventType::KeyDown: {
        uint16_t key = e.Key;
        player.KeyDown(key, shift);
        break;
    }
    case TEventType::KeyUp: {
        uint16_t key = e.Key;
        player.KeyUp(key, shift);
        break;
    }
    case TEventType::Wheel:
        for (int32_t step = e.WheelDelta / 120; step < 0; ++step)
            player.WheelDown();
        for (int32_t step = e.WheelDelta / 120; step > 0; --step)
            player.WheelUp();
        break;
    default:
        break;
    }
}
