/*
 * Draws the menu and turns mouse input into hover, drag and click notifications. HitTest finds the
 * enabled, visible item under the pointer and stores it in HoverIndex. When that changes, it
 * redraws and reports focus or unfocus. MouseDown acts on HoverIndex: it either starts a slider
 * drag or fires OnClick. MouseMove moves a dragged knob and then hit-tests again, and MouseUp ends
 * the drag. Drawing and hit testing share ItemPosition, so a slider knob is drawn and hit at the
 * same place.
 */
#include "screen/Dibbox.h"
#include "screen/Tmenuman.h"

#include <algorithm>
#include <cmath>

void TMenuMan::PutImage(TDIBUnit* image, int32_t x, int32_t y) {
    if (!image)
        return;
    // With a background set, the image is alpha-blended over it; otherwise it is drawn plainly.
    if (Background)
        Box->DrawAlpha(nullptr, Background, image, x, y);
    else
        Box->Draw(nullptr, image, x, y);
}

void TMenuMan::ItemPosition(const tagMENUITEM& item, const TDIBUnit* image, int32_t& x,
                            int32_t& y) const {
    x = image ? image->X : 0;
    y = image ? image->Y : 0;
    // For a slider, the knob's track coordinate replaces the image's own, along the slider's axis
    // only.
    if (item.IsVertical())
        y = item.TrackMin + item.KnobOffset;
    else if (item.IsSlider())
        x = item.TrackMin + item.KnobOffset;
}

void TMenuMan::Draw() {
    if (!Shown || !Active)
        return;
    if (BaseImage)
        PutImage(BaseImage, BaseImage->X, BaseImage->Y);
    for (auto& owned : Items) {
        tagMENUITEM& it = *owned;
        if (!it.Visible)
            continue;
        it.Hovered = it.Index == HoverIndex;
        TDIBUnit* image;
        // A hovered item shows S when checked and F otherwise, falling back to N when that image
        // is missing.
        if (!it.Enabled)
            image = it.D;
        else if (HoverFeedback && it.Hovered && it.HoverLook)
            image = (it.Checked ? it.S : it.F) ? (it.Checked ? it.S : it.F) : it.N;
        else
            image = (it.Radio || it.Checked) ? it.S : it.N;
        if (image) {
            int32_t x, y;
            ItemPosition(it, image, x, y);
            // Erases the knob's previous spot by copying that area back from the base image before
            // drawing at the new spot.
            if (it.IsSlider() && BaseImage && it.LastDrawnX >= 0)
                Box->RestoreUnitArea(nullptr, BaseImage, image, it.LastDrawnX, it.LastDrawnY);
            PutImage(image, x, y);
            it.LastDrawnX = x;
            it.LastDrawnY = y;
            it.Changed = false;
        }
        if (it.Hovered && it.O) {
            PutImage(it.O, it.O->X, it.O->Y);
            it.Changed = false;
        }
    }
    // The closure runs from a copy, so it may replace OnAfterDraw while running.
    if (OnAfterDraw) {
        auto onAfterDraw = OnAfterDraw;
        onAfterDraw(this);
    }
}

bool TMenuMan::HitTest(int32_t x, int32_t y) {
    if (!Shown || !Active || InputLocked || !Bank || Bank->GetCount() == 0)
        return false;
    LastMouseX = x;
    LastMouseY = y;
    LastName.clear();
    int32_t hover = -1;
    for (const auto& owned : Items) {
        const tagMENUITEM& it = *owned;
        if (!it.Enabled || !it.Visible)
            continue;
        // The hit box is the normal image, or the focus image when there is no normal one.
        const TDIBUnit* image = it.N ? it.N : it.F;
        if (!image)
            continue;
        int32_t left, top;
        ItemPosition(it, image, left, top);
        if (left <= x && x < left + image->Width && top <= y && y < top + image->Height) {
            hover = it.Index;
            break;
        }
    }
    // An unchanged hover returns false, so no redraw and no repeated focus sound or closure.
    if (hover == HoverIndex)
        return false;
    HoverIndex = hover;
    if (HoverFeedback)
        Draw();
    if (hover >= 0) {
        const tagMENUITEM& it = *Items[hover];
        LastName = it.Name;
        // A checked item gets no focus sound or focus closure.
        if (!it.Checked) {
            if (OnSound)
                OnSound(kSoundFocus);
            // The closure may destroy the menu: it runs from a copy, and
            // nothing of the menu is touched after.
            if (auto onFocus = OnFocus)
                onFocus(hover);
        }
    } else {
        // Leaving all items always tells the owner, whatever the item left.
        auto onUnFocus = OnUnFocus;
        if (OnSound)
            OnSound(kSoundUnfocus);
        if (onUnFocus)
            onUnFocus(-1);
    }
    return true;
}

bool TMenuMan::MouseMove(void*, TShiftState, int32_t x, int32_t y) {
    bool dragged = false;
    if (Dragged) {
        tagMENUITEM& it = *Dragged;
        if (it.IsVertical()) {
            // The vertical value ignores the grab offset and truncates. For example, with TrackMin
            // 100, Scale 2 and y 107, the value is 3.
            y = std::clamp(y, it.TrackMin, std::max(it.TrackMin, it.TrackMax));
            if (it.Scale != 0) {
                it.Value = static_cast<int32_t>(std::trunc((y - it.TrackMin) / it.Scale));
                it.Changed = true;
                UpdateSliderPos(it);
            }
        } else {
            // The horizontal value subtracts the grab offset and rounds. For example, with
            // TrackMin 100, Scale 2 and px 105, (5/2 + 0.5) truncates to 3.
            int32_t px =
                std::clamp(x - it.DragGrabX, it.TrackMin, std::max(it.TrackMin, it.TrackMax));
            if (it.Scale != 0) {
                it.Value = static_cast<int32_t>(std::trunc((px - it.TrackMin) / it.Scale + 0.5));
                it.Changed = true;
                UpdateSliderPos(it);
            }
        }
        dragged = true;
    }
    bool hovered = HitTest(x, y);
    return dragged || hovered;
}

bool TMenuMan::MouseUp(void*, TMouseButton, TShiftState, int32_t, int32_t) {
    Dragged = nullptr;
    return false;
}

bool TMenuMan::MouseDown(void*, TMouseButton button, TShiftState, int32_t x, int32_t y) {
    if (!Shown || !Active || InputLocked)
        return false;
    Dragged = nullptr;
    if (button == TMouseButton::Right && RightButtonCancels) {
        // HoverIndex goes back to -1 only when an OnClick closure exists.
        LastName = "CANCEL";
        HoverIndex = kCancel;
        if (OnSound)
            OnSound(kSoundCancel);
        if (auto onClick = OnClick) {
            HoverIndex = -1;
            onClick(kCancel);
        }
        return true;
    }
    if (button != TMouseButton::Left)
        return false;
    if (Items.empty()) {
        LastName = "all";
        HoverIndex = -1;
        if (auto onClick = OnClick)
            onClick(kNoItems);
        return true;
    }
    if (HoverIndex < 0 || HoverIndex >= GetItemCount())
        return false;
    tagMENUITEM& it = *Items[HoverIndex];
    if (it.IsSlider()) {
        Dragged = &it;
        // The grab offset keeps the knob from jumping to the pointer when dragging starts.
        GrabX = x - it.LastDrawnX;
        GrabY = y - it.LastDrawnY;
        it.DragGrabX = GrabX;
        it.DragGrabY = GrabY;
        return true;
    }
    if (auto onClick = OnClick) {
        LastName = it.Name;
        if (it.Toggle)
            it.Checked = !it.Checked;
        // The index is taken before the closures run, since they may change the menu.
        const int index = HoverIndex;
        if (ClickSound && OnSound)
            OnSound(kSoundClick);
        onClick(index);
    }
    return true;
}
