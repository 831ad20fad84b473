// The transitions that mix the two scenes: cross-fades, zooms, the slide,
// the row shifts, the mosaics and the rule wipes. Each step first moves its
// counters, ends the transition when they are through, and otherwise draws
// one frame, mostly as one image over another onto the whole screen.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

#include <algorithm>
#include <limits>

namespace {

// n * value / 256 for a size, truncated toward zero.
int32_t Part(int32_t n, int32_t value) {
    return static_cast<int32_t>(int64_t{n} * value / 256);
}

} // namespace

bool TScnPlay::EffectCounterDone() const {
    const TPlayEffects& e = Effects;
    return e.EffectStep > 0 ? e.EffectValue >= e.EffectEnd : e.EffectValue <= e.EffectEnd;
}

bool TScnPlay::StepEffectCounterUp() {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    if (e.EffectValue < e.EffectEnd)
        return true;
    EndTransition();
    return false;
}

void TScnPlay::BlendOnScreen(const TDIBUnit* over, const TDIBUnit* under, int32_t opacity) {
    Box->BlendDraw(nullptr, over, under, 0, 0, opacity, 3);
}

// The part of "Work" of value/256 its size about the centre, its bottom edge
// counted from the bottom row, stretched over the whole of dst (null: the
// screen).
void TScnPlay::StretchWorkCentre(TDIBUnit* dst, int32_t value) {
    const int32_t w = Part(ScreenWidth, value);
    const int32_t h = Part(ScreenHeight, value);
    Box->StretchRect(dst, 0, 0, ScreenWidth, ScreenHeight, WorkUnit, (ScreenWidth - w) / 2,
                     (ScreenHeight - h) / 2, w, h);
}

void TScnPlay::EffectBlend() {
    TPlayEffects& e = Effects;
    if (e.EffectMode & 1)
        e.EffectValue += e.EffectStep;
    if (EffectCounterDone()) {
        e.EffectValue = e.EffectEnd;
        e.EffectMode = 3;
        EndTransition();
        return;
    }
    Box->BlendDraw(nullptr, WorkUnit, BgUnit, 0, 0, e.EffectValue, e.EffectMode);
}

// The new scene magnified about its centre, settling to its own size.
void TScnPlay::EffectZoomIn() {
    TPlayEffects& e = Effects;
    if (!StepEffectCounterUp())
        return;
    StretchWorkCentre(nullptr, e.EffectValue);
    Box->Screen->AddDirtyArea(0, 0, ScreenWidth, ScreenHeight);
}

// The zoom of the new scene into "Bg", faded in over the old scene in "Msg".
void TScnPlay::EffectZoomBlend() {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    e.EffectValue2 += e.EffectStep2;
    if (e.EffectValue2 >= 256) {
        EndTransition();
        return;
    }
    StretchWorkCentre(BgUnit, e.EffectValue);
    BlendOnScreen(BgUnit, MsgUnit, e.EffectValue2);
}

void TScnPlay::EffectLayerZoomOut() {
    EffectLayerZoom(true);
}

void TScnPlay::EffectLayerZoomCentre() {
    EffectLayerZoom(false);
}

// The top layer's picture, left out of "Work", shrinks from four times its
// size over the rest of the scene, about the screen's centre or its own.
void TScnPlay::EffectLayerZoom(bool aboutScreenCentre) {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    // Without a picture in any layer there is nothing to zoom.
    const TDIBUnit* picture = Layers.Unit(e.EffectTopLayer);
    if (!picture) {
        EndTransition();
        return;
    }
    const int32_t px = picture->X;
    const int32_t py = picture->Y;
    if (e.EffectValue <= 256) {
        // At its own position: the layer record's offset is not applied.
        Box->Draw(WorkUnit, picture, px, py);
        EndTransition();
        return;
    }
    const int32_t pw = picture->Width;
    const int32_t ph = picture->Height;
    const int32_t sw = Part(pw, e.EffectValue);
    const int32_t sh = Part(ph, e.EffectValue);
    Box->Draw(nullptr, WorkUnit, 0, 0);
    int64_t x;
    int64_t y;
    if (aboutScreenCentre) {
        x = ScreenWidth / 2 + (int64_t{px} - ScreenWidth / 2) * e.EffectValue / 256;
        y = ScreenHeight / 2 + (int64_t{py} - ScreenHeight / 2) * e.EffectValue / 256;
    } else {
        x = int64_t{px} + pw / 2 - sw / 2;
        y = int64_t{py} + ph / 2 - sh / 2;
    }
    const auto clampToInt = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    Box->DrawScaled(nullptr, picture, clampToInt(x), clampToInt(y), sw, sh);
}

// The old scene slides down while the new one fades in over it.
void TScnPlay::EffectSlide() {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    e.EffectValue2 += e.EffectStep2;
    if (e.EffectValue2 >= 256) {
        EndTransition();
        return;
    }
    // The rows above the old scene keep what "Msg" held before.
    Box->Draw(MsgUnit, BgUnit, 0, e.EffectValue);
    BlendOnScreen(WorkUnit, MsgUnit, e.EffectValue2);
}

// The old scene's rows swing along a sine of growing amplitude while the new
// scene fades in.
void TScnPlay::EffectWave() {
    TPlayEffects& e = Effects;
    e.EffectValue2 += e.EffectStep2;
    if (!StepEffectCounterUp())
        return;
    const auto amplitude = static_cast<uint32_t>(e.EffectValue2);
    for (int32_t y = 0; y < ScreenHeight; ++y) {
        // The product is taken in 32 bits, as the table was made for.
        const auto entry = static_cast<uint32_t>(Effects.EffectTable[static_cast<size_t>(y % 256)]);
        const auto product = static_cast<int32_t>(entry * amplitude);
        Box->ShiftRow(MsgUnit, BgUnit, y, product / 4096);
    }
    BlendOnScreen(WorkUnit, MsgUnit, e.EffectValue);
}

// The old scene's rows jitter by the random offsets while the new scene
// fades in.
void TScnPlay::EffectRandomRows() {
    TPlayEffects& e = Effects;
    if (!StepEffectCounterUp())
        return;
    const int32_t r = Box->Random.Below(32768);
    for (int32_t y = 0; y < ScreenHeight; ++y)
        Box->ShiftRow(MsgUnit, BgUnit, y, Effects.EffectTable[static_cast<size_t>((r + y) % 64)]);
    BlendOnScreen(WorkUnit, MsgUnit, e.EffectValue);
}

// The new scene sharpens from coarse blocks while it fades in.
void TScnPlay::EffectMosaicIn() {
    TPlayEffects& e = Effects;
    if (!StepEffectCounterUp())
        return;
    Box->Mosaic(MsgUnit, WorkUnit, e.EffectValue2);
    e.EffectValue2 += e.EffectStep2;
    BlendOnScreen(MsgUnit, BgUnit, e.EffectValue);
}

// The old scene coarsens, first alone, then under the new scene fading in.
void TScnPlay::EffectMosaicOut() {
    TPlayEffects& e = Effects;
    if (e.EffectValue2 > 8 && !StepEffectCounterUp())
        return;
    Box->Mosaic(MsgUnit, BgUnit, e.EffectValue2);
    e.EffectValue2 += e.EffectStep2;
    BlendOnScreen(WorkUnit, MsgUnit, e.EffectValue);
}

// The old scene coarsens while the new one sharpens and fades in over it.
void TScnPlay::EffectMosaicCross() {
    TPlayEffects& e = Effects;
    if (!StepEffectCounterUp())
        return;
    Box->Mosaic(MsgUnit, BgUnit, e.EffectValue2);
    Box->Mosaic(FadeUnit, WorkUnit, 33 - e.EffectValue2);
    e.EffectValue2 += e.EffectStep2;
    BlendOnScreen(FadeUnit, MsgUnit, e.EffectValue);
}

// The rule picture's darkest parts (60) or lightest parts (61) turn to the
// new scene first. Without a rule picture the old scene stays until the end.
void TScnPlay::EffectRule() {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    if (EffectCounterDone()) {
        e.EffectValue = e.EffectEnd;
        EndTransition();
        return;
    }
    const auto threshold = static_cast<uint32_t>(e.EffectValue);
    if (e.EffectNumber == 60)
        Box->RuleWipeBelow(nullptr, WorkUnit, BgUnit, Layers.EffectLayerUnit, threshold);
    else
        Box->RuleWipeAbove(nullptr, WorkUnit, BgUnit, Layers.EffectLayerUnit, threshold);
}

// The soft rule wipes: the new scene fades in where the rule picture is
// lightest first (63), or the old one fades out where it is darkest first
// (62).
void TScnPlay::EffectRuleSoft() {
    TPlayEffects& e = Effects;
    e.EffectValue += e.EffectStep;
    if (EffectCounterDone()) {
        e.EffectValue = e.EffectEnd;
        EndTransition();
        return;
    }
    if (e.EffectNumber == 63)
        Box->RuleBlend(nullptr, WorkUnit, BgUnit, Layers.EffectLayerUnit, e.EffectValue);
    else
        Box->RuleBlend2(nullptr, BgUnit, WorkUnit, Layers.EffectLayerUnit, e.EffectValue);
}
