// Picture layers, overlay parts and animations: the "G" and "P" records, the
// picture move of state 4 and the strip reveal of state 14, the running
// animations, and the clearing of the scene. Loading a picture shows nothing
// by itself; a transition composes the layers (Scnplay_Transitions.cpp).
#include "scenario/Scnplay.h"

#include "screen/Dibbox.h"

#include <algorithm>

namespace {

// "存在しないＣＧ:", said of a picture the picture archive does not hold.
const std::string kMissingPicture = "\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x82\x62\x82\x66:";

// The strip reveal opens up to 15 strips a step, each 16 pixels from the
// next and one pixel narrower, and moves its front 16 pixels a step.
constexpr int32_t kStripPitch = 16;
constexpr int32_t kStripsPerStep = 15;

// One step of one axis of the picture move: the position passes the target
// only to stop on it, and the step is then used up.
void MoveAxis(int16_t& position, int32_t& step, int32_t target) {
    if (step == 0)
        return;
    const int32_t next = position + step;
    if ((step < 0 && next < target) || (step > 0 && next > target)) {
        position = static_cast<int16_t>(target);
        step = 0;
    } else {
        position = static_cast<int16_t>(next);
    }
}

} // namespace

// ---- Layers

void TScnPlay::CmdGraphic(const TScriptRecord& rec) {
    const TGraphicRecord g = DecodeGraphic(rec);
    if (g.Name.empty())
        RemoveLayer(g.Layer);
    else if (Layers.Record(g.Layer))
        LoadPicture(g.Name, g.X, g.Y, g.Layer);
}

std::optional<TReadStream> TScnPlay::OpenPicture(const std::string& name) {
    std::optional<TReadStream> in;
    if (PictureArchive)
        in = PictureArchive->OpenStream(name);
    if (!in)
        ShowMessage(kMissingPicture + name);
    return in;
}

TDIBUnit* TScnPlay::LoadPicture(const std::string& name, int32_t x, int32_t y, int layer) {
    tagLAYERREC* record = Layers.Record(layer);
    if (!record || !Box)
        return nullptr;
    std::optional<TReadStream> in = OpenPicture(name);
    if (!in)
        return nullptr;
    if (layer == 0)
        MarkPictureSeen(name, PictureArchive->FileIndex);

    TDIBUnit** slot = Layers.Slot(layer);
    TDIBUnit* unit = nullptr;
    if (layer == TPlayLayers::kEffectLayer) {
        // The rule picture is read as the unsized loads read: a JPEG, whose
        // length only the entry's size gives, is refused.
        Box->DeleteUnit(*slot);
        unit = Box->LoadUnitFromStream(*in, "EFF", false);
    } else {
        if (layer == 0)
            ClearForLayerZero();
        Box->DeleteUnit(*slot);
        unit = Box->LoadUnitFromStream(*in, "PIC" + std::to_string(layer));
    }
    unit->SecondName = name;
    *slot = unit;
    record->State = 1;
    record->X = static_cast<int16_t>(x);
    record->Y = static_cast<int16_t>(y);
    record->Name.Set(name);

    // A new picture hides the message windows and their faces until the
    // next text opens them again.
    if (layer != TPlayLayers::kEffectLayer) {
        const int windows = std::clamp(PlayState.WindowCount, 0, tagPLAYSTATE::kWindowCount);
        for (int i = 0; i < windows; ++i) {
            tagMSGWINDOW& w = PlayState.Windows[static_cast<size_t>(i)];
            w.Flags &= ~tagMSGWINDOW::kFlagShown;
            w.FaceName.Set("");
        }
    }
    return unit;
}

void TScnPlay::ClearForLayerZero() {
    FreeScriptMenus();
    ClearLinkWords();
    ClearSelectButtons();
    FreeAnimations();
    PlayState.PartCount = 0;
    PlayState.AnimationCount = 0;
    PlayState.ButtonCount = 0;
    for (int n = 1; n < TPlayLayers::kPictureLayerCount; ++n)
        RemoveLayer(n);
}

void TScnPlay::RemoveLayer(int layer) {
    TDIBUnit** slot = Layers.Slot(layer);
    if (!slot || !*slot)
        return;
    if (Box)
        Box->DeleteUnit(*slot);
    *slot = nullptr;
    Layers.Record(layer)->State = 0;
}

void TScnPlay::ClearLayers() {
    for (int n = 0; n < TPlayLayers::kPictureLayerCount; ++n) {
        RemoveLayer(n);
        Layers.Record(n)->State = 0;
    }
    PlayState.LayerSwapCount = 0;
}

void TScnPlay::ShowCG(const std::string& name) {
    if (!Box)
        return;
    std::optional<TReadStream> in = OpenPicture(name);
    if (!in)
        return;
    TDIBUnit* unit = Box->LoadUnitFromStream(*in, "PIC");
    Box->Draw(nullptr, unit, 0, 0);
    Box->DeleteUnit(unit);
    Dirty = 1;
}

void TScnPlay::StartLayerSwap() {
    if (!Layers.SwapWaiting())
        return;
    // Only data that nothing in the game writes has a layer waiting for the
    // swap; such a layer stays as it is.
}

// ---- Overlay parts. Records of length 3 never get here (the interpreter
// passes them over).

void TScnPlay::CmdParts(const TScriptRecord& rec) {
    const TPartsRecord part = DecodeParts(rec);
    if (part.Source == 'O')
        ShowBankPart(part);
    else if (part.Source == 'M')
        ShowMbfPicture(part);
}

void TScnPlay::ShowBankPart(const TPartsRecord& part) {
    if (!Box || part.Bank.empty())
        return;
    const std::shared_ptr<TBal> bal = Box->FindBal(part.Bank);
    if (!bal)
        return;
    if (part.Erase) {
        // The record that drew the pattern stays.
        Box->ErasePatternByName(nullptr, BgUnit, bal.get(), part.Part, 0, 0);
    } else {
        // Past the room of the records a part is still drawn; only a save
        // image will not bring it back.
        Layers.AddPart(part.Bank, part.Part, TPlayLayers::kBundlePart);
        Box->DrawPatternByName(nullptr, bal.get(), part.Part, 0, 0);
    }
    Dirty = 1;
}

TDIBUnit* TScnPlay::FindBankImage(const std::string& bank, const std::string& image) {
    if (!Box || bank.empty())
        return nullptr;
    TMBF* mbf = Box->FindMBF(bank);
    return mbf ? mbf->GetUnitByName(image) : nullptr;
}

// What "P" "M" draws is not marked dirty: it reaches the window with the
// next present.
void TScnPlay::ShowMbfPicture(const TPartsRecord& part) {
    if (!Box)
        return;
    if (part.Operand.empty()) {
        // Takes the last picture away, when the last part is one.
        const std::optional<tagPARTREC> last = Layers.TakeLastPart(TPlayLayers::kBankPicture);
        if (!last)
            return;
        if (TDIBUnit* image = FindBankImage(last->BankName.Get(), last->PartName.Get()))
            Box->RestoreUnitArea(nullptr, BgUnit, image, image->X, image->Y);
        return;
    }
    TDIBUnit* image = FindBankImage(part.Bank, part.Part);
    if (!image)
        return;
    if (part.Erase) {
        Box->RestoreUnitArea(nullptr, BgUnit, image, image->X, image->Y);
        Layers.RemovePart(part.Bank, part.Part, TPlayLayers::kBankPicture);
        return;
    }
    switch (part.Mode) {
    case 0:
        Layers.AddPart(part.Bank, part.Part, TPlayLayers::kBankPicture);
        Box->Draw(nullptr, image, image->X, image->Y);
        break;
    case 'H':
        // A reveal makes no record.
        Layers.StartReveal({part.Bank, part.Part, part.Mode});
        Effects.SweepPos = 0;
        ReturnState = State;
        State = kStateStripReveal;
        break;
    default:
        break;
    }
}

// ---- Strip reveal (state 14)

TDIBUnit* TScnPlay::RevealUnit() {
    const std::optional<TPlayLayers::TReveal>& reveal = Layers.Reveal();
    return reveal ? FindBankImage(reveal->Bank, reveal->Image) : nullptr;
}

void TScnPlay::StripReveal() {
    const std::optional<TPlayLayers::TReveal>& reveal = Layers.Reveal();
    if (reveal && reveal->Mode == 'H' && RevealUnit()) {
        StripRevealStep();
        return;
    }
    // The image went with its bank, or nothing was being revealed.
    Layers.ForgetReveal();
    State = kStateInterpreter;
}

void TScnPlay::StripRevealStep() {
    TDIBUnit* image = RevealUnit();
    int32_t& pos = Effects.SweepPos;
    if (!image || pos >= image->Width) {
        EndStripReveal();
        return;
    }
    for (int32_t i = 0; i < kStripsPerStep; ++i) {
        const int32_t sx = pos + kStripPitch * i;
        if (sx >= image->Width)
            break;
        Box->CopyRect(nullptr, image->X + sx, image->Y, image,
                      TRect{sx, 0, kStripPitch - i, image->Height});
    }
    Dirty = 1;
    pos += kStripPitch;
}

void TScnPlay::EndStripReveal() {
    Layers.ForgetReveal();
    State = ReturnState;
}

// ---- Picture move (state 4)

void TScnPlay::StartPictureMove(int32_t targetX, int32_t targetY, int32_t stepX, int32_t stepY) {
    Layers.Move = {targetX, targetY, stepX, stepY};
    ReturnState = State;
    State = kStatePictureMove;
}

void TScnPlay::StepPictureMove() {
    TPlayLayers::TPictureMove& move = Layers.Move;
    if (move.StepX == 0 && move.StepY == 0) {
        // The moved picture becomes the scene.
        if (Box) {
            Box->Draw(WorkUnit, nullptr, 0, 0);
            Box->Draw(BgUnit, nullptr, 0, 0);
        }
        if (FireHook(OnWindowShow, WindowShown != 0) != TRunFate::GoesOn)
            return;
        State = ReturnState;
        return;
    }
    TDIBUnit* picture = Layers.LayerUnits[0];
    if (!picture || !Box) {
        State = ReturnState;
        return;
    }
    tagLAYERREC& record = *Layers.Record(0);
    MoveAxis(record.X, move.StepX, move.TargetX);
    MoveAxis(record.Y, move.StepY, move.TargetY);
    // Nothing is erased first: the picture is meant to cover the screen.
    Box->Draw(nullptr, picture, record.X + picture->X, record.Y + picture->Y);
    Dirty = 1;
}

int32_t TScnPlay::ResumedState(int32_t savedState) {
    switch (savedState) {
    case kStateTypewriter:
    case kStateTransition:
    case kStatePictureMove:
    case kStateTimerWait:
    case kStateStripReveal:
    case kStateTx0Animation:
    case kStateScreenEffect:
        return kStateInterpreter;
    default:
        return savedState;
    }
}

// ---- The scene

void TScnPlay::ClearScreen() {
    if (Box && BgUnit)
        Box->Fill(BgUnit, 0, 0, 0);
    DrawBgOnScreen();
    WindowShown = 0;
    if (FireHook(OnWindowShow, false) != TRunFate::GoesOn)
        return;
    PlayState.LayerSwapCount = 0;
    PlayState.PartCount = 0;
    PlayState.AnimationCount = 0;
    PlayState.ButtonCount = 0;
    const int windows = std::clamp(PlayState.WindowCount, 0, tagPLAYSTATE::kWindowCount);
    for (int i = 0; i < windows; ++i)
        PlayState.Windows[static_cast<size_t>(i)].Flags &= ~tagMSGWINDOW::kFlagShown;
    // A reveal or move in progress belonged to the scene now gone.
    Layers.ForgetReveal();
    Layers.Move = {};
    ClearLayers();
    Dirty = 1;
}

// ---- Animations

void TScnPlay::AnimateAll() {
    if (State == kStateTransition || State == kStateScreenEffect || SkipOn || !Box)
        return;
    Box->Background = BgUnit;
    for (const std::unique_ptr<SOANM>& anim : Layers.Animations) {
        Box->StepAnimation(*anim);
        Dirty = 1;
    }
    AnimateButtons();
}

void TScnPlay::FreeAnimations() {
    Layers.Animations.clear();
    PlayState.AnimationCount = 0;
}
