/*
 * Builds a menu from an image bank, reading each entry's role from its name. Part entries stand
 * alone, while item entries gather normal, focus, selected, disabled and overlay images under a
 * shared item name. Items and parts point into the bank's images, which this class owns. State
 * setters mark Changed only on a real change. The slider setters keep MinValue at most MaxValue
 * and recompute the knob offset from the images' positions along the axis, calling OnSliderChange
 * when that offset moves.
 */
#include "screen/Tmenuman.h"

#include "screen/Dibbox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kMaxNameLength = 128;

} // namespace

TMenuMan::TMenuMan(TDIBBox* box) : Box(box) {}

TMenuMan::~TMenuMan() {
    // The destructor body runs before the members are destroyed, so OnClose still sees the items.
    if (OnClose)
        OnClose(this);
}

void TMenuMan::LoadFromHandle(const std::string& path, THandle h) {
    Clear();
    Bank = std::make_unique<TMBF>();
    Bank->Load(path, h);
    // Items keep pointers to the bank's images for the menu's whole life, so
    // a bank big enough to be read lazily is decoded whole here: a lazy
    // fetch would otherwise free images the items still point at.
    Bank->DecodeAll();
    SourcePath = path;
    BaseImage = Bank->BaseImage.get();

    for (int i = 0; i < Bank->GetCount(); ++i) {
        TDIBUnit* image = Bank->GetUnitByIndex(i);
        const std::string& name = Bank->Entries[i].Name;
        // Names shorter than 3 characters are skipped, and the first character picks the role.
        if (name.size() < 3)
            continue;
        const char role = name[0];
        if (role == 'P') {
            auto part = std::make_unique<tagPARTSITEM>();
            part->Image = image;
            part->Name = name.substr(2, kMaxNameLength);
            part->Index = static_cast<int32_t>(Parts.size());
            Parts.push_back(std::move(part));
            continue;
        }
        if (role != 'D' && role != 'F' && role != 'N' && role != 'O' && role != 'S')
            continue;
        const bool vertical = name[1] == 'V';
        const bool horizontal = name[1] == 'H';
        // A second character V or H moves the name's start from 2 to 3, so "NV_Vol" and "SV_Vol"
        // both fill the item "Vol". Names are cut to 128 characters.
        const std::string itemName = name.substr(vertical || horizontal ? 3 : 2, kMaxNameLength);
        tagMENUITEM* item = nullptr;
        // Items are matched by name, so several entries fill one item. A later entry of the same
        // role replaces the earlier image.
        for (auto& it : Items)
            if (it->Name == itemName) {
                item = it.get();
                break;
            }
        if (!item) {
            auto created = std::make_unique<tagMENUITEM>();
            created->Name = itemName;
            // Index is the item's position in Items, so a result from FindItem can be passed to
            // Item.
            created->Index = static_cast<int32_t>(Items.size());
            item = created.get();
            Items.push_back(std::move(created));
        }
        switch (role) {
        case 'S':
            item->S = image;
            item->Flags |= kItemHasSelected;
            break;
        case 'D':
            item->D = image;
            item->Flags |= kItemHasDisabled;
            break;
        case 'N':
            item->N = image;
            item->Flags |= kItemHasNormal;
            break;
        case 'F':
            item->F = image;
            item->Flags |= kItemHasFocus;
            break;
        default:
            item->O = image;
            item->Flags |= kItemHasOverlay;
            break;
        }
        if (vertical)
            item->Flags |= kItemVertical;
        if (horizontal)
            item->Flags |= kItemHorizontal;
    }
    // An item with only one of the focus and selected images uses it for both.
    for (auto& it : Items) {
        if (!it->F)
            it->F = it->S;
        else if (!it->S)
            it->S = it->F;
    }
    HoverIndex = -1;
    Dragged = nullptr;
    Shown = true;
    Active = true;
    InputLocked = false;
}

void TMenuMan::Clear() {
    Dragged = nullptr;
    ClearItems();
    ClearParts();
}

// Item and base images come from the bank, so they are dropped along with it.
void TMenuMan::ClearItems() {
    Dragged = nullptr;
    Items.clear();
    Bank.reset();
    BaseImage = nullptr;
}

void TMenuMan::ClearParts() {
    Parts.clear();
}

void TMenuMan::SetLock(bool v) {
    InputLocked = v;
    HoverIndex = -1;
}

int TMenuMan::FindItem(const std::string& name) const {
    for (const auto& it : Items)
        if (it->Name == name)
            return it->Index;
    return -1;
}

void TMenuMan::DrawBase() {
    if (BaseImage)
        Box->Draw(nullptr, BaseImage, BaseImage->X, BaseImage->Y);
}

void TMenuMan::DrawPart(const std::string& name) {
    // The first part with that name ends the search, even when it has no image.
    for (const auto& p : Parts)
        if (p->Name == name) {
            if (p->Image)
                Box->Draw(nullptr, p->Image, p->Image->X, p->Image->Y);
            return;
        }
}

void TMenuMan::DrawPartOnBase(const std::string& name) {
    if (!BaseImage)
        return;
    for (const auto& p : Parts)
        if (p->Name == name) {
            if (p->Image)
                Box->Draw(BaseImage, p->Image, p->Image->X, p->Image->Y);
            return;
        }
}

TDIBUnit* TMenuMan::GetPartImage(int n) const {
    return n >= 0 && n < static_cast<int>(Parts.size()) ? Parts[n]->Image : nullptr;
}

tagMENUITEM* TMenuMan::Item(int n) const {
    return n >= 0 && n < GetItemCount() ? Items[n].get() : nullptr;
}

std::string TMenuMan::GetItemName(int n) const {
    const tagMENUITEM* it = Item(n);
    return it ? it->Name : std::string();
}

void TMenuMan::SetItemEnabled(int n, bool v) {
    // Changed is set only when the value differs; a repeated call with the same value leaves it as
    // it was.
    if (tagMENUITEM* it = Item(n); it && it->Enabled != v) {
        it->Enabled = v;
        it->Changed = true;
    }
}

bool TMenuMan::GetItemEnabled(int n) const {
    const tagMENUITEM* it = Item(n);
    return it && it->Enabled;
}

void TMenuMan::SetItemChecked(int n, bool v) {
    if (tagMENUITEM* it = Item(n); it && it->Checked != v) {
        it->Checked = v;
        it->Changed = true;
    }
}

bool TMenuMan::GetItemChecked(int n) const {
    const tagMENUITEM* it = Item(n);
    return it && it->Checked;
}

void TMenuMan::SetItemToggle(int n, bool v) {
    if (tagMENUITEM* it = Item(n)) {
        // Switching toggle mode clears Checked without setting Changed.
        it->Toggle = v;
        it->Checked = false;
    }
}

void TMenuMan::SelectRadioItem(int n, bool v) {
    if (n < 0 || n >= GetItemCount())
        return;
    // Every item loses its radio mark and hover, so v = false leaves no item marked.
    for (auto& it : Items) {
        it->Radio = false;
        it->Hovered = false;
    }
    Items[n]->Radio = v;
}

bool TMenuMan::GetItemChanged(int n) const {
    const tagMENUITEM* it = Item(n);
    return it && it->Changed;
}

TDIBUnit* TMenuMan::GetItemNormalImage(int n) const {
    const tagMENUITEM* it = Item(n);
    return it ? it->N : nullptr;
}

TDIBUnit* TMenuMan::GetItemFocusImage(int n) const {
    const tagMENUITEM* it = Item(n);
    return it ? it->F : nullptr;
}

void TMenuMan::SetSliderMin(int n, int32_t v) {
    tagMENUITEM* it = Item(n);
    if (!it)
        return;
    // The minimum is capped at MaxValue, and SetSliderMax raises its value to at least MinValue,
    // so MinValue <= MaxValue holds after either call.
    v = std::min(v, it->MaxValue);
    if (it->MinValue != v) {
        it->MinValue = v;
        it->Changed = true;
    }
    UpdateSliderRange(*it);
}

void TMenuMan::SetSliderMax(int n, int32_t v) {
    tagMENUITEM* it = Item(n);
    if (!it)
        return;
    v = std::max(v, it->MinValue);
    if (it->MaxValue != v) {
        it->MaxValue = v;
        it->Changed = true;
    }
    UpdateSliderRange(*it);
}

void TMenuMan::SetSliderValue(int n, int32_t v) {
    tagMENUITEM* it = Item(n);
    if (!it)
        return;
    // The upper bound uses max, so clamp never gets a bound below its lower one.
    v = std::clamp(v, it->MinValue, std::max(it->MinValue, it->MaxValue));
    if (it->Value != v) {
        it->Value = v;
        it->Changed = true;
    }
    UpdateSliderPos(*it);
}

int32_t TMenuMan::GetSliderMax(int n) const {
    const tagMENUITEM* it = Item(n);
    return it ? it->MaxValue : 0;
}

int32_t TMenuMan::GetSliderValue(int n) const {
    const tagMENUITEM* it = Item(n);
    return it ? it->Value : 0;
}

void TMenuMan::UpdateSliderRange(tagMENUITEM& item) {
    // The starting extremes give way to the smallest and largest Y (vertical) or X of the
    // selected, normal and focus images. A non-slider item keeps TrackMax below TrackMin.
    item.TrackMin = 2000;
    item.TrackMax = -2000;
    if (item.IsSlider()) {
        for (const TDIBUnit* u : {item.S, item.N, item.F}) {
            if (!u)
                continue;
            int32_t p = item.IsVertical() ? u->Y : u->X;
            item.TrackMin = std::min(item.TrackMin, p);
            item.TrackMax = std::max(item.TrackMax, p);
        }
    }
    UpdateSliderPos(item);
}

void TMenuMan::UpdateSliderPos(tagMENUITEM& item) {
    const int32_t pixels = item.TrackMax - item.TrackMin;
    const int32_t values = item.MaxValue - item.MinValue;
    // With no pixel span or no value range, Scale and KnobOffset keep their values, and no
    // division by zero happens.
    if (pixels == 0 || values == 0)
        return;
    item.Scale = static_cast<double>(pixels) / values;
    // Rounds half up for non-negative values. Example: a 75-pixel track over values 0 to 50 gives
    // Scale 1.5, and Value 7 gives 10.5 + 0.5, truncated to 11.
    const auto offset = static_cast<int32_t>(std::trunc(item.Value * item.Scale + 0.5));
    // OnSliderChange receives the item's Index only when the offset moves.
    if (offset != item.KnobOffset) {
        item.KnobOffset = offset;
        item.Changed = true;
        if (OnSliderChange)
            OnSliderChange(item.Index);
    }
}
