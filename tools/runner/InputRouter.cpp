/*
 * Turns one replayed input into the events a real pointer would produce and passes them to the
 * scenario player. Events keeps the last pointer position in x_ and y_, which only presses and
 * moves update. Deliver maps each resulting event to the player's matching entry point.
 */
#include "tools/runner/InputRouter.h"

#include "scenario/Scnplay.h"

std::vector<TWindowEvent> TInputRouter::Events(const TRunInput& input) {
    TWindowEvent e = input.Event;
    if (input.AtPointer) {
        e.X = x_;
        e.Y = y_;
    }
    std::vector<TWindowEvent> events;
    switch (e.Type) {
    case TEventType::MouseDown:
        // A real pointer gets to the place of a press before it presses.
        if (e.X != x_ || e.Y != y_) {
            TWindowEvent move;
            move.Type = TEventType::MouseMove;
            // The added move carries only the keyboard modifiers, not the button bit of the press
            // that follows.
            move.Shift = e.Shift & (ssShift | ssAlt | ssCtrl);
            move.X = x_ = e.X;
            move.Y = y_ = e.Y;
            events.push_back(move);
        }
        break;
    case TEventType::MouseMove:
        if (e.X == x_ && e.Y == y_)
            return events;
        x_ = e.X;
        y_ = e.Y;
        break;
    default:
        break;
    }
    events.push_back(e);
    return events;
}

void TInputRouter::Deliver(TScnPlay& player, const TRunInput& input) {
    for (TWindowEvent& e : Events(input)) {
        const auto button = static_cast<uint8_t>(e.Button);
        const auto shift = static_cast<uint8_t>(e.Shift);
        switch (e.Type) {
        case TEventType::MouseDown:
            player.MouseDown(button, shift, e.X, e.Y);
            break;
        case TEventType::MouseUp:
            player.MouseUp(button, shift, e.X, e.Y);
            break;
        case TEventType::MouseMove:
            player.MouseMove(shift, e.X, e.Y);
            break;
        case TEventType::KeyDown:
            player.KeyDown(e.Key, shift);
            break;
        case TEventType::KeyUp:
            player.KeyUp(e.Key, shift);
            break;
        // Wheel delta is in 120ths of a step: -240 gives two WheelDown calls and 120 gives one
        // WheelUp.
        case TEventType::Wheel:
            for (int32_t step = e.WheelDelta / 120; step < 0; ++step)
                player.WheelDown();
            for (int32_t step = e.WheelDelta / 120; step > 0; --step)
                player.WheelUp();
            break;
        // Close, focus, paint, double-click and the other window events have no player entry point
        // and are dropped here.
        default:
            break;
        }
    }
}
