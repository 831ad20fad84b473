// Screen effects: the "*" record shakes, inverts, redraws, flashes or
// pulses the whole scene one step an update in state 17, with the message
// windows off the screen, and returns to the interpreter. Also the fade of
// system sub-command 25, which shows "Work" through the transitions.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

void TScnPlay::CmdScreenEffect(int16_t effect) {
    TPlayEffects& e = Effects;
    e.EffectNumber = effect;
    for (int i = 0; i < Windows.Count(); ++i)
        Windows.At(i).Flags &= ~tagMSGWINDOW::kFlagShown;
    const bool pulse = effect == TPlayEffects::kMosaicPulse;
    e.EffectStart = pulse ? 1 : 0;
    e.EffectEnd = pulse ? 32 : TPlayEffects::kQuakeSteps;
    e.EffectStep = 1;
    e.EffectValue = 0;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    ReturnState = kStateInterpreter;
    State = kStateScreenEffect;
}

void TScnPlay::StepScreenEffect() {
    // Without the screen manager's surfaces there is nothing to show.
    if (!Box || !Box->Screen || !BgUnit || !WorkUnit) {
        EndScreenEffect();
        return;
    }
    switch (Effects.EffectNumber) {
    case 0:
        EffectQuake();
        break;
    case 1:
        EffectNegative();
        break;
    case 3:
        EffectFlash(255, 255, 255);
        break;
    case 4:
        EffectFlash(255, 0, 0);
        break;
    case 5:
        EffectFlash(0, 0, 255);
        break;
    case TPlayEffects::kMosaicPulse:
        EffectMosaicPulse();
        break;
    case 2:
    default:
        // A number without an effect of its own would leave the player in
        // this state for good: it shows the scene as it stands, without the
        // windows it took off, and ends.
        EffectRedraw();
        break;
    }
}

void TScnPlay::EndScreenEffect() {
    WindowShown = 0;
    State = ReturnState;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    HoverTest(Input.PointerX, Input.PointerY);
    Dirty = 1;
}

void TScnPlay::MarkScreenDirty() {
    Box->Screen->AddDirtyArea(0, 0, ScreenWidth, ScreenHeight);
    Dirty = 1;
}

void TScnPlay::EffectQuake() {
    TPlayEffects& e = Effects;
    // The counters are checked against the table as well: a save image
    // resumed in this state brings whatever counters the player had.
    const int32_t i = e.EffectValue;
    if (i >= 0 && i < e.EffectEnd && i < TPlayEffects::kQuakeSteps) {
        const TPlayEffects::TOffset d = TPlayEffects::kQuakeOffsets[static_cast<size_t>(i)];
        // The 8-pixel inset lets the shifted part stay inside "Bg"; it is
        // stretched back over the whole screen.
        Box->StretchRect(nullptr, 0, 0, ScreenWidth, ScreenHeight, BgUnit, 8 + d.X, 8 + d.Y,
                         ScreenWidth - 16, ScreenHeight - 16);
        ++e.EffectValue;
        MarkScreenDirty();
        return;
    }
    DrawBgOnScreen();
    EndScreenEffect();
}

void TScnPlay::EffectNegative() {
    // "Bg" keeps the inverted scene; a second negative brings it back.
    Box->Negative(BgUnit);
    DrawBgOnScreen();
    EndScreenEffect();
}

void TScnPlay::EffectRedraw() {
    DrawBgOnScreen();
    EndScreenEffect();
    if (Box && Box->Screen)
        MarkScreenDirty();
}

void TScnPlay::EffectFlash(uint8_t red, uint8_t green, uint8_t blue) {
    // The colour stays, and the script goes on, until something draws the
    // scene again.
    Box->Fill(Box->Screen.get(), red, green, blue);
    EndScreenEffect();
    if (Box && Box->Screen)
        MarkScreenDirty();
}

void TScnPlay::EffectMosaicPulse() {
    TPlayEffects& e = Effects;
    if (e.EffectValue < 0) // a resumed save's counter
        e.EffectValue = 0;
    if (e.EffectValue < TPlayEffects::kMosaicPulseSteps) {
        ++e.EffectValue;
        // Blocks of 1 (no change) up to 16 and back down to 2.
        const int32_t block = e.EffectValue < 16 ? e.EffectValue : 32 - e.EffectValue;
        Box->Mosaic(WorkUnit, BgUnit, block);
        Box->CopyUnit(Box->Screen.get(), WorkUnit);
        MarkScreenDirty();
        return;
    }
    DrawBgOnScreen();
    EndScreenEffect();
}

void TScnPlay::FadeScreen() {
    if (EffectLevel != 2 && EffectsSuppressed != 1) {
        StartFade();
        return;
    }
    if (Box && BgUnit && WorkUnit)
        Box->CopyUnit(BgUnit, WorkUnit);
    DrawBgOnScreen();
    const TRunMark run = MarkRun();
    CloseSubWindow();
    RedrawWindows();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    Dirty = 1;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    Effects.ForgetSubWindowClose();
    State = kStateInterpreter;
}
