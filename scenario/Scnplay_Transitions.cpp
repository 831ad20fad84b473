// Transitions: the "~" record composes the picture layers into "Work" and
// shows the new scene at once or through an effect run one step an update
// in state 3, from the old scene in "Bg" and on the screen; when the effect
// ends, "Work" becomes "Bg".
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

void TScnPlay::CmdTransition(int16_t effect) {
    Effects.EffectNumber = RunToEnd ? 0 : effect;
    const int32_t number = Effects.EffectNumber;
    const bool instant = number == 0 || EffectLevel == 2 || EffectsSuppressed == 1;
    if (!instant && (number == 23 || number == 24)) {
        // The layer zooms draw the top layer themselves, step by step.
        Effects.EffectTopLayer = Layers.TopLayer();
        ComposeWork(Effects.EffectTopLayer);
    } else {
        ComposeWork();
    }
    if (instant) {
        ShowWorkAtOnce();
        return;
    }
    Effects.EffectStart = 0;
    Effects.EffectEnd = 255;
    Effects.EffectStep = 64;
    Effects.EffectValue = 0;
    Effects.EffectMode = 1;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    SetupTransition();
    ReturnState = kStateInterpreter;
    State = kStateTransition;
}

void TScnPlay::ComposeWork(int leaveOut) {
    if (!Box || !WorkUnit)
        return;
    for (int n = 0; n < TPlayLayers::kPictureLayerCount; ++n) {
        TDIBUnit* picture = Layers.LayerUnits[static_cast<size_t>(n)];
        if (!picture || n == leaveOut)
            continue;
        const tagLAYERREC& record = *Layers.Record(n);
        Box->Draw(WorkUnit, picture, record.X + picture->X, record.Y + picture->Y);
    }
}

void TScnPlay::ShowWorkAtOnce() {
    if (Box && BgUnit && WorkUnit)
        Box->Draw(BgUnit, WorkUnit, 0, 0);
    DrawBgOnScreen();
    if (NovelMode) {
        RedrawWindows();
        AfterRedrawWindows();
    }
    Dirty = 1;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    State = GalleryMode ? kStateMessageWait : kStateInterpreter;
}

// Shows the old scene without its windows. The counters that each
// numbered effect sets up for itself arrive with the effects.
void TScnPlay::SetupTransition() {
    DrawBgOnScreen();
}

// State 3: one step of the effect of the effect number. The numbered
// effects are not built yet: until they are, every number ends the
// transition at its first step with the new scene shown.
void TScnPlay::StepTransition() {
    EndTransition();
}

void TScnPlay::EndTransition() {
    if (Box && BgUnit && WorkUnit)
        Box->CopyUnit(BgUnit, WorkUnit);
    DrawBgOnScreen();
    State = GalleryMode ? kStateMessageWait : ReturnState;
    if (Effects.TakeSubWindowClose()) {
        CloseSubWindow();
        RedrawWindows();
        return;
    }
    // Outside novel mode the message window stays hidden until the next
    // text opens it.
    if (!NovelMode)
        return;
    RedrawWindows();
    WindowShown = 1;
    if (FireHook(OnRefreshBar, *this) != TRunFate::GoesOn)
        return;
    if (FireHook(OnScenarioChanged, std::string(ScenarioName)) != TRunFate::GoesOn)
        return;
    HoverTest(Input.PointerX, Input.PointerY);
}
