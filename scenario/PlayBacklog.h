// The text history ring: 256 lines of 64 bytes, the next line going to slot
// (lines written since the last clear) modulo 256, at most 256 lines held.
// A line is a page break "/", a speaker line "%【name】" (a set voice's first
// 20 bytes after its terminator and a "#"), or the start of a text. The
// view's state is kept here too: its layout, the scroll bar whose slider
// gives the first line shown, and the voice blocks of the page shown.
#pragma once

#include "platform/Rect.h"
#include "screen/Tmenuman.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct tagTXTLAYOUT;

// What a ring line holds, read within its slot: a line without a terminator
// (a damaged save image) ends at the slot's end.
struct TBacklogLine {
    enum class TKind { PageBreak, Speaker, Text };
    TKind Kind = TKind::Text;
    std::string Text;               // as drawn: without a speaker's "%"
    std::span<const uint8_t> Voice; // a speaker's voice bytes, or empty
    static TBacklogLine Read(std::span<const uint8_t> slot);
};

// One voice block of the page shown: the speaker line with a voice and the
// lines after it up to a page break.
struct TVoiceFrame {
    enum : int32_t { kOpen = 0, kFramed = 1, kLit = 2 };
    int32_t Number = 0;
    int32_t State = kOpen;
    TRect Rect;                     // right and bottom exclusive
    const uint8_t* Voice = nullptr; // the voice bytes inside the ring line
};

class TBacklog {
public:
    static constexpr int32_t kLineSize = 64;
    static constexpr int32_t kLineCount = 256;
    static constexpr size_t kRingSize = 0x4000;
    static_assert(kRingSize == size_t{kLineSize} * kLineCount);
    // A text keeps this many bytes; a speaker's name 58, or 37 with a voice,
    // so that "%【", the name, "】", its terminator, "#" and the voice's
    // bytes stay inside the slot.
    static constexpr size_t kTextRoom = kLineSize - 1;
    static constexpr size_t kVoiceSize = 20;
    static constexpr size_t kNameRoom = 58;
    static constexpr size_t kVoicedNameRoom = kLineSize - 3 - 2 - 1 - 1 - kVoiceSize;
    static constexpr int kMaxVoiceFrames = 32;
    static constexpr int kSliderItem = 2;

    // Forgets the lines and the voice blocks shown.
    void Clear();
    // Lines written since the last clear; the next one goes to this slot
    // modulo 256.
    int32_t WriteIndex() const { return write_; }
    // Lines held, 0..256.
    int32_t Count() const { return count_; }
    // The ring as a save image stores it.
    std::span<const uint8_t, kRingSize> Ring() const { return ring_; }
    // Takes a ring back as a save image holds it. The numbers are outside
    // input: a negative write index becomes 0, the count is brought into
    // 0..256, and a short ring leaves the rest of the lines empty.
    void Restore(int32_t writeIndex, int32_t count, std::span<const uint8_t> ring);

    // A text line: its first bytes, never half a double-byte character.
    void AddText(std::string_view text);
    // A speaker line, with the voice's first 20 bytes when one is given.
    void AddName(std::string_view name, std::optional<std::span<const uint8_t>> voice);
    // Line n counted from the oldest held (n past the newest is the
    // newest); empty when the ring is empty.
    std::span<const uint8_t> Line(int32_t n) const;

    // The first line the view shows: the scroll bar's slider value, or the
    // view's own when the bar has no slider item.
    int32_t FirstShown() const;
    void SetFirstShown(int32_t line);
    // The slider runs from 0 to `last` (0 when `last` is below it).
    void SetShownRange(int32_t last);

    // The history view's scroll bar menu; its item 2 is the slider whose
    // value is the first line shown. The shell has it made at start.
    std::unique_ptr<TMenuMan> ScrollBar;
    tagTXTLAYOUT* HistoryLayout = nullptr; // the screen manager's "History"
    std::array<TVoiceFrame, kMaxVoiceFrames> VoiceFrames{};
    int32_t VoiceFrameCount = 0;
    int32_t HoveredVoiceFrame = -1;

private:
    // The slot of the next line, and the write index moved on past it.
    uint8_t* NextSlot();
    bool HasSlider() const;

    std::array<uint8_t, kRingSize> ring_{};
    int32_t write_ = 0;
    int32_t count_ = 0;
    struct {
        int32_t Max = 0;
        int32_t Value = 0;
    } ownSlider_;
};
