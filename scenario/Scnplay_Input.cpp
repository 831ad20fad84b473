// Input during play: the shell's entry points, the one-entry queue of the
// pointer move and the mouse press, drained at the start of every update
// pass, what a press, a move and a key mean in each situation, and the link
// words under the pointer.
#include "scenario/Scnplay.h"

#include "platform/Events.h"
#include "screen/Dibbox.h"
#include "screen/Txtlayout.h"

#include <algorithm>

namespace {

constexpr uint16_t kNumpad2 = VK_NUMPAD0 + 2;
constexpr uint16_t kNumpad8 = VK_NUMPAD0 + 8;
constexpr uint32_t kLinkWordLineColour = 0xffff00; // 0x00RRGGBB: yellow

TMouseButton MenuButton(uint8_t button) {
    switch (button) {
    case 0:
        return TMouseButton::Left;
    case 1:
        return TMouseButton::Right;
    default:
        return TMouseButton::Middle;
    }
}

} // namespace

// Presses and moves wait in the queue for the next update pass, so that
// input never lands in a frame half drawn.
void TScnPlay::MouseDown(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
    if (button == 1)
        RunToEnd = 0;
    // The press that loaded a save image must not go on in the game loaded.
    if (IgnoreNextPress) {
        IgnoreNextPress = 0;
        Input.DropPress();
        return;
    }
    Input.QueuePress(button, shift, x, y);
}

void TScnPlay::MouseMove(uint8_t shift, int32_t x, int32_t y) {
    Input.QueueMove(shift, x, y);
}

// Releases are not queued: only the history's scroll bar wants them, to end
// a drag of its slider.
void TScnPlay::MouseUp(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
    if (!BacklogOpen)
        return;
    TMenuMan* bar = Backlog.ScrollBar.get();
    if (bar && bar->MouseUp(this, MenuButton(button), shift, x, y)) {
        bar->Draw();
        Dirty = 1;
    }
}

TScnPlay::TKeyAction TScnPlay::KeyDownAction(uint16_t key, int32_t state, bool hiddenByUser) {
    if (key == VK_CONTROL) {
        if (hiddenByUser)
            return TKeyAction::None;
        const bool inWait =
            state == kStateLineWait || state == kStatePageWait || state == kStateCornerWait;
        return inWait ? TKeyAction::SkipAndAdvance : TKeyAction::Skip;
    }
    if (state == kStateMenuWait) {
        switch (key) {
        case VK_DOWN:
        case kNumpad2:
            return TKeyAction::FocusNext;
        case VK_UP:
        case kNumpad8:
            return TKeyAction::FocusPrev;
        case VK_RETURN:
        case VK_NUMPAD0:
            return TKeyAction::SelectFocused;
        default:
            return TKeyAction::None;
        }
    }
    if ((key == VK_RETURN || key == VK_SPACE) && !hiddenByUser)
        return TKeyAction::Advance;
    return TKeyAction::None;
}

void TScnPlay::KeyDown(uint16_t& key, uint8_t) {
    if (!Running || BacklogOpen)
        return;
    switch (KeyDownAction(key, State, HiddenByUser)) {
    case TKeyAction::None:
        break;
    case TKeyAction::Skip:
        BeginSkip();
        break;
    case TKeyAction::SkipAndAdvance: {
        // Telling the window state of the skip may reach the shell.
        const TRunMark mark = MarkRun();
        BeginSkip();
        if (RunFateSince(mark) == TRunFate::GoesOn)
            Advance();
        break;
    }
    case TKeyAction::FocusNext:
        FocusNextButton();
        break;
    case TKeyAction::FocusPrev:
        FocusPrevButton();
        break;
    case TKeyAction::SelectFocused:
        SelectFocusedButton();
        break;
    case TKeyAction::Advance:
        Advance();
        break;
    }
}

void TScnPlay::KeyUp(uint16_t& key, uint8_t) {
    if (Running && key == VK_CONTROL)
        EndSkip();
}

void TScnPlay::ProcessMove() {
    const std::optional<TPlayInput::TPoint> at = Input.TakeMove();
    if (!at || !Running)
        return;
    if (BacklogOpen)
        MoveInBacklog(*at);
    else
        MoveOverMenus(*at);
}

void TScnPlay::MoveInBacklog(TPlayInput::TPoint at) {
    TMenuMan* bar = Backlog.ScrollBar.get();
    if (bar && bar->MouseMove(this, Input.PendingShift, at.X, at.Y)) {
        // Item 2 is the slider: the page follows it.
        if (bar->GetItemChanged(2))
            DrawBacklogPage();
        bar->Draw();
        Dirty = 1;
        return;
    }
    if (BacklogHoverTest(at.X, at.Y))
        Dirty = 1;
}

void TScnPlay::MoveOverMenus(TPlayInput::TPoint at) {
    // A menu's focus event reaches the shell, which may end the run.
    const TRunMark mark = MarkRun();
    if (Menus.ScriptMenu && Menus.ScriptMenu->MouseMove(this, Input.PendingShift, at.X, at.Y)) {
        Dirty = 1;
        if (Menus.SubMenu)
            Menus.SubMenu->Draw();
    }
    if (Menus.SubMenu && Menus.SubMenu->MouseMove(this, Input.PendingShift, at.X, at.Y))
        Dirty = 1;
    if (RunFateSince(mark) == TRunFate::GoesOn)
        HoverTest(at.X, at.Y);
}

// The first situation that applies decides what the press means.
void TScnPlay::ProcessClick() {
    const std::optional<TPlayInput::TPress> press = Input.TakePress();
    if (!press || !Running)
        return;
    const bool left = press->Button == 0;
    const bool right = press->Button == 1;

    if (State == kStateMovieWait) {
        // The right button ends the movie; the script goes on.
        if (right && FireHook(OnMovieRequest, std::string("0")).Run == TRunFate::GoesOn)
            State = kStateInterpreter;
        return;
    }
    if (State == kStateTx0Animation) {
        if (right) {
            StopAnimation();
            State = kStateInterpreter;
        }
        return;
    }
    if (BacklogOpen) {
        PressInBacklog(*press);
        return;
    }
    if (Suspended)
        return;
    if (right) {
        if (!SkipReadOnlyMode && SkipReadOnly) {
            SkipReadOnly = 0;
            FireHook(OnAutoSkipOff, 0);
            return;
        }
        if (SkipOn) {
            SetSkip(false);
            return;
        }
    }
    if (State == kStateTransition || State == kStateScreenEffect)
        return;
    if (!PressOnMenus(*press))
        return;
    if (left)
        LeftPress();
    else if (right)
        RightPress();
}

void TScnPlay::PressInBacklog(const TPlayInput::TPress& press) {
    if (press.Button == 1) {
        CloseBacklog();
        return;
    }
    if (press.Button != 0)
        return;
    TMenuMan* bar = Backlog.ScrollBar.get();
    if (bar && bar->MouseDown(this, TMouseButton::Left, press.Shift, press.At.X, press.At.Y)) {
        bar->Draw();
        Dirty = 1;
        return;
    }
    ReplayBacklogVoice();
}

bool TScnPlay::PressOnMenus(const TPlayInput::TPress& press) {
    // A menu's click jumps in the script, and a hook on the way may end or
    // restart the run. What the menus answer does not end the handling.
    const TRunMark mark = MarkRun();
    const TMouseButton button = MenuButton(press.Button);
    if (Menus.ScriptMenu)
        Menus.ScriptMenu->MouseDown(this, button, press.Shift, press.At.X, press.At.Y);
    if (Menus.SubMenu && RunFateSince(mark) == TRunFate::GoesOn)
        Menus.SubMenu->MouseDown(this, button, press.Shift, press.At.X, press.At.Y);
    return RunFateSince(mark) == TRunFate::GoesOn;
}

void TScnPlay::LeftPress() {
    if (HiddenByUser) {
        ToggleWindowHide();
        return;
    }
    if (tagSBUTTON* button = Buttons.FocusedButton) {
        const THookAnswer<int> veto = FireHook(OnButtonClick, button);
        if (veto.Run == TRunFate::GoesOn && veto.Value.value_or(0) == 0)
            SelectFocusedButton();
        return;
    }
    if (Input.HotLinkWord) {
        ClickLinkWord();
        return;
    }
    Advance();
}

void TScnPlay::RightPress() {
    if (GalleryMode || Menus.ScriptMenu)
        return;
    if (State != kStateMenuWait && CurrentWindow && CurrentWindow->LayoutNumber == 0)
        ToggleWindowHide();
}

// Without a handler the press on a link word does nothing at all.
void TScnPlay::ClickLinkWord() {
    if (!OnLinkWordClick)
        return;
    if (State == kStateLineWait || State == kStateCornerWait) {
        StopWaitMark();
        if (CurrentLayout)
            ++CurrentLayout->Row;
    } else if (State == kStatePageWait) {
        StopWaitMark();
        if (CurrentLayout)
            CurrentLayout->Row = 0;
    }
    // The handler may clear the link words.
    const std::string word = Input.HotLinkWord->Word;
    FireHook(OnLinkWordClick, word);
}

void TScnPlay::HoverTest(int32_t x, int32_t y) {
    if (Suspended || State == kStateTransition || State == kStateButtonAnimation ||
        State == kStateScreenEffect)
        return;
    if (FocusButtonAt(x, y))
        return;
    if (!HiddenByUser)
        HoverLinkWords(x, y);
}

void TScnPlay::HoverLinkWords(int32_t x, int32_t y) {
    LINKWORDS* word = Input.LinkWordAt(x, y);
    if (word == Input.HotLinkWord)
        return;
    UnhighlightLinkWord();
    Input.HotLinkWord = word;
    HighlightLinkWord();
}

// The hot word is underlined in yellow; the screen under its rectangle is
// kept to put back. A word that wrapped onto the next row ends left of where
// it began: its rectangle is empty and it is not underlined.
void TScnPlay::HighlightLinkWord() {
    const LINKWORDS* word = Input.HotLinkWord;
    if (!word || !Box)
        return;
    Input.LinkWordBackup.reset();
    const int64_t width = int64_t{word->Right} - word->Left + 1;
    const int64_t height = int64_t{word->Bottom} - word->Top + 1;
    if (width < 1 || height < 1 || width > ScreenWidth || height > ScreenHeight)
        return;
    auto backup = std::make_unique<TDIBUnit>();
    backup->CreateBlank(static_cast<int32_t>(width), static_cast<int32_t>(height), 24);
    if (!backup->Bits)
        return;
    backup->X = word->Left;
    backup->Y = word->Top;
    Box->GrabRect(backup.get(), nullptr, {word->Left, word->Top, word->Right, word->Bottom});
    Input.LinkWordBackup = std::move(backup);
    // The line is cut where the screen ends.
    const int64_t left = std::max<int64_t>(word->Left, 0);
    const int64_t right = std::min<int64_t>(int64_t{word->Left} + width, ScreenWidth);
    if (right > left)
        Box->DrawHLine(nullptr, static_cast<int32_t>(left), word->Bottom,
                       static_cast<int32_t>(right - left), kLinkWordLineColour);
    Dirty = 1;
}

void TScnPlay::UnhighlightLinkWord() {
    if (Input.HotLinkWord && Input.LinkWordBackup && Box) {
        const TDIBUnit* backup = Input.LinkWordBackup.get();
        Box->Draw(nullptr, backup, backup->X, backup->Y);
        Dirty = 1;
    }
    Input.LinkWordBackup.reset();
    Input.HotLinkWord = nullptr;
}

// The words and the kept screen of the underline go; so does the capture of
// a word still being typed, whose "]" must not add it later.
void TScnPlay::ClearLinkWords() {
    Input.ClearLinkWords();
    Typewriter.LinkWord.Stop();
}
