/*
 * Turns buttons into save records and keeps the button list and its three selection pointers
 * consistent. Lookups match a button by pointer identity in the owning list, so a pointer no
 * longer in it counts as absent: After and Before then start from the first or last button, and
 * Take leaves the list untouched.
 */
#include "scenario/PlayButtons.h"

#include <algorithm>
#include <utility>

tagSBUTTONREC tagSBUTTON::Record() const {
    tagSBUTTONREC r;
    r.ImageName.Set(ImageName);
    r.Name.Set(Name);
    r.Target.Set(Target);
    // Coordinates are narrowed to the record's 16-bit fields.
    r.X = static_cast<int16_t>(X);
    r.Y = static_cast<int16_t>(Y);
    // Loading takes the hit rectangle of text buttons from the record; the
    // other kinds find theirs again in their pictures.
    if (Kind == kText) {
        r.Left = static_cast<int16_t>(Left);
        r.Top = static_cast<int16_t>(Top);
        r.Right = static_cast<int16_t>(Right);
        r.Bottom = static_cast<int16_t>(Bottom);
    }
    r.Kind = static_cast<int16_t>(Kind);
    return r;
}

namespace {

using TButtonList = std::vector<std::unique_ptr<tagSBUTTON>>;

// Where the button stands in the list; the list's size when it is not there.
size_t IndexOf(const TButtonList& list, const tagSBUTTON* button) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [button](const auto& b) { return b.get() == button; });
    return static_cast<size_t>(it - list.begin());
}

} // namespace

tagSBUTTON* TPlayButtons::After(const tagSBUTTON* button) const {
    if (SelectButtons.empty())
        return nullptr;
    const size_t at = IndexOf(SelectButtons, button);
    // A button not in the list gives at == size, so like the last one it wraps to the first; with
    // three buttons, index 2 or 3 gives 0.
    const size_t next = at >= SelectButtons.size() - 1 ? 0 : at + 1;
    return SelectButtons[next].get();
}

tagSBUTTON* TPlayButtons::Before(const tagSBUTTON* button) const {
    if (SelectButtons.empty())
        return nullptr;
    const size_t at = IndexOf(SelectButtons, button);
    const size_t last = SelectButtons.size() - 1;
    // From the first button or one not in the list the step goes to the last.
    const size_t previous = at == 0 || at > last ? last : at - 1;
    return SelectButtons[previous].get();
}

tagSBUTTON* TPlayButtons::Named(const std::string& name) const {
    for (const auto& b : SelectButtons)
        if (b->Name == name)
            return b.get();
    return nullptr;
}

bool TPlayButtons::Contains(const tagSBUTTON* button) const {
    return IndexOf(SelectButtons, button) < SelectButtons.size();
}

size_t TPlayButtons::RecordCount() const {
    return static_cast<size_t>(std::count_if(SelectButtons.begin(), SelectButtons.end(),
                                             [](const auto& b) { return b->HasRecord(); }));
}

std::unique_ptr<tagSBUTTON> TPlayButtons::Take(tagSBUTTON* button) {
    const size_t at = IndexOf(SelectButtons, button);
    if (at >= SelectButtons.size())
        return nullptr;
    std::unique_ptr<tagSBUTTON> taken = std::move(SelectButtons[at]);
    SelectButtons.erase(SelectButtons.begin() + static_cast<ptrdiff_t>(at));
    // Compares against the raw pointer, whose address is still valid to compare after ownership
    // moved to taken.
    for (tagSBUTTON** slot : {&FocusedButton, &HighlightedButton, &ChosenButton})
        if (*slot == button)
            *slot = nullptr;
    return taken;
}

std::vector<std::unique_ptr<tagSBUTTON>> TPlayButtons::TakeAll() {
    FocusedButton = HighlightedButton = ChosenButton = nullptr;
    // Leaves the list empty and hands the caller every button in order.
    return std::exchange(SelectButtons, {});
}

void TPlayButtons::StoreRecords(tagPLAYSTATE& ps) const {
    size_t n = 0;
    // Register selectors are skipped, and buttons beyond the play state's capacity get no record.
    for (const auto& b : SelectButtons)
        if (b->HasRecord() && n < ps.Buttons.size())
            ps.Buttons[n++] = b->Record();
    ps.ButtonCount = static_cast<int32_t>(n);
    // Zeroing the rest leaves no record from an earlier store.
    std::fill(ps.Buttons.begin() + static_cast<ptrdiff_t>(n), ps.Buttons.end(), tagSBUTTONREC{});
}
