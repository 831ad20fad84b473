// What the player is given to wait, show and sound with: the real services
// in the game, fakes in tests. The screen manager is attached apart, once,
// with TScnPlay::SetDIBBox.
#pragma once

class TClock;
class TMessages;
struct TSoundTable;

struct TPlayServices {
    TClock& Clock;
    TMessages& Messages;
    const TSoundTable* Sound = nullptr; // null: the player is silent
};
