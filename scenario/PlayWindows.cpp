/*
 * Works on the message-window records inside a tagPLAYSTATE held by reference, so every change
 * lands in the state that is saved. Count clamps the stored count, and Append, FindLayout and
 * Remove all go through it, so a damaged count never reaches past the 8 records. Each record's
 * page lines sit back to back in its fixed store: StoreLine appends whole script records, and
 * Lines reads them back using each record's first stored byte as its length.
 */
#include "scenario/PlayWindows.h"

#include "resource/Dibunit.h"

#include <algorithm>
#include <cstring>

TPlayWindows::TPlayWindows(tagPLAYSTATE& state) : state_(state) {}

TPlayWindows::~TPlayWindows() = default;

int TPlayWindows::Count() const {
    return std::clamp(state_.WindowCount, 0, tagPLAYSTATE::kWindowCount);
}

tagMSGWINDOW* TPlayWindows::Append(int16_t layoutNumber) {
    const int32_t i = Count();
    if (i >= tagPLAYSTATE::kWindowCount)
        return nullptr;
    tagMSGWINDOW& w = state_.Windows[static_cast<size_t>(i)];
    // The room is reset whole, so nothing from a window that used it before remains.
    w = tagMSGWINDOW{};
    w.LayoutNumber = layoutNumber;
    w.Index = static_cast<int16_t>(i);
    w.WritePos = 0;
    state_.WindowCount = i + 1;
    return &w;
}

tagMSGWINDOW* TPlayWindows::AtCurrentIndex() {
    int32_t i = state_.WindowIndex;
    if (i < 0 || i >= Count())
        i = 0;
    return &state_.Windows[static_cast<size_t>(i)];
}

int TPlayWindows::FindLayout(int layoutNumber) const {
    for (int i = 0; i < Count(); ++i)
        if (state_.Windows[static_cast<size_t>(i)].LayoutNumber == layoutNumber)
            return i;
    return -1;
}

void TPlayWindows::Remove(int i, tagMSGWINDOW*& current) {
    const int count = Count();
    if (i < 0 || i >= count)
        return;
    // Where the current window stands before the move, or -1.
    int at = -1;
    // The current window is found by address before the move, because the move changes which room
    // it lives in.
    for (int k = 0; k < count; ++k)
        if (current == &state_.Windows[static_cast<size_t>(k)])
            at = k;
    auto& rooms = state_.Windows;
    // The later records move down one room, the freed last room is cleared, and the moved records
    // are renumbered.
    std::move(rooms.begin() + i + 1, rooms.begin() + count, rooms.begin() + i);
    rooms[static_cast<size_t>(count - 1)] = tagMSGWINDOW{};
    for (int k = i; k < count - 1; ++k)
        rooms[static_cast<size_t>(k)].Index = static_cast<int16_t>(k);
    state_.WindowCount = count - 1;

    // For example, with 4 records, removing record 1 while the index is 3 makes it 2. The clamp
    // then keeps the index within the 3 records that are left.
    if (state_.WindowIndex > i)
        --state_.WindowIndex;
    if (at == i)
        current = nullptr;
    else if (at > i)
        current = &rooms[static_cast<size_t>(at - 1)];
    state_.WindowIndex = std::clamp(state_.WindowIndex, 0, std::max(count - 2, 0));
}

bool TPlayWindows::StoreLine(tagMSGWINDOW& w, const TScriptRecord& rec) {
    const int32_t len = rec.Length();
    // A record must be at least 2 bytes. The room test is written as a subtraction so that len
    // plus WritePos cannot overflow.
    if (len < 2 || w.WritePos < 0 || len > tagMSGWINDOW::kLineStoreSize - w.WritePos)
        return false;
    std::memcpy(w.LineStore.data() + w.WritePos, rec.Bytes.data(), static_cast<size_t>(len));
    w.WritePos += len;
    ++w.LineCount;
    return true;
}

std::vector<TScriptRecord> TPlayWindows::Lines(const tagMSGWINDOW& w) {
    std::vector<TScriptRecord> lines;
    const int32_t end = std::clamp(w.WritePos, 0, tagMSGWINDOW::kLineStoreSize);
    int32_t pos = 0;
    // Reading stops at the line count, or earlier when the written part of the store runs out.
    for (int32_t n = 0; n < w.LineCount && pos < end; ++n) {
        const int32_t len = w.LineStore[static_cast<size_t>(pos)];
        if (len < 2 || len > end - pos)
            break;
        TScriptRecord& rec = lines.emplace_back();
        std::copy_n(w.LineStore.begin() + pos, len, rec.Bytes.begin());
        pos += len;
    }
    return lines;
}
