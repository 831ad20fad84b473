// What the typewriter keeps between frames: the frames counted toward the
// next character, the colour of typed text, the bundle of the wait marks
// with the two marks it plays, and the link word being typed.
#pragma once

#include "resource/Bal.h"
#include "scenario/PlayInput.h"
#include "screen/Soanm.h"

#include <array>
#include <cstdint>
#include <memory>

// A link word from its "[L" to its "]": the bytes of its double-byte
// characters, cut at the room's last whole character, and where it starts.
class TLinkWordCapture {
public:
    static constexpr size_t kRoom = 128; // with the terminating zero

    void Begin(int32_t left, int32_t top);
    // The two bytes of a double-byte character, while capturing and while
    // they fit.
    void Add(uint16_t code);
    // The word, its rectangle closed at (right, bottom); null when nothing
    // is being captured. Capture is off afterwards.
    std::unique_ptr<LINKWORDS> End(int32_t right, int32_t bottom);
    void Stop() { on_ = false; }
    bool Capturing() const { return on_; }

private:
    bool on_ = false;
    std::array<char, kRoom> bytes_{};
    size_t length_ = 0;
    int32_t left_ = 0;
    int32_t top_ = 0;
};

struct TPlayTypewriter {
    static constexpr int32_t kDefaultTextColor = 15;
    static constexpr int32_t kLinkColor = 5;
    // Speaker names on a novel page and in the text history.
    static constexpr int32_t kSpeakerColor = 9;
    // Double-byte characters one step types while skipping or without delay.
    static constexpr int kFastBudget = 256;

    struct TMarkPos {
        int32_t X = 0;
        int32_t Y = 0;
        bool operator==(const TMarkPos&) const = default;
    };

    int32_t CharCounter = 0;
    int32_t TextColor = kDefaultTextColor; // palette index

    // The bundle "CURSOR" and the marks on it; a mark that its bundle cannot
    // play is not made. A mark is idle while its step is -1.
    std::shared_ptr<TBal> CursorBundle;
    std::unique_ptr<SOANM> LineMark;
    std::unique_ptr<SOANM> PageMark;

    TLinkWordCapture LinkWord;
};
