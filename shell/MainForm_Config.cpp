// The config screen: one menu over the screen of the game or the title whose
// buttons set what the system file holds. Every setting but the face is
// handed on at the click; the face of the text goes to every layout when the
// screen closes, since the layouts' glyph caches must then be emptied.
#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "screen/Fontcash.h"
#include "screen/GameLayouts.h"
#include "screen/Tmenuman.h"
#include "shell/ConfigButtons.h"
#include "shell/Main.h"
#include "sound/SoundTable.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace {

using namespace ConfigButton;

// A sound group: its two buttons, its bit of the sound-off byte and the
// library's switch.
struct TSoundSwitch {
    TOnOff Buttons;
    uint8_t OffBit;
    void (*TSoundTable::*Enable)(int32_t);
};
constexpr TSoundSwitch kSoundSwitches[] = {
    {kMusic, tagSYSSAVE::kMusicOff, &TSoundTable::SetMZSEnabled},
    {kEffects, tagSYSSAVE::kEffectsOff, &TSoundTable::SetWavEnabled},
    {kVoices, tagSYSSAVE::kVoiceOff, &TSoundTable::SetVoiceEnabled},
};

// A volume row: its prefix, its field of the system file and the library's
// setter; button n sets 11 x n.
struct TVolumeRow {
    std::string_view Prefix;
    uint16_t tagSYSSAVE::*Volume;
    void (*TSoundTable::*Set)(int32_t);
};
constexpr TVolumeRow kVolumeRows[] = {
    {kMusicVolume, &tagSYSSAVE::MusicVolume, &TSoundTable::SetMZSVolume},
    {kEffectVolume, &tagSYSSAVE::EffectVolume, &TSoundTable::SetWavVolume},
    {kVoiceVolume, &tagSYSSAVE::VoiceVolume, &TSoundTable::SetVoiceVolume},
};
constexpr int kVolumeStep = 11;
constexpr int kAutoWaitStep = 10;
// The highest button the opening shows: a wait of 80 or 90 shows on 7.
constexpr int kHighestAutoWaitShown = 7;

void SwitchOn(TMenuMan& menu, std::string_view name) {
    menu.SetItemChecked(menu.FindItem(std::string(name)), true);
}

// The pressed button on, the others of its group off.
void Select(TMenuMan& menu, std::string_view pressed, std::span<const std::string_view> group) {
    for (std::string_view name : group)
        menu.SetItemChecked(menu.FindItem(std::string(name)), name == pressed);
}

void SelectNumbered(TMenuMan& menu, std::string_view prefix, int n) {
    for (int i = 0; i < kLevels; ++i)
        menu.SetItemChecked(menu.FindItem(Numbered(prefix, i)), i == n);
}

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// The number in the two characters after the prefix; 0 when they are not
// one.
int NumberAfter(std::string_view name, std::string_view prefix) {
    const std::string_view digits = name.substr(prefix.size(), 2);
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return n;
}

bool IsLevel(int n) {
    return n >= 0 && n < kLevels;
}

} // namespace

void TMainForm::OpenConfig() {
    if (!player_ || !box_ || !sysSave_ || configMenu_)
        return;
    SetWaitCursor();
    // Without its bank no screen would ever close state 15: nothing opens.
    std::unique_ptr<TMenuMan> menu = player_->CreateMenu(kBank);
    if (!menu) {
        SetPlayCursor();
        return;
    }
    StoreScreen();
    text_.FaceStepped = false;
    text_.ChosenFace = text_.Face;
    player_->SetSuspend(true);
    if (titleMenu_) {
        game_.ConfigOpen = true;
        titleMenu_->SetLock(true);
    }
    screen_.PanelReturn = screen_.State;
    screen_.State = kScreenConfig;
    if (screen_.PanelReturn == kScreenGame)
        LockGameMenus(true);
    configMenu_ = std::move(menu);
    configMenu_->OnClick = [this](int item) { OnConfig(item); };
    configMenu_->OnAfterDraw = [this](TMenuMan*) { OnConfigDraw(); };
    ShowConfigSettings();
    configMenu_->Draw();
    configMenu_->RightButtonCancels = true;
    RequestRedraw();
    SetPlayCursor();
}

// The shown numbers round down and stop at the highest button of the row.
void TMainForm::ShowConfigSettings() {
    TMenuMan& menu = *configMenu_;
    const tagSYSSAVE& s = sysSave_->Image;
    SwitchOn(menu, player_->SkipReadOnly ? kReadOnlySkip : kAllSkip);
    if (s.MessageSpeed < kMessageSpeeds.size())
        SwitchOn(menu, kMessageSpeeds[s.MessageSpeed]);
    SwitchOn(menu,
             Numbered(kAutoWait, std::min(s.AutoWait / kAutoWaitStep, kHighestAutoWaitShown)));
    for (const TSoundSwitch& sound : kSoundSwitches)
        SwitchOn(menu, (s.SoundOff & sound.OffBit) ? sound.Buttons.Off : sound.Buttons.On);
    for (const TVolumeRow& row : kVolumeRows)
        SwitchOn(menu, Numbered(row.Prefix, std::min(s.*row.Volume / kVolumeStep, kLevels - 1)));
    if (s.EffectLevel == 0)
        SwitchOn(menu, kFullEffects);
    else if (s.EffectLevel == 1)
        SwitchOn(menu, kFastEffects);
    SwitchOn(menu, display_.FullScreen ? kFullScreen : kWindow);
    SwitchOn(menu, s.ArrowCursor ? kArrowCursor : kGameCursor);
}

void TMainForm::OnConfig(int item) {
    if (!configMenu_ || !player_ || !sysSave_)
        return;
    const std::string name = configMenu_->GetItemName(item);
    if (item == TMenuMan::kCancel || name == kReturn) {
        CloseConfig();
        return;
    }
    if (name == kTitle) {
        CloseConfig();
        GoTitle(false);
        return;
    }
    // A name no rule knows changes nothing; the menu is drawn again all the
    // same.
    [[maybe_unused]] const bool known = ApplyPlayerButton(name) || StepFace(name) ||
                                        ApplySoundButton(name) || ApplyDisplayButton(name);
    configMenu_->Draw();
    RequestRedraw();
}

// Skipping, the message speed, the auto wait and the transitions.
bool TMainForm::ApplyPlayerButton(const std::string& name) {
    TMenuMan& menu = *configMenu_;
    tagSYSSAVE& s = sysSave_->Image;
    if (name == kReadOnlySkip || name == kAllSkip) {
        Select(menu, name, std::array{kReadOnlySkip, kAllSkip});
        player_->SetSkipReadOnly(name == kReadOnlySkip);
        return true;
    }
    const auto speed = std::find(kMessageSpeeds.begin(), kMessageSpeeds.end(), name);
    if (speed != kMessageSpeeds.end()) {
        Select(menu, name, kMessageSpeeds);
        s.MessageSpeed = static_cast<uint8_t>(speed - kMessageSpeeds.begin());
        player_->SetTextSpeed(s.MessageSpeed);
        player_->SetAutoTextSpeed(s.MessageSpeed);
        return true;
    }
    if (StartsWith(name, kAutoWait)) {
        const int n = NumberAfter(name, kAutoWait);
        SelectNumbered(menu, kAutoWait, n);
        if (IsLevel(n)) {
            s.AutoWait = static_cast<uint16_t>(n * kAutoWaitStep);
            player_->SetAutoWait(s.AutoWait);
        }
        return true;
    }
    if (name == kFullEffects || name == kFastEffects) {
        Select(menu, name, std::array{kFullEffects, kFastEffects});
        s.EffectLevel = name == kFastEffects ? 1 : 0;
        player_->SetEffectLevel(s.EffectLevel);
        return true;
    }
    return false;
}

// The font list is walked without wrapping; the face is only shown in the
// sample until the screen closes.
bool TMainForm::StepFace(const std::string& name) {
    int step = 0;
    if (name == kNextFace)
        step = 1;
    else if (name == kPreviousFace)
        step = -1;
    else
        return false;
    const int index = text_.FaceIndex + step;
    if (index < 0 || index >= static_cast<int>(fontList_.size()))
        return true;
    text_.FaceIndex = index;
    text_.ChosenFace = fontList_[index];
    if (tagTXTLAYOUT* sample = box_->FindTextLayout(GameLayoutName::kConfig))
        sample->Font->Name = text_.ChosenFace;
    text_.FaceStepped = true;
    return true;
}

// Music, effects and voices: on or off, and their volumes.
bool TMainForm::ApplySoundButton(const std::string& name) {
    TMenuMan& menu = *configMenu_;
    tagSYSSAVE& s = sysSave_->Image;
    const TSoundTable* library = services_.Sound;
    for (const TSoundSwitch& sound : kSoundSwitches) {
        const TOnOff& b = sound.Buttons;
        if (name != b.On && name != b.Off)
            continue;
        Select(menu, name, std::array{b.On, b.Off});
        const bool on = name == b.On;
        s.SoundOff = on ? s.SoundOff & ~sound.OffBit : s.SoundOff | sound.OffBit;
        if (library)
            (library->*sound.Enable)(on ? 1 : 0);
        return true;
    }
    for (const TVolumeRow& row : kVolumeRows) {
        if (!StartsWith(name, row.Prefix))
            continue;
        const int n = NumberAfter(name, row.Prefix);
        SelectNumbered(menu, row.Prefix, n);
        if (IsLevel(n)) {
            s.*row.Volume = static_cast<uint16_t>(n * kVolumeStep);
            if (library)
                (library->*row.Set)(s.*row.Volume);
        }
        return true;
    }
    return false;
}

// The pointer and the display mode; a mode already in use is not switched
// again.
bool TMainForm::ApplyDisplayButton(const std::string& name) {
    TMenuMan& menu = *configMenu_;
    if (name == kArrowCursor || name == kGameCursor) {
        Select(menu, name, std::array{kArrowCursor, kGameCursor});
        sysSave_->Image.ArrowCursor = name == kArrowCursor ? 1 : 0;
        SetPlayCursor();
        return true;
    }
    if (name == kFullScreen) {
        Select(menu, name, std::array{kFullScreen, kWindow});
        if (!display_.FullScreen)
            SetFullScreen();
        return true;
    }
    if (name == kWindow) {
        Select(menu, name, std::array{kFullScreen, kWindow});
        if (display_.FullScreen)
            SetWindowMode();
        return true;
    }
    return false;
}

void TMainForm::OnConfigDraw() {
    DrawFontSample();
}

// The sample layout has no glyph cache, so its face shows at once.
void TMainForm::DrawFontSample() {
    if (!box_)
        return;
    tagTXTLAYOUT* sample = box_->FindTextLayout(GameLayoutName::kConfig);
    if (!sample)
        return;
    box_->BeginText(sample, 0, text_.ChosenFace.c_str());
    sample->TextColor = 15;
    box_->DrawLayoutText(box_->Screen.get(), sample);
}

// Runs inside the menu's own click: the menu goes after the event.
void TMainForm::CloseConfig() {
    Retire(std::move(configMenu_));
    if (text_.ChosenFace != text_.Face || text_.FaceStepped)
        ApplyChosenFace();
    RestoreScreen();
    screen_.State = screen_.PanelReturn;
    if (screen_.State == kScreenGame || screen_.State == kScreenReplay) {
        LockGameMenus(false);
        if (winBar_) {
            winBar_->HitTest(pointer_.X, pointer_.Y);
            ApplyBarSkipRule(*winBar_);
            winBar_->Draw();
        }
    }
    if (screen_.State == kScreenTitle) {
        if (titleMenu_) {
            titleMenu_->SetLock(false);
            titleMenu_->HitTest(pointer_.X, pointer_.Y);
            titleMenu_->Draw();
        }
        game_.ConfigOpen = false;
    }
    if (player_) {
        player_->SetSuspend(suspensions_.Menu != 0);
        player_->NotifyChanged();
    }
}

// The layouts keep their fonts and caches; the caches only forget their
// glyphs, which come back in the new face. The name in the system file is
// cut to 63 bytes and its last byte left as it is.
void TMainForm::ApplyChosenFace() {
    text_.Face = text_.ChosenFace;
    if (sysSave_) {
        const char last = sysSave_->Image.FaceName.back();
        sysSave_->Image.SetFaceName(text_.Face);
        sysSave_->Image.FaceName.back() = last;
    }
    if (!box_)
        return;
    for (int i = 0; i < box_->GetTextLayoutCount(); ++i) {
        tagTXTLAYOUT* layout = box_->GetTextLayout(i);
        if (!layout)
            continue;
        layout->Font->Name = text_.Face;
        if (layout->FontCash)
            layout->FontCash->Clear();
    }
    box_->Font->Name = text_.Face;
    box_->ClearFontCash();
}
