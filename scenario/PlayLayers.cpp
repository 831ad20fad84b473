/*
 * Maps layer numbers onto unit pointers and the play state's records, and edits the overlay-part
 * table in place. The part records are a packed prefix of the Parts array whose length is
 * PartCount, clamped since the stored count may come from a save image; adding appends, removing
 * shifts later records down, and freed entries are zeroed.
 */
#include "scenario/PlayLayers.h"

#include <algorithm>

namespace {

// A name as a record's room keeps it.
template <size_t N> std::string AsKept(const std::string& name) {
    // Setting and reading back a fixed room yields the name exactly as a record stores it.
    TFixedText<N> room;
    room.Set(name);
    return room.Get();
}

} // namespace

tagLAYERREC* TPlayLayers::Record(int layer) {
    if (layer >= 0 && layer < kPictureLayerCount)
        return &state_.Layers[static_cast<size_t>(layer)];
    if (layer == kEffectLayer)
        return &state_.Layers[tagPLAYSTATE::kEffectLayerRecord];
    return nullptr;
}

TDIBUnit** TPlayLayers::Slot(int layer) {
    if (layer >= 0 && layer < kPictureLayerCount)
        return &LayerUnits[static_cast<size_t>(layer)];
    return layer == kEffectLayer ? &EffectLayerUnit : nullptr;
}

TDIBUnit* TPlayLayers::Unit(int layer) const {
    if (layer >= 0 && layer < kPictureLayerCount)
        return LayerUnits[static_cast<size_t>(layer)];
    return layer == kEffectLayer ? EffectLayerUnit : nullptr;
}

int TPlayLayers::TopLayer() const {
    // Stops above layer 0, so 0 is returned both when only layer 0 holds a picture and when none
    // does.
    for (int n = kPictureLayerCount - 1; n > 0; --n)
        if (LayerUnits[static_cast<size_t>(n)])
            return n;
    return 0;
}

bool TPlayLayers::SwapWaiting() const {
    // The stored count is capped at 8 records; a count of 0 or 1 checks no layer.
    const int count = std::min(state_.LayerSwapCount, kPictureLayerCount);
    for (int n = 1; n < count; ++n)
        if (state_.Layers[static_cast<size_t>(n)].State == 4)
            return true;
    return false;
}

int TPlayLayers::PartCount() const {
    return std::clamp(state_.PartCount, 0, tagPLAYSTATE::kPartCount);
}

bool TPlayLayers::AddPart(const std::string& bank, const std::string& part, int16_t kind) {
    const int n = PartCount();
    if (n >= tagPLAYSTATE::kPartCount)
        return false;
    tagPARTREC& r = state_.Parts[static_cast<size_t>(n)];
    // Reset first so no field of an earlier record remains.
    r = tagPARTREC{};
    r.BankName.Set(bank);
    r.PartName.Set(part);
    r.Kind = kind;
    state_.PartCount = n + 1;
    return true;
}

bool TPlayLayers::RemovePart(const std::string& bank, const std::string& part, int16_t kind) {
    // A long name was cut when it was recorded; it is compared as it was kept.
    const std::string keptBank = AsKept<decltype(tagPARTREC::BankName)::Room>(bank);
    const std::string keptPart = AsKept<decltype(tagPARTREC::PartName)::Room>(part);
    const int n = PartCount();
    auto begin = state_.Parts.begin();
    auto end = begin + n;
    auto it = std::find_if(begin, end, [&](const tagPARTREC& r) {
        return r.Kind == kind && r.PartName.Get() == keptPart && r.BankName.Get() == keptBank;
    });
    if (it == end)
        return false;
    // Later records move down one and the freed last entry is zeroed; e.g. removing record 1 of 4
    // moves 2 and 3 to 1 and 2 and clears 3.
    std::move(it + 1, end, it);
    *(end - 1) = tagPARTREC{};
    state_.PartCount = n - 1;
    return true;
}

std::optional<tagPARTREC> TPlayLayers::TakeLastPart(int16_t kind) {
    const int n = PartCount();
    if (n <= 0 || state_.Parts[static_cast<size_t>(n - 1)].Kind != kind)
        return std::nullopt;
    tagPARTREC& slot = state_.Parts[static_cast<size_t>(n - 1)];
    // Copied before the slot is cleared.
    const tagPARTREC last = slot;
    slot = tagPARTREC{};
    state_.PartCount = n - 1;
    return last;
}
