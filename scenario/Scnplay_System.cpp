// System sub-commands: the "." record. Each answers whether the interpreter
// goes on with the next record at once (true) or ends its pass so that the
// update runs another one, in which the state decides what happens (false).
//
// Numbers in conditions come from the script: a flag or register outside
// 0..1023 reads as 0, and so does a flag the flag hook has no byte for; a
// comparison that is none of "=", "<" and ">" fails.
#include "scenario/Scnplay.h"

#include "platform/Paths.h"
#include "platform/ShiftJis.h"
#include "screen/Dibbox.h"

#include <algorithm>

namespace {

// A bank is known by its file's name without the folder and the extension,
// as the screen manager registers it.
std::string BankNameOf(const std::string& file) {
    std::string name = ExtractFileName(file);
    name.resize(name.size() - ExtractFileExt(name).size());
    return name;
}

bool Compare(int16_t left, uint8_t comparison, bool orEqual, int16_t right) {
    switch (comparison) {
    case '=':
        return left == right;
    case '<':
        return orEqual ? left <= right : left < right;
    case '>':
        return orEqual ? left >= right : left > right;
    default:
        return false;
    }
}

} // namespace

bool TScnPlay::CmdSystem(const TScriptRecord& rec) {
    using S = TSystemSub;
    switch (static_cast<S>(DecodeSystem(rec).Sub)) {
    case S::Stop:
        Stop();
        return false;
    case S::If:
        CmdIf(rec, false);
        return true;
    case S::IfNot:
        CmdIf(rec, true);
        return true;
    case S::Else:
        SkipToEndIf();
        return true;
    case S::EndIf:
        return false;
    case S::WaitChoice:
        WaitFor(kStateMenuWait, true);
        return false;
    case S::Return:
        if (CallsEnabled) {
            if (CallStack.empty())
                State = kStateRunEnded;
            else
                Return();
        }
        return false;
    case S::HideBar:
        if (FireHook(OnBarRequest, false).Run == TRunFate::GoesOn)
            BarShown = 0;
        return false;
    case S::ShowBar:
        if (FireHook(OnBarRequest, true).Run == TRunFate::GoesOn)
            BarShown = 1;
        return false;
    case S::SwitchOff:
        SystemSwitch = 0;
        FireHook(OnSystemSwitch, 0);
        return false;
    case S::SwitchOn:
        SystemSwitch = 1;
        FireHook(OnSystemSwitch, 1);
        return false;
    case S::EffectsOff:
        EffectsSuppressed = 1;
        return true;
    case S::EffectsOn:
        EffectsSuppressed = 0;
        Dirty = 1;
        return false;
    case S::StartTimer:
        TimerStart = static_cast<int32_t>(clock_.Milliseconds());
        return false;
    case S::WaitTimer:
        WaitTimer(DecodeTimerWait(rec).Milliseconds);
        return false;
    case S::PreloadBank:
        PreloadBank(DecodeSystemText(rec).Text);
        return false;
    case S::ReleaseBank:
        ReleaseBank(DecodeSystemText(rec).Text);
        return false;
    case S::OpenScriptMenu:
        OpenScriptMenu(DecodeSystemText(rec).Text);
        return false;
    case S::CloseScriptMenu:
        CloseScriptMenu();
        return false;
    case S::OpenSubMenu:
        OpenSubMenu(DecodeSystemText(rec).Text);
        return false;
    case S::CloseSubMenu:
        CloseSubMenu();
        return false;
    case S::CloseSubWindow:
        Effects.RequestSubWindowClose();
        return true;
    case S::FadeScreen:
        FadeScreen();
        return false;
    case S::GalleryMode:
        GalleryMode = DecodeSwitch(rec).On;
        return true;
    case S::MenuItemOn:
        SwitchMenuItemOn(DecodeSystemText(rec).Text);
        return true;
    case S::MenuItemsOff: {
        const TMenuItemsRecord items = DecodeMenuItems(rec);
        if (items.Which == TMenuItemsRecord::TWhich::None)
            return false;
        SwitchMenuItemsOff(items);
        return true;
    }
    case S::SystemValue:
        SystemValue = DecodeSystemNumber(rec).Value;
        FireHook(OnSystemValue, SystemValue);
        return true;
    case S::ReplayMode:
        ReplayMode = DecodeSwitch(rec).On;
        return true;
    case S::IfSeen:
        if (!IsScenarioSeen(DecodeSystemText(rec).Text))
            SkipToElse();
        return true;
    case S::IfNotSeen:
        if (IsScenarioSeen(DecodeSystemText(rec).Text))
            SkipToElse();
        return true;
    case S::DisableMenuItem:
        DisableMenuItem(DecodeSystemText(rec).Text);
        return true;
    case S::Movie:
        MovieRequest(DecodeSystemText(rec).Text);
        return false;
    case S::Animation: {
        const TAnimationRecord anim = DecodeAnimation(rec);
        PlayAnimation(anim.Name, anim.LoopMark);
        return false;
    }
    case S::ReplayReturn:
        if (ReplayMode && !CallStack.empty())
            Return();
        return false;
    case S::LayerSwap:
        StartLayerSwap();
        return false;
    case S::StoreValue: {
        const int16_t v = DecodeSystemNumber(rec).Value;
        StoredValue39 = v >= 1 && v <= 64 ? v : 8;
        return false;
    }
    case S::CornerWait:
        State = kStateCornerWait;
        return false;
    case S::DrawMenuPart:
        DrawMenuPart(DecodeSystemText(rec).Text);
        return true;
    case S::PictureMove: {
        const TPictureMoveRecord move = DecodePictureMove(rec);
        // Keeps the state in force as the one to return to, and enters state 4.
        StartPictureMove(move.TargetX, move.TargetY, move.StepX, move.StepY);
        return false;
    }
    case S::WaitButtonAnimation:
        WaitFor(kStateButtonAnimation, false);
        return false;
    }
    return false; // a number that names nothing
}

void TScnPlay::CmdIf(const TScriptRecord& rec, bool invert) {
    const TConditionResult c = TestCondition(DecodeCondition(rec));
    // A hook that ended or restarted the run leaves the position to the
    // run that follows.
    if (c.Run != TRunFate::GoesOn || !c.Holds)
        return;
    if (*c.Holds == invert)
        SkipToElse();
}

TScnPlay::TConditionResult TScnPlay::TestCondition(const TConditionRecord& c) {
    using K = TConditionRecord::TKind;
    switch (c.Kind) {
    case K::Flag:
        return FlagCondition(c.Flag, c.WhenSet);
    case K::Register: {
        const int16_t right = c.RightIsRegister ? Variables.RegisterAt(c.Right) : c.Right;
        return {TRunFate::GoesOn,
                Compare(Variables.RegisterAt(c.Left), c.Comparison, c.OrEqual, right)};
    }
    case K::Scenario:
        return {TRunFate::GoesOn, IsScenarioSeen(c.Scenario)};
    case K::None:
        break;
    }
    return {};
}

TScnPlay::TConditionResult TScnPlay::FlagCondition(int16_t flag, bool whenSet) {
    if (!TPlayVariables::IsVariable(flag))
        return {TRunFate::GoesOn, !whenSet};
    uint8_t value = Variables.FlagAt(flag);
    if (OnGetFlag) {
        const THookAnswer<uint8_t*> answer = FireHook(OnGetFlag, static_cast<int>(flag));
        if (answer.Run != TRunFate::GoesOn)
            return {answer.Run, std::nullopt};
        value = *answer.Value ? **answer.Value : 0;
    }
    return {TRunFate::GoesOn, (value != 0) == whenSet};
}

void TScnPlay::WaitTimer(int32_t milliseconds) {
    // The clock wraps: times are compared by their signed difference.
    TimerEnd = static_cast<int32_t>(static_cast<uint32_t>(TimerStart) +
                                    static_cast<uint32_t>(milliseconds));
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(TimerEnd) - clock_.Milliseconds());
    if (left >= 0 && left <= kMaxTimerWait)
        State = kStateTimerWait;
}

void TScnPlay::PreloadBank(const std::string& file) {
    const std::string name = BankNameOf(file);
    if (!Box || !SystemArchive || Box->FindMBF(name))
        return;
    std::optional<TReadStream> entry = SystemArchive->OpenStream(file);
    if (!entry)
        return; // the archive said so
    TMBF* bank = Box->LoadMBF(std::move(*entry), name);
    // A file that holds no bank leaves none behind.
    if (bank->GetCount() == 0 && !bank->BaseImage) {
        Box->DeleteMBF(bank);
        return;
    }
    Layers.PreloadList.push_back(name);
}

void TScnPlay::ReleaseBank(const std::string& file) {
    // Only a bank this list holds is the script's to free: a bank loaded by
    // anything else may still be drawn from.
    const std::string name = BankNameOf(file);
    std::vector<std::string>& list = Layers.PreloadList;
    const auto it = std::find_if(list.begin(), list.end(), [&](const std::string& listed) {
        return AnsiSameText(listed, name);
    });
    if (!Box || it == list.end())
        return;
    list.erase(it);
    Box->DeleteMBF(Box->FindMBF(name));
}

void TScnPlay::ReleasePreloadedBanks() {
    std::vector<std::string> list = std::move(Layers.PreloadList);
    Layers.PreloadList.clear();
    if (!Box)
        return;
    for (const std::string& name : list)
        Box->DeleteMBF(Box->FindMBF(name));
}

void TScnPlay::MovieRequest(const std::string& text) {
    const THookAnswer<int> answer = FireHook(OnMovieRequest, text);
    if (answer.Run == TRunFate::GoesOn && answer.Value == 0)
        State = kStateMovieWait;
}

void TScnPlay::WaitFor(int32_t state, bool drawMenus) {
    EffectsSuppressed = 0;
    Effects.ForgetSubWindowClose();
    Dirty = 1;
    if (drawMenus)
        DrawScriptMenus();
    State = state;
    FireHook(OnMessageEnd, *this);
}
