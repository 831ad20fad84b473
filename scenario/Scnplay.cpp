// The player object: construction, the work surfaces, the settings the shell
// hands over, reset, start and stop.
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

#include <algorithm>

TScnPlay::TScnPlay(const TPlayServices& services)
    : Sound(services.Sound), clock_(services.Clock), messages_(services.Messages) {
    ClearVariables();
    ScriptBuffer.assign(kInitialScriptCapacity, 0);
    ScriptCapacity = kInitialScriptCapacity;
    ClearBacklog();
}

TScnPlay::~TScnPlay() {
    // A menu tells its closing to a closure, which may reach the hooks: the
    // menus go while the rest of the player is whole, the script menus
    // without a word to the shell.
    Backlog.ScrollBar.reset();
    FreeScriptMenus();
    if (Box) {
        for (TDIBUnit* u : {BgUnit, MsgUnit, WorkUnit, FadeUnit})
            Box->DeleteUnit(u);
        for (TDIBUnit* u : Layers.LayerUnits)
            if (u)
                Box->DeleteUnit(u);
        if (Layers.EffectLayerUnit)
            Box->DeleteUnit(Layers.EffectLayerUnit);
        if (Box->Background == BgUnit)
            Box->Background = nullptr;
    }
}

void TScnPlay::SetDIBBox(TDIBBox* box) {
    if (Box || !box)
        return;
    Box = box;
    ScreenWidth = box->ScreenWidth;
    ScreenHeight = box->ScreenHeight;
    ThumbWidth = 160;
    ThumbHeight = 120;
    ThumbSize = 160 * 120 * 3;
    // "Bg" needs its own drawing context; the others are plain 24-bit units.
    BgUnit = box->NewDIBSectionUnit(ScreenWidth, ScreenHeight, "Bg");
    MsgUnit = box->NewUnit(ScreenWidth, ScreenHeight, "Msg");
    WorkUnit = box->NewUnit(ScreenWidth, ScreenHeight, "Work");
    FadeUnit = box->NewUnit(ScreenWidth, ScreenHeight, "Fade");
    ClearLayers();
    box->Background = BgUnit;
    CurrentLayout = BoxDefaultLayout();
}

void TScnPlay::NotifyChanged() {
    FireHook(OnScreenChangedFirst, *this);
    FireHook(OnScreenChanged, *this);
    Dirty = 0;
}

void TScnPlay::SetSuspend(bool s) {
    if (static_cast<uint8_t>(s) == Suspended)
        return;
    Suspended = s;
    if (!s) {
        Input.ClickPending = 0;
        HoverTest(Input.PointerX, Input.PointerY);
    }
}

void TScnPlay::SetAutoMode(bool on) {
    AutoMode = on;
}

void TScnPlay::SetSkip(bool on) {
    if (!Running)
        return;
    if (on) {
        if (SkipReadOnlyMode && SkipReadOnly && !MessageRead)
            return;
        if (!SkipOn) {
            StopVoice();
            SkipOn = 1;
            NotifyWindowState();
        }
        // The window-bar menu that would mirror skip mode is never filled.
    } else {
        SkipOn = 0;
        NotifyWindowState();
    }
}

void TScnPlay::BeginSkip() {
    if (SkipReadOnlyMode && SkipReadOnly && !MessageRead)
        return;
    StopVoice();
    SetSkip(true);
    NotifyWindowState();
}

void TScnPlay::EndSkip() {
    SetSkip(false);
    NotifyWindowState();
}

void TScnPlay::SetSkipReadOnly(bool f) {
    if (!f) {
        SkipReadOnly = 0;
        return;
    }
    SkipReadOnly = 1;
    if (!SkipReadOnlyMode) {
        SkipNow = 1;
        CharDelay = 0;
        if (State == kStatePageWait)
            Advance();
    }
}

namespace {

// -1 (no delay at all) stays; anything else below the range becomes 0.
int ClampSpeed(int v) {
    if (v < -1)
        return 0;
    return std::min(v, 100);
}

} // namespace

void TScnPlay::SetTextSpeed(int v) {
    TextSpeed = ClampSpeed(v);
    Typewriter.CharCounter = 0;
    SkipNow = 0;
}

void TScnPlay::SetAutoTextSpeed(int v) {
    AutoTextSpeed = ClampSpeed(v);
    Typewriter.CharCounter = 0;
    SkipNow = 0;
}

void TScnPlay::SetAutoWait(int v) {
    AutoWait = ClampSpeed(v);
    Typewriter.CharCounter = 0;
    SkipNow = 0;
}

void TScnPlay::SetSpeedSetting4(int v) {
    SpeedSetting4 = ClampSpeed(v);
}

void TScnPlay::SetEffectLevel(int n) {
    EffectLevel = std::clamp(n, 0, 2);
}

void TScnPlay::Reset() {
    NewRun();
    Suspended = 1;
    HiddenByUser = 0;
    MessageRead = 0;
    SkipOn = 0;
    AutoMode = 0;
    BarShown = 1;
    Windows.FrameDrawn = 0;
    BacklogOpen = 0;
    GalleryMode = 0;
    ReplayMode = 0;
    Input.ClickPending = 0;

    ClearBacklog();
    Sound.MusicTrack = 0;
    ReleasePreloadedBanks();

    Typewriter.TextColor = TPlayTypewriter::kDefaultTextColor;
    IgnoreNextPress = 0;
    RunToEnd = 0;
    Buttons.ChoiceTexts.clear();
    Sound.VoicePlaying = 0;
    Sound.VoiceData.fill(0);
    SystemValue = 0;

    FireHook(OnBarRequest, false);

    PlayState.Clear();
    // The record it pointed into is gone; the layout opened below takes one.
    CurrentWindow = nullptr;
    OnButtonHover = nullptr;
    OnButtonClick = nullptr;
    SystemSwitch = 1;

    ClearLinkWords();
    CurrentLayout = nullptr;
    ChapterName.clear();

    ClearScreen();
    ClearCallStack();
    LoadCursor();
    OpenLayout(nullptr);
}

void TScnPlay::StartScenario(const std::string& name) {
    Reset();
    LoadScenario(name);
}

void TScnPlay::Stop() {
    NewRun();
    State = kStateRunEnded;
    FreeAnimations();
    ClearLinkWords();
    ClearSelectButtons();
    StopMusic();
    StopAllSounds();
    StopVoice();
    ReleasePreloadedBanks();
    // The end-of-run handler may have started the next run already; what is
    // left of stopping would end that one.
    if (FireHook(OnScenarioEnd, 0) == TRunFate::Restarted)
        return;
    Running = 0;
    FreeScriptMenus();
    SystemValue = 0;
    FireHook(OnSystemValue, 0);
}
