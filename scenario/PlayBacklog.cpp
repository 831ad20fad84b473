/*
 * Stores history lines in fixed 64-byte ring slots and reads them back: each add goes through
 * NextSlot, Line maps a position counted from the oldest held line to its slot, and
 * TBacklogLine::Read splits a slot into a page break, a speaker with an optional voice, or text.
 * The first line shown lives in the scroll bar's slider item when there is one, else in a private
 * clamped value.
 */
#include "scenario/PlayBacklog.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char kSpeakerOpen[] = "%\x81\x79"; // %【
constexpr char kSpeakerClose[] = "\x81\x7a"; // 】

} // namespace

TBacklogLine TBacklogLine::Read(std::span<const uint8_t> slot) {
    TBacklogLine line;
    const auto end = std::find(slot.begin(), slot.end(), uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(slot.data()),
                                static_cast<size_t>(end - slot.begin()));
    if (text == "/") {
        line.Kind = TKind::PageBreak;
        return line;
    }
    if (text.empty() || text[0] != '%') {
        line.Text = text;
        return line;
    }
    line.Kind = TKind::Speaker;
    line.Text = text.substr(1);
    // The voice counts only when all its bytes lie inside the slot.
    const size_t mark = text.size() + 1;
    if (mark + TBacklog::kVoiceSize < slot.size() && slot[mark] == '#')
        line.Voice = slot.subspan(mark + 1, TBacklog::kVoiceSize);
    return line;
}

void TBacklog::Clear() {
    write_ = 0;
    count_ = 0;
    VoiceFrameCount = 0;
    HoveredVoiceFrame = -1;
}

void TBacklog::Restore(int32_t writeIndex, int32_t count, std::span<const uint8_t> ring) {
    write_ = std::max(writeIndex, 0);
    count_ = std::clamp(count, 0, kLineCount);
    ring_.fill(0);
    std::copy_n(ring.begin(), std::min(ring.size(), ring_.size()), ring_.begin());
    VoiceFrameCount = 0;
    HoveredVoiceFrame = -1;
}

uint8_t* TBacklog::NextSlot() {
    uint8_t* slot = ring_.data() + static_cast<size_t>(write_ % kLineCount) * kLineSize;
    // A write index from a save image may stand at the top of its range:
    // it goes on from the same slot a ring's length above its slot number.
    if (write_ == std::numeric_limits<int32_t>::max())
        write_ = write_ % kLineCount + kLineCount;
    // From INT32_MAX (slot 255) the index becomes 512, slot 0, the same slot one past INT32_MAX
    // names, without signed overflow.
    ++write_;
    count_ = std::min(count_ + 1, kLineCount);
    // Zeroing keeps every shorter line terminated and leaves none of the replaced line's bytes.
    std::fill_n(slot, kLineSize, uint8_t{0});
    return slot;
}

void TBacklog::AddText(std::string_view text) {
    const size_t n = SjisPrefixLength(text, kTextRoom);
    std::memcpy(NextSlot(), text.data(), n);
}

void TBacklog::AddName(std::string_view name, std::optional<std::span<const uint8_t>> voice) {
    // A voice under 20 bytes is dropped and the name gets the unvoiced room: 3 + 58 + 2 + 1 fills
    // the 64 bytes exactly.
    const bool voiced = voice && voice->size() >= kVoiceSize;
    const size_t n = SjisPrefixLength(name, voiced ? kVoicedNameRoom : kNameRoom);
    std::string line = kSpeakerOpen;
    line.append(name.substr(0, n)).append(kSpeakerClose);
    line.push_back('\0');
    if (voiced) {
        line.push_back('#');
        line.append(reinterpret_cast<const char*>(voice->data()), kVoiceSize);
    }
    std::memcpy(NextSlot(), line.data(), line.size());
}

std::span<const uint8_t> TBacklog::Line(int32_t n) const {
    if (count_ <= 0)
        return {};
    n = std::clamp(n, 0, count_ - 1);
    // Computed in 64 bits so the subtraction cannot overflow; a restored write index below the
    // count goes negative, e.g. write 2, count 5, n 0 gives -3, slot 253.
    const int64_t slot = (int64_t{write_} - count_ + n) % kLineCount;
    const size_t at = static_cast<size_t>(slot < 0 ? slot + kLineCount : slot) * kLineSize;
    return std::span<const uint8_t>(ring_).subspan(at, kLineSize);
}

bool TBacklog::HasSlider() const {
    return ScrollBar && ScrollBar->GetItemCount() > kSliderItem;
}

int32_t TBacklog::FirstShown() const {
    return HasSlider() ? ScrollBar->GetSliderValue(kSliderItem) : ownSlider_.Value;
}

void TBacklog::SetFirstShown(int32_t line) {
    if (HasSlider())
        ScrollBar->SetSliderValue(kSliderItem, line);
    else
        ownSlider_.Value = std::clamp(line, 0, ownSlider_.Max);
}

void TBacklog::SetShownRange(int32_t last) {
    ownSlider_.Max = std::max(last, 0);
    ownSlider_.Value = std::clamp(ownSlider_.Value, 0, ownSlider_.Max);
    if (HasSlider()) {
        ScrollBar->SetSliderMin(kSliderItem, 0);
        ScrollBar->SetSliderMax(kSliderItem, last);
    }
}
