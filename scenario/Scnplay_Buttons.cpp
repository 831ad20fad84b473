// Select buttons and choices: the "$", "?" and "B" records that make them,
// their normal and focused looks, the focus moved by the pointer and the
// keys, the selection that jumps to a button's target, and their clearing.
// The play state keeps a record of every live button but the register
// selectors, in list order, so that a save image rebuilds what is shown.
#include "scenario/Scnplay.h"

#include "platform/Log.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"

#include <algorithm>

namespace {

// A unit counts as a picture only when it exists, has bits and has a positive width and height.
// Callers use a false result to drop the button, so they never clone, draw or measure an empty
// frame.
bool HasPixels(const TDIBUnit* unit) {
    return unit && unit->Bits && unit->Width > 0 && unit->Height > 0;
}

// Drawing a panel's text moves the layout's cursor and points it at the
// text; the layout may be one a message is typed in, so its cursor comes
// back as it was and never keeps the panel's text.
class TLayoutCursorKeeper {
public:
    // Takes a copy of every layout field that BeginText and DrawLayoutText can move, before any
    // drawing starts. The destructor writes them back at the end of the enclosing scope, so the
    // restore also happens on an early return or an exception.
    explicit TLayoutCursorKeeper(tagTXTLAYOUT& layout)
        : layout_(layout), lineX_(layout.LineX), lineY_(layout.LineY), row_(layout.Row),
          cursorX_(layout.CursorX), cursorY_(layout.CursorY), textPos_(layout.TextPos),
          wideCount_(layout.WideCount), text_(layout.Text), textColor_(layout.TextColor),
          target_(layout.Target) {}
    ~TLayoutCursorKeeper() {
        layout_.LineX = lineX_;
        layout_.LineY = lineY_;
        layout_.Row = row_;
        layout_.CursorX = cursorX_;
        layout_.CursorY = cursorY_;
        layout_.TextPos = textPos_;
        layout_.WideCount = wideCount_;
        layout_.Text = text_;
        layout_.TextColor = textColor_;
        layout_.Target = target_;
    }
    // The keeper holds a reference to the layout, so a copy would restore the same layout a second
    // time and undo whatever was set in between.
    TLayoutCursorKeeper(const TLayoutCursorKeeper&) = delete;
    TLayoutCursorKeeper& operator=(const TLayoutCursorKeeper&) = delete;

private:
    tagTXTLAYOUT& layout_;
    int32_t lineX_, lineY_, row_, cursorX_, cursorY_, textPos_, wideCount_;
    const char* text_;
    int16_t textColor_;
    TDIBUnit* target_;
};

// An animation made to play a sequence from its first step.
void PlaySequence(SOANM& anim, int32_t sequence) {
    // Step and wait are reset together with the sequence, so the new sequence does not carry on
    // from the old one's position or pending wait.
    anim.Sequence = sequence;
    anim.Step = 0;
    anim.Wait = -1;
}

} // namespace

// ---- The records

bool TScnPlay::SkipOffForButtons() {
    // Skip mode is turned off before any button record is handled. Turning it off and the
    // window-state notice may each end or redirect the run, so both are checked against the mark.
    // A false result tells the caller to drop the record.
    const TRunMark mark = MarkRun();
    SetSkip(false);
    if (RunFateSince(mark) == TRunFate::GoesOn)
        NotifyWindowState();
    return RunFateSince(mark) == TRunFate::GoesOn;
}

// Decodes the record into one of four forms. Clear, Placement and Removal act on the existing
// buttons and return. Only the Button form creates one, and its kind letter picks the maker: 'M'
// bank, 'A' animation, 'O' pattern, any other letter a text panel. A maker that returns null adds
// nothing.
void TScnPlay::CmdButton(const TScriptRecord& rec) {
    if (!SkipOffForButtons())
        return;
    const TButtonRecord r = DecodeButton(rec);
    switch (r.Form) {
    case TButtonRecord::TForm::Clear:
        ClearSelectButtons();
        return;
    case TButtonRecord::TForm::Placement:
        // MakeTextPanel places each panel at its layout's frame offset plus this origin, then
        // moves the origin by the step. With origin (100,200) and step (0,40), the first panel
        // sits at frame+(100,200) and the second at frame+(100,240).
        Buttons.ButtonOrigin = {r.X, r.Y};
        Buttons.ButtonStep = {r.StepX, r.StepY};
        Buttons.ChoiceTexts.clear();
        // Text panels are drawn over, and erased back to, the screen of now.
        if (Box && WorkUnit)
            Box->CopyUnit(WorkUnit, nullptr);
        return;
    case TButtonRecord::TForm::Removal:
        RemoveSelectButton(r.Name);
        return;
    case TButtonRecord::TForm::Button:
        break;
    }
    if (!Box)
        return;
    if (Buttons.Full()) {
        // The position is ScriptPos less the record's length, which is the record's start when the
        // reader has already passed it.
        LogRejectedRecord(ScenarioName, ScriptPos - rec.Length(), rec.Opcode(),
                          "no room for another select button");
        return;
    }
    std::unique_ptr<tagSBUTTON> button;
    switch (r.Kind) {
    case 'M':
        button = MakeBankButton(r);
        break;
    case 'A':
        button = MakeAnimatedButton(r);
        break;
    case 'O':
        button = MakePatternButton(r);
        break;
    default:
        button = MakeTextPanel(r);
        break;
    }
    if (button)
        AddButton(std::move(button));
}

std::unique_ptr<tagSBUTTON> TScnPlay::NewButton(int32_t kind, const std::string& image,
                                                const TButtonRecord& r) {
    // Fills only the fields every kind shares. The hit box and the look pictures are left for the
    // kind-specific maker.
    auto b = std::make_unique<tagSBUTTON>();
    b->Kind = kind;
    b->ImageName = image;
    b->Name = r.Name;
    b->Target = r.Target;
    b->X = r.X;
    b->Y = r.Y;
    return b;
}

// The bank's unit 1 is the normal look and unit 0 the focused one, as DrawBankLook uses them. The
// hit box is unit 1's own offset plus the button's position. For example, a unit at (10,5) sized
// 120x40 on a button at (300,400) gives Left 310, Top 405, Right 430, Bottom 445.
std::unique_ptr<tagSBUTTON> TScnPlay::MakeBankButton(const TButtonRecord& r) {
    if (!SystemArchive)
        return nullptr;
    std::optional<TReadStream> in = SystemArchive->OpenStream(r.Data);
    if (!in)
        return nullptr; // the archive said so
    // The screen manager owns the loaded bank, and the button keeps only a raw pointer to it.
    // Later uses go through LiveBank, and a bank without a usable normal look is deleted straight
    // away.
    TMBF* bank = Box->LoadMBF(std::move(*in), r.Data);
    const TDIBUnit* normal = bank->GetUnitByIndex(1);
    if (!HasPixels(normal)) {
        Box->DeleteMBF(bank);
        return nullptr;
    }
    std::unique_ptr<tagSBUTTON> b = NewButton(tagSBUTTON::kBank, r.Data, r);
    b->Bank = bank;
    b->Left = normal->X + b->X;
    b->Top = normal->Y + b->Y;
    b->Right = b->Left + normal->Width;
    b->Bottom = b->Top + normal->Height;
    Box->Draw(nullptr, normal, b->Left, b->Top);
    Dirty = 1;
    return b;
}

// A bundle the screen manager already holds is reused. Otherwise it is read from "DATA\\" plus the
// name in the system archive, named, and appended to the manager's bundles, so the next lookup
// finds it. A stream that fails to parse adds nothing.
std::shared_ptr<TBal> TScnPlay::LoadButtonBundle(const std::string& name) {
    if (std::shared_ptr<TBal> loaded = Box->FindBal(name))
        return loaded;
    if (!SystemArchive)
        return nullptr;
    std::optional<TReadStream> in = SystemArchive->OpenStream("DATA\\" + name);
    if (!in)
        return nullptr;
    auto bal = std::make_shared<TBal>();
    if (!bal->LoadFromStream(*in))
        return nullptr;
    bal->Name = name;
    Box->Bundles.push_back(bal);
    return bal;
}

// The bundle is shared with the screen manager, and the animation starts at the button's position.
// No hit box is set, because HitsButton tests an animated button through the animation itself.
std::unique_ptr<tagSBUTTON> TScnPlay::MakeAnimatedButton(const TButtonRecord& r) {
    std::shared_ptr<TBal> bal = LoadButtonBundle(r.Data);
    if (!bal)
        return nullptr;
    std::unique_ptr<tagSBUTTON> b = NewButton(tagSBUTTON::kAnimation, r.Data, r);
    b->Animation = std::make_unique<SOANM>();
    b->Animation->SetBal(std::move(bal));
    b->Animation->SetName(r.Data);
    b->Animation->X = b->X;
    b->Animation->Y = b->Y;
    // Nothing shows before the next frame's animation step.
    return b;
}

// Unlike an animated button, this uses only a bundle that is already loaded and never reads the
// archive. Pattern 0 is drawn now as the normal look; DrawButtonLook uses pattern 1 for focus.
std::unique_ptr<tagSBUTTON> TScnPlay::MakePatternButton(const TButtonRecord& r) {
    std::shared_ptr<TBal> bal = Box->FindBal(r.Data);
    if (!bal)
        return nullptr;
    std::unique_ptr<tagSBUTTON> b = NewButton(tagSBUTTON::kPattern, r.Data, r);
    b->Bundle = std::move(bal);
    Box->DrawPattern(nullptr, b->Bundle.get(), 0, b->X, b->Y);
    Dirty = 1;
    return b;
}

// The frame is cloned, so the layout's own frame picture is never drawn on. The text goes in at
// row 0 in the given colour, and the keeper puts the layout's cursor back when this returns.
std::unique_ptr<TDIBUnit> TScnPlay::PanelImage(const TDIBUnit& frame, tagTXTLAYOUT& layout,
                                               const std::string& text, int32_t colour) {
    std::unique_ptr<TDIBUnit> image = frame.Clone();
    const TLayoutCursorKeeper keep(layout);
    Box->BeginText(&layout, 0, text.c_str());
    layout.TextColor = static_cast<int16_t>(colour);
    Box->DrawLayoutText(image.get(), &layout);
    return image;
}

// The focused look comes from the layout named the same plus "F", or from the same layout when
// there is none. Its frame falls back to the normal frame when it has no pixels. The hit box is
// always the normal frame's size at the placed position.
std::unique_ptr<tagSBUTTON> TScnPlay::MakeTextPanel(const TButtonRecord& r) {
    tagTXTLAYOUT* layout = Box->FindTextLayout(r.Data);
    if (!layout || !HasPixels(layout->Frame))
        return nullptr;
    tagTXTLAYOUT* focus = Box->FindTextLayout(r.Data + "F");
    if (!focus)
        focus = layout;
    const TDIBUnit* focusFrame = HasPixels(focus->Frame) ? focus->Frame : layout->Frame;

    std::unique_ptr<tagSBUTTON> b = NewButton(tagSBUTTON::kText, r.Data, r);
    TPlayButtons::TPoint& origin = Buttons.ButtonOrigin;
    b->X = layout->FrameX + origin.X;
    b->Y = layout->FrameY + origin.Y;
    origin.X = static_cast<int16_t>(origin.X + Buttons.ButtonStep.X);
    origin.Y = static_cast<int16_t>(origin.Y + Buttons.ButtonStep.Y);
    // Each look takes the text settings of the other layout.
    b->NormalImage = PanelImage(*layout->Frame, *focus, r.Name, Buttons.ChoiceColor);
    b->FocusedImage = PanelImage(*focusFrame, *layout, r.Name, Buttons.ChoiceFocusColor);
    Buttons.ChoiceTexts.push_back(r.Name);
    // Both image builds leave the box's text colour at 15 afterwards.
    Box->TextColor = 15;
    b->Left = b->X;
    b->Top = b->Y;
    b->Right = b->X + layout->Frame->Width;
    b->Bottom = b->Y + layout->Frame->Height;
    // Any highlighted button is drawn back to normal before the new panel goes on the screen.
    UnfocusButton();
    // Blends onto the work screen that the Placement form copied, so clearing can later restore
    // this area from that same copy.
    DrawOverWork(b->NormalImage.get(), b->X, b->Y);
    return b;
}

// The origin goes back to zero, and the layout name comes from one more than the recorded buttons.
// With two recorded buttons, the third choice layout is used; register selectors are not counted.
// This choice is blended over the scene background rather than the work screen.
void TScnPlay::CmdSelect(const TScriptRecord& rec) {
    if (!SkipOffForButtons())
        return;
    const TSelectRecord r = DecodeSelect(rec);
    if (r.Clear) {
        ClearSelectButtons();
        return;
    }
    Buttons.ButtonOrigin = {};
    if (!Box || Buttons.Full())
        return;
    // The choices are numbered by the buttons standing before them.
    const std::string name = SelectLayoutName(static_cast<int>(Buttons.RecordCount()) + 1);
    tagTXTLAYOUT* layout = Box->FindTextLayout(name);
    if (!layout || !HasPixels(layout->Frame))
        return;
    auto b = std::make_unique<tagSBUTTON>();
    b->ImageName = name;
    b->Name = r.Text;
    b->Target = r.Target;
    b->X = layout->FrameX;
    b->Y = layout->FrameY;
    b->FocusedImage = ChoiceImage(*layout, r.Text, Buttons.ChoiceFocusColor);
    b->NormalImage = ChoiceImage(*layout, r.Text, Buttons.ChoiceColor);
    Box->TextColor = 15;
    b->Left = b->X;
    b->Top = b->Y;
    b->Right = b->X + layout->Frame->Width;
    b->Bottom = b->Y + layout->Frame->Height;
    // The returned pointer stays valid while the list owns the button, since the list holds unique
    // pointers.
    tagSBUTTON* added = AddButton(std::move(b));
    UnfocusButton();
    if (BgUnit) {
        Box->DrawAlpha(nullptr, BgUnit, added->NormalImage.get(), added->X, added->Y);
        Dirty = 1;
    }
}

// Unlike PanelImage, this draws through the box's text colour with no cursor keeper. It leaves the
// box colour set to the given colour, which is why its callers set it back to 15.
std::unique_ptr<TDIBUnit> TScnPlay::ChoiceImage(tagTXTLAYOUT& layout, const std::string& text,
                                                int32_t colour) {
    std::unique_ptr<TDIBUnit> image = layout.Frame->Clone();
    Box->TextColor = colour;
    Box->DrawText(image.get(), &layout, text);
    return image;
}

// Splits the image name at its first dot into a bundle name and a part name. "MAP.NORTH" gives
// bundle "MAP" and part "NORTH"; a name with no dot is all bundle with an empty part. The pattern
// is drawn at the screen origin, and the hot part stays -1 until a hit test finds one.
void TScnPlay::CmdRegisterButton(const TScriptRecord& rec) {
    const TRegisterButtonRecord r = DecodeRegisterButton(rec);
    if (!Box || Buttons.Full())
        return;
    const size_t dot = r.Image.find('.');
    const std::string set = r.Image.substr(0, dot);
    const std::string part = dot == std::string::npos ? std::string() : r.Image.substr(dot + 1);
    std::shared_ptr<TBal> bal = Box->FindBal(set);
    if (!bal)
        return;
    auto b = std::make_unique<tagSBUTTON>();
    b->Kind = tagSBUTTON::kRegister;
    b->Register = r.Register;
    b->ImageName = r.Image;
    b->Target = r.Target;
    b->Name = r.Name;
    b->Pattern = bal->FindPattern(part);
    b->HotPart = -1;
    b->Bundle = std::move(bal);
    tagSBUTTON* added = AddButton(std::move(b));
    Box->DrawPattern(nullptr, added->Bundle.get(), added->Pattern, 0, 0);
    Dirty = 1;
    UnfocusButton();
}

// Every add rewrites the play state's records from the whole list, so a save image always matches
// the live buttons.
tagSBUTTON* TScnPlay::AddButton(std::unique_ptr<tagSBUTTON> button) {
    Buttons.SelectButtons.push_back(std::move(button));
    Buttons.StoreRecords(PlayState);
    return Buttons.SelectButtons.back().get();
}

// ---- Looks

void TScnPlay::DrawOverWork(const TDIBUnit* picture, int32_t x, int32_t y) {
    // Does nothing when the picture or the work screen is missing. Otherwise the picture is
    // blended over the work screen at the given place.
    if (!Box || !picture || !WorkUnit)
        return;
    Box->DrawAlpha(nullptr, WorkUnit, picture, x, y);
    Dirty = 1;
}

// A linear search of the manager's banks. A bank deleted through another path is no longer in the
// list, so a stale pointer comes back as null and is never used.
TMBF* TScnPlay::LiveBank(TMBF* bank) const {
    // The button's bank, while the screen manager still holds it.
    if (!Box || !bank)
        return nullptr;
    const auto& banks = Box->Banks;
    const bool held =
        std::any_of(banks.begin(), banks.end(),
                    [bank](const std::unique_ptr<TMBF>& b) { return b.get() == bank; });
    return held ? bank : nullptr;
}

void TScnPlay::DrawBankLook(const tagSBUTTON& button, int image) {
    TMBF* bank = LiveBank(button.Bank);
    if (!bank)
        return;
    // Both looks' areas go back to the erase background, so that a smaller
    // picture leaves nothing of a larger one. A lazy bank may drop a picture
    // on the next fetch: each is used before the next is fetched.
    for (int index : {1, 0})
        if (const TDIBUnit* u = bank->GetUnitByIndex(index))
            Box->RestoreUnitArea(nullptr, Box->Background, u, u->X + button.X, u->Y + button.Y);
    // The chosen look is fetched only after both areas are restored: index 0 when focused, 1 when
    // normal.
    if (const TDIBUnit* u = bank->GetUnitByIndex(image))
        Box->Draw(nullptr, u, u->X + button.X, u->Y + button.Y);
    Dirty = 1;
}

void TScnPlay::DrawButtonNormal(tagSBUTTON* button) {
    DrawButtonLook(button, false);
}

// Each kind has its own look switch. Text swaps pictures, pattern shows 1 for focus and 0 for
// normal, animation restarts sequence 1 or 0, register writes the register, and bank swaps units 0
// and 1.
void TScnPlay::DrawButtonLook(tagSBUTTON* button, bool focused) {
    if (!button || !Box)
        return;
    switch (button->Kind) {
    case tagSBUTTON::kText:
        DrawOverWork((focused ? button->FocusedImage : button->NormalImage).get(), button->X,
                     button->Y);
        break;
    case tagSBUTTON::kPattern:
        Box->DrawPattern(nullptr, button->Bundle.get(), focused ? 1 : 0, button->X, button->Y);
        Dirty = 1;
        break;
    case tagSBUTTON::kAnimation:
        // The normal look lets sequence 0 run on where it stands.
        if (button->Animation && (focused || button->Animation->Sequence != 0))
            PlaySequence(*button->Animation, focused ? 1 : 0);
        break;
    case tagSBUTTON::kRegister:
        // The selector keeps the pattern it was named with; only the
        // register learns the part. Its normal look draws nothing.
        if (focused)
            Variables.ChangeRegister(button->Register, '=', static_cast<int16_t>(button->HotPart));
        break;
    case tagSBUTTON::kBank:
        DrawBankLook(*button, focused ? 0 : 1);
        break;
    default:
        break;
    }
}

// ---- Focus and selection

bool TScnPlay::HitsButton(tagSBUTTON& b, int32_t x, int32_t y) {
    // Text and bank boxes exclude their edges: with Left 310 and Right 430, x of 310 misses and
    // 311 hits. An animated button never hits once a button is chosen. The register test writes
    // HotPart as a side effect, so this is not const.
    switch (b.Kind) {
    case tagSBUTTON::kText:
    case tagSBUTTON::kBank:
        return x > b.Left && x < b.Right && y > b.Top && y < b.Bottom;
    case tagSBUTTON::kPattern:
        return Box->HitTestPattern(b.Bundle.get(), 0, b.X, b.Y, x, y);
    case tagSBUTTON::kAnimation:
        return !Buttons.ChosenButton && b.Animation && Box->HitTestAnimation(*b.Animation, x, y);
    case tagSBUTTON::kRegister:
        b.HotPart = Box->FindPatternPart(b.Bundle.get(), b.Pattern, x, y);
        return b.HotPart >= 0;
    default:
        return false;
    }
}

// Buttons are tried in list order, and the first hit wins. For a text panel the hover hook is
// asked first; an ended run or a nonzero answer returns true without moving the focus. With no
// hit, the old focus is dropped whenever any buttons exist.
bool TScnPlay::FocusButtonAt(int32_t x, int32_t y) {
    if (!Box)
        return false;
    for (const std::unique_ptr<tagSBUTTON>& owned : Buttons.SelectButtons) {
        tagSBUTTON* b = owned.get();
        if (!HitsButton(*b, x, y))
            continue;
        if (b->Kind == tagSBUTTON::kText) {
            // The hook may keep the focus away, or even clear the buttons.
            const THookAnswer<int> veto = FireHook(OnButtonHover, b);
            if (veto.Run != TRunFate::GoesOn || veto.Value.value_or(0) != 0)
                return true;
        }
        FocusButton(b);
        return true;
    }
    if (!Buttons.SelectButtons.empty())
        UnfocusButton();
    return false;
}

// Refocusing the highlighted button redraws nothing. Otherwise the old button is drawn normal
// first, and both focus pointers then name the new one.
void TScnPlay::FocusButton(tagSBUTTON* button) {
    if (!button || button == Buttons.HighlightedButton)
        return;
    UnfocusButton();
    Buttons.FocusedButton = Buttons.HighlightedButton = button;
    DrawButtonLook(button, true);
}

// Only the highlighted button is drawn back to normal; both pointers are cleared together.
void TScnPlay::UnfocusButton() {
    tagSBUTTON* highlighted = Buttons.HighlightedButton;
    if (!highlighted)
        return;
    DrawButtonNormal(highlighted);
    Buttons.HighlightedButton = Buttons.FocusedButton = nullptr;
}

// FocusButton ignores a null result, so running off the end of the list leaves the focus as it is.
void TScnPlay::FocusNextButton() {
    FocusButton(Buttons.After(Buttons.FocusedButton));
}

void TScnPlay::FocusPrevButton() {
    FocusButton(Buttons.Before(Buttons.FocusedButton));
}

// The target is copied, and the focus pointers cleared, before the typed line is flushed, because
// a hook reached by the flush may free the button. A chosen animated button plays sequence 2,
// which WaitButtonAnimation later waits on.
void TScnPlay::SelectFocusedButton() {
    tagSBUTTON* button = Buttons.FocusedButton;
    if (!button)
        return;
    const std::string target = button->Target;
    Buttons.FocusedButton = Buttons.HighlightedButton = nullptr;
    const TRunMark mark = MarkRun();
    FlushMessage();
    if (RunFateSince(mark) != TRunFate::GoesOn)
        return;
    // The typed line may have reached a hook that took the buttons away.
    if (Buttons.Contains(button) && button->Animation) {
        Buttons.ChosenButton = button;
        PlaySequence(*button->Animation, 2);
    }
    // A target after "." makes no jump: the buttons stay for another choice.
    if (!target.empty() && target[0] == '.')
        return;
    // Otherwise the buttons go, the jump is made, and play resumes in message-wait state if the
    // jump left the run going on.
    ClearSelectButtons();
    Jump(target);
    if (RunFateSince(mark) != TRunFate::GoesOn)
        return;
    State = kStateMessageWait;
    Advance();
}

// ---- Animated buttons

void TScnPlay::AnimateButtons() {
    // Steps every animated button once per call and marks the screen dirty for each one.
    if (!Box)
        return;
    for (const std::unique_ptr<tagSBUTTON>& b : Buttons.SelectButtons)
        if (b->Animation) {
            Box->StepAnimation(*b->Animation);
            Dirty = 1;
        }
}

// The erase background is set to the scene first. While the chosen button's animation step returns
// true, this keeps waiting. With no chosen animated button, or a false step, the buttons are
// cleared and play advances.
void TScnPlay::WaitButtonAnimation() {
    if (Box)
        Box->Background = BgUnit;
    tagSBUTTON* chosen = Buttons.ChosenButton;
    if (Box && chosen && chosen->Animation && Box->StepAnimation(*chosen->Animation))
        return;
    ClearSelectButtons();
    State = kStateMessageWait;
    Advance();
}

// ---- Clearing

void TScnPlay::DeleteButtonBank(tagSBUTTON& button) {
    // The bank is deleted only while the manager still holds it. The pointer is cleared either
    // way, so it is never deleted twice.
    if (TMBF* bank = LiveBank(button.Bank))
        Box->DeleteMBF(bank);
    button.Bank = nullptr;
}

// Text panels are restored from the work screen over their normal picture's area, and animations
// are erased against the scene. Banks are deleted, and the emptied list is written to the records.
void TScnPlay::ClearSelectButtons() {
    Buttons.ChoiceTexts.clear();
    for (const std::unique_ptr<tagSBUTTON>& b : Buttons.TakeAll()) {
        if (Box && b->Kind == tagSBUTTON::kText && b->NormalImage && WorkUnit) {
            Box->RestoreUnitArea(nullptr, WorkUnit, b->NormalImage.get(), b->X, b->Y);
            Dirty = 1;
        } else if (Box && b->Animation) {
            Box->Background = BgUnit;
            Box->EraseAnimation(*b->Animation);
            Dirty = 1;
        }
        DeleteButtonBank(*b);
    }
    Buttons.StoreRecords(PlayState);
}

// Unlike ClearSelectButtons, nothing is erased from the screen. Only banks are deleted and the
// records emptied.
void TScnPlay::FreeSelectButtons() {
    for (const std::unique_ptr<tagSBUTTON>& b : Buttons.TakeAll())
        DeleteButtonBank(*b);
    Buttons.StoreRecords(PlayState);
}

// An unknown name still clears the focused pointer and rewrites the records. The highlight is
// cleared only once the list is empty.
void TScnPlay::RemoveSelectButton(const std::string& name) {
    if (tagSBUTTON* named = Buttons.Named(name)) {
        const std::unique_ptr<tagSBUTTON> b = Buttons.Take(named);
        if (Box && b->Kind == tagSBUTTON::kText && b->NormalImage && WorkUnit) {
            Box->RestoreUnitArea(nullptr, WorkUnit, b->NormalImage.get(), b->X, b->Y);
            Dirty = 1;
        }
        DeleteButtonBank(*b);
    }
    Buttons.FocusedButton = nullptr;
    if (Buttons.SelectButtons.empty())
        Buttons.HighlightedButton = nullptr;
    Buttons.StoreRecords(PlayState);
}

void TScnPlay::ResetButtonLayout() {
    Buttons.ResetPlacement();
    EffectsSuppressed = 0;
    Effects.ForgetSubWindowClose();
    FreeSelectButtons();
}

// ---- Saving and loading

// The records are exactly the live buttons but the register selectors.
int32_t TScnPlay::LiveButtonCount() const {
    return static_cast<int32_t>(Buttons.RecordCount());
}

// Each record made into its button again, drawn in the look its creation
// drew; one whose bundle, bank or layout is missing is dropped.
void TScnPlay::RebuildSelectButtons() {
    // The records are copied out first, because each AddButton rewrites them from the list; the
    // count is clamped, so a negative one rebuilds nothing. Register selectors are never recorded,
    // and every kind other than animation, pattern and bank is rebuilt as a text button.
    if (!Box)
        return;
    const int count = std::clamp<int32_t>(PlayState.ButtonCount, 0, tagPLAYSTATE::kButtonCount);
    // Adding a button writes the records again from the list.
    const std::vector<tagSBUTTONREC> records(PlayState.Buttons.begin(),
                                             PlayState.Buttons.begin() + count);
    Buttons.StoreRecords(PlayState);
    for (const tagSBUTTONREC& record : records) {
        TButtonRecord r;
        r.Form = TButtonRecord::TForm::Button;
        r.X = record.X;
        r.Y = record.Y;
        r.Name = record.Name.Get();
        r.Target = record.Target.Get();
        r.Data = record.ImageName.Get();
        std::unique_ptr<tagSBUTTON> button;
        switch (record.Kind) {
        case tagSBUTTON::kAnimation:
            button = MakeAnimatedButton(r);
            break;
        case tagSBUTTON::kPattern:
            button = MakePatternButton(r);
            break;
        case tagSBUTTON::kBank:
            button = MakeBankButton(r);
            break;
        default:
            button = RestoreTextButton(record);
            break;
        }
        if (button)
            AddButton(std::move(button));
    }
    UnfocusButton();
}

// A text panel or choice on the layout of its record's name, its focused
// look from the name + "F" when there is one, at the record's place.
std::unique_ptr<tagSBUTTON> TScnPlay::RestoreTextButton(const tagSBUTTONREC& record) {
    // The saved hit box is taken as it was, and the placement origin is neither read nor advanced,
    // so rebuilding leaves later placement untouched.
    const std::string name = record.ImageName.Get();
    tagTXTLAYOUT* layout = Box->FindTextLayout(name);
    if (!layout || !HasPixels(layout->Frame))
        return nullptr;
    tagTXTLAYOUT* focus = Box->FindTextLayout(name + "F");
    if (!focus)
        focus = layout;
    const TDIBUnit* focusFrame = HasPixels(focus->Frame) ? focus->Frame : layout->Frame;
    auto b = std::make_unique<tagSBUTTON>();
    b->Kind = tagSBUTTON::kText;
    b->ImageName = name;
    b->Name = record.Name.Get();
    b->Target = record.Target.Get();
    b->X = record.X;
    b->Y = record.Y;
    b->Left = record.Left;
    b->Top = record.Top;
    b->Right = record.Right;
    b->Bottom = record.Bottom;
    b->NormalImage = PanelImage(*layout->Frame, *focus, b->Name, Buttons.ChoiceColor);
    b->FocusedImage = PanelImage(*focusFrame, *layout, b->Name, Buttons.ChoiceFocusColor);
    Buttons.ChoiceTexts.push_back(b->Name);
    Box->TextColor = 15;
    DrawOverWork(b->NormalImage.get(), b->X, b->Y);
    return b;
}
