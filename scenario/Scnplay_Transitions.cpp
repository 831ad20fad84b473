// Transitions: the "~" record composes the picture layers into "Work" and
// shows the new scene at once or through an effect run one step an update
// in state 3, from the old scene in "Bg" and on the screen; when the effect
// ends, "Work" becomes "Bg".
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

#include <cmath>

// Effect 0 shows the scene at once, and RunToEnd forces it; EffectLevel 2 or suppressed effects do
// the same for any number.
void TScnPlay::CmdTransition(int16_t effect) {
    Effects.EffectNumber = RunToEnd ? 0 : effect;
    const int32_t number = Effects.EffectNumber;
    const bool instant = number == 0 || EffectLevel == 2 || EffectsSuppressed == 1;
    // Only effects 23 and 24 leave the top layer out of "Work". Every other effect, and any
    // instant one, composes all layers.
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
    // These are the defaults for every effect. SetupTransition overwrites only the fields its case
    // needs, so cases such as 7 to 20 or 43 run on the start, end and mode set here.
    Effects.EffectStart = 0;
    Effects.EffectEnd = 255;
    Effects.EffectStep = 64;
    Effects.EffectValue = 0;
    Effects.EffectMode = 1;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    // If the hook does not let the run go on, the effect is never set up and State is left as it
    // was.
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    SetupTransition();
    ReturnState = kStateInterpreter;
    State = kStateTransition;
}

void TScnPlay::ComposeWork(int leaveOut) {
    if (!Box || !WorkUnit)
        return;
    // Layers are drawn in index order, so a higher layer covers a lower one. Each layer is placed
    // at its record's offset plus the unit's own offset.
    for (int n = 0; n < TPlayLayers::kPictureLayerCount; ++n) {
        TDIBUnit* picture = Layers.LayerUnits[static_cast<size_t>(n)];
        if (!picture || n == leaveOut)
            continue;
        const tagLAYERREC& record = *Layers.Record(n);
        Box->Draw(WorkUnit, picture, record.X + picture->X, record.Y + picture->Y);
    }
}

void TScnPlay::ShowWorkAtOnce() {
    // Only the screen shows "Bg", so "Work" is copied into it before drawing.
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
    // The gallery stops after each scene in the message wait; play returns to the interpreter.
    State = GalleryMode ? kStateMessageWait : kStateInterpreter;
}

void TScnPlay::SetupTransition() {
    DrawBgOnScreen();
    const bool fast = FastEffects();
    TPlayEffects& e = Effects;
    // For example, case 60 steps 16 a frame, or 64 when fast.
    const auto stepTo = [&](int32_t full, int32_t quick) { e.EffectStep = fast ? quick : full; };
    // The effects that move or blend the old scene keep a copy of it in "Msg".
    const auto keepOldScene = [this] {
        if (Box && MsgUnit && BgUnit)
            Box->Draw(MsgUnit, BgUnit, 0, 0);
    };
    switch (e.EffectNumber) {
    case 5:
        e.EffectStart = 76;
        e.EffectEnd = 256;
        e.EffectValue = 76;
        // The step is 180 / 8 = 22, or 180 / 3 = 60 when fast.
        stepTo((256 - 76) / 8, (256 - 76) / 3);
        break;
    case 7:
    case 11:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        e.SweepPos = 0;
        break;
    case 22:
        e.EffectStart = 102;
        e.EffectEnd = 256;
        e.EffectValue = 102;
        e.EffectValue2 = 0;
        e.EffectDivisor = fast ? 3 : 8;
        // With a divisor of 8, the step is 154 / 8 = 19 and the second step is 256 / 8 = 32.
        e.EffectStep = (256 - 102) / e.EffectDivisor;
        e.EffectStep2 = 256 / e.EffectDivisor;
        keepOldScene();
        break;
    case 23:
    case 24:
        e.EffectStart = 1024;
        e.EffectEnd = 256;
        e.EffectValue = 1024;
        e.EffectValue2 = 0;
        e.EffectDivisor = fast ? 8 : 16;
        // The step is negative, so the value falls from 1024 toward 256. Integer division gives
        // -768 / 16 = -48, or -96 when fast.
        e.EffectStep = (256 - 1024) / e.EffectDivisor;
        break;
    case 25:
    case 26:
    case 27:
        // Effects 25, 26 and 27 step 16, 32 and 64, or all 128 when fast.
        stepTo(16 << (e.EffectNumber - 25), 128);
        e.EffectMode = 3;
        break;
    case 29:
        e.EffectStart = 0;
        e.EffectValue = 0;
        e.EffectValue2 = 0;
        e.EffectEnd = ScreenHeight;
        stepTo(ScreenHeight / 16, ScreenHeight / 4);
        e.EffectStep2 = 16;
        keepOldScene();
        break;
    case 38:
        e.EffectEnd = 255;
        e.EffectValue = 0;
        e.EffectValue2 = 8;
        stepTo(8, 16);
        e.EffectStep2 = fast ? 64 : 32;
        // Effect 38 is the only one that fills the whole table, with the sine.
        MakeSineTable();
        break;
    case 40:
        e.EffectEnd = 255;
        e.EffectValue = 0;
        e.EffectValue2 = 33;
        stepTo(8, 16);
        e.EffectStep2 = fast ? -2 : -1;
        break;
    case 41:
    case 42:
        e.EffectEnd = 255;
        e.EffectValue = 0;
        e.EffectValue2 = 2;
        stepTo(8, 16);
        e.EffectStep2 = fast ? 2 : 1;
        break;
    case 43:
        e.EffectEnd = 255;
        e.EffectValue = 0;
        stepTo(16, 64);
        MakeRandomRowTable();
        break;
    case 60:
        e.EffectValue = 0;
        e.EffectEnd = 255;
        stepTo(16, 64);
        break;
    case 61:
        e.EffectValue = 256;
        e.EffectEnd = 0;
        // Effects 61 and 62 count downward, so their steps are negative. Effect 61 goes from 256
        // to 0; effect 62 goes from 255 to -256.
        stepTo(-16, -64);
        break;
    case 62:
        e.EffectValue = 255;
        e.EffectEnd = -256;
        stepTo(-16, -64);
        break;
    case 63:
        e.EffectValue = -256;
        e.EffectEnd = 255;
        stepTo(16, 64);
        break;
    default:
        // A cross-fade of 3 steps, or 1 when fast, as for effect 27.
        stepTo(64, 128);
        e.EffectMode = 3;
        break;
    }
}

void TScnPlay::StepTransition() {
    // Without the screen manager's surfaces there is nothing to show.
    if (!Box || !Box->Screen || !BgUnit || !MsgUnit || !WorkUnit || !FadeUnit) {
        EndTransition();
        return;
    }
    // Each step redraws, so the frame is marked changed before dispatching. Effects 60 and 61
    // share one routine, and 62 and 63 share another.
    Dirty = 1;
    switch (Effects.EffectNumber) {
    case 5:
        EffectZoomIn();
        break;
    case 7:
        EffectRowsFromEdges();
        break;
    case 11:
        EffectHorizontalBlinds();
        break;
    case 13:
        EffectVerticalBlinds();
        break;
    case 16:
        EffectCurtain();
        break;
    case 17:
        EffectWipeDown();
        break;
    case 18:
        EffectWipeUp();
        break;
    case 19:
        EffectWipeRight();
        break;
    case 20:
        EffectWipeLeft();
        break;
    case 22:
        EffectZoomBlend();
        break;
    case 23:
        EffectLayerZoomOut();
        break;
    case 24:
        EffectLayerZoomCentre();
        break;
    case 29:
        EffectSlide();
        break;
    case 38:
        EffectWave();
        break;
    case 40:
        EffectMosaicIn();
        break;
    case 41:
        EffectMosaicOut();
        break;
    case 42:
        EffectMosaicCross();
        break;
    case 43:
        EffectRandomRows();
        break;
    case 60:
    case 61:
        EffectRule();
        break;
    case 62:
    case 63:
        EffectRuleSoft();
        break;
    // Effects 25 to 27 and every number without its own case blend.
    default:
        EffectBlend();
        break;
    }
}

void TScnPlay::StartFade() {
    TPlayEffects& e = Effects;
    e.EffectStart = 0;
    e.EffectEnd = 255;
    // StartFade leaves EffectNumber as it stands, so StepTransition dispatches on whatever number
    // was last set. Level 1 fades in 4 steps of 64; other levels step 8.
    e.EffectStep = EffectLevel == 1 ? 64 : 8;
    e.EffectValue = 0;
    e.EffectMode = 1;
    // The effects that end on their second counter (the zoom blend, the
    // slide, the coarsening mosaic) would otherwise run on the values an
    // earlier effect left, which may never reach their end.
    e.EffectValue2 = 0;
    e.EffectStep2 = e.EffectStep;
    WindowShown = 0;
    Windows.FrameDrawn = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    ReturnState = kStateInterpreter;
    State = kStateTransition;
}

void TScnPlay::MakeRandomRowTable() {
    // Only the first 64 entries are filled. Without Box, every entry is 0.
    for (size_t i = 0; i < 64; ++i)
        Effects.EffectTable[i] = Box ? Box->Random.Below(32) - 16 : 0;
}

// Each entry is sin(2πi/255) scaled by 4096 and raised by 2048. Entry 0 is 2048, and near entry 64
// the value peaks close to 6144.
void TScnPlay::MakeSineTable() {
    // The divisor is 255, so entry 255 closes the period.
    for (size_t i = 0; i < Effects.EffectTable.size(); ++i)
        Effects.EffectTable[i] =
            static_cast<int32_t>(std::sin(static_cast<double>(i) * 6.283184 / 255) * 4096 + 2048);
}

bool TScnPlay::FastEffects() const {
    // EffectLevel 2 never reaches an effect, because CmdTransition shows it at once. Fast steps
    // therefore come from skipping or level 1.
    return SkipOn == 1 || EffectLevel >= 1;
}

void TScnPlay::EndTransition() {
    if (Box && BgUnit && WorkUnit)
        Box->CopyUnit(BgUnit, WorkUnit);
    DrawBgOnScreen();
    State = GalleryMode ? kStateMessageWait : ReturnState;
    // When TakeSubWindowClose returns true, the sub window closes and the hooks below are not
    // fired.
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
    // Each hook can stop the ones after it. The hover test runs last, at the current pointer
    // position, against the redrawn windows.
    if (FireHook(OnRefreshBar, *this) != TRunFate::GoesOn)
        return;
    if (FireHook(OnScenarioChanged, std::string(ScenarioName)) != TRunFate::GoesOn)
        return;
    HoverTest(Input.PointerX, Input.PointerY);
}
