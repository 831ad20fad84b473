// The typewriter and the waits between messages, with skip and auto mode,
// the wait marks, lip-sync, the link words typed, and the text drawn at
// once: lines typeset whole and names drawn as they stand.
#include "scenario/Scnplay.h"

#include "resource/Arcload.h"
#include "scenario/TextGrammar.h"
#include "screen/Dibbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const std::string kCursorBundle = "CURSOR";
const std::string kCursorEntry = "DATA\\Cursor.bal";
const std::string kClickSequence = "\x83\x4e\x83\x8a\x83\x62\x83\x4e";        // クリック
const std::string kPageMarkName = "\x83\x79\x81\x5b\x83\x57\x91\x97\x82\xe8"; // ページ送り
// Mouths are the parts named after this, byte by byte.
const std::string kMouth = "mouse";
// The corner mark stands this far in from the bottom-right corner.
constexpr int32_t kCornerInset = 48;
// A line wait's mark shows this long in auto mode, counted down twice a
// frame with the update's own step; the interpreter goes on with this left.
constexpr int32_t kAutoLineWait = 15;
constexpr int32_t kAfterAutoLineWait = 4;

int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The layout's text from its read position, never past its zero byte.
const char* TextAtPos(tagTXTLAYOUT& layout) {
    const char* text = layout.Text ? layout.Text : "";
    layout.TextPos =
        std::clamp<int32_t>(layout.TextPos, 0, static_cast<int32_t>(std::strlen(text)));
    return text + layout.TextPos;
}

} // namespace

void TScnPlay::CmdWaitFrames(const TScriptRecord& rec) {
    WaitCounter = DecodeNumber(rec).Value;
    State = WaitCounter != 0 ? kStateFrameWait : kStateMessageWait;
}

int32_t TScnPlay::ChosenCharDelay() const {
    return AutoMode ? AutoTextSpeed : TextSpeed;
}

// ---- Typing

void TScnPlay::StepTypewriter() {
    if (CharDelay > 0) {
        if (Typewriter.CharCounter < CharDelay) {
            ++Typewriter.CharCounter;
            return;
        }
        Typewriter.CharCounter = 0;
    }
    tagMSGWINDOW* w = CurrentWindow;
    tagTXTLAYOUT* layout = w && Box ? BoxLayout(w->LayoutNumber) : nullptr;
    if (!layout) {
        State = kStateInterpreter;
        return;
    }
    CurrentLayout = layout;
    const char* p = TextAtPos(*layout);
    int budget = CharDelay == 0 || SkipNow ? TPlayTypewriter::kFastBudget : 1;

    AnimateLipSync();
    Box->BeginPutChar(nullptr, layout, 0, 0);
    if (layout->TextColor != TPlayTypewriter::kLinkColor)
        layout->TextColor = static_cast<int16_t>(NovelMode ? TPlayTypewriter::kDefaultTextColor
                                                           : Typewriter.TextColor);

    bool messageEnd = false;
    for (bool more = true; more && budget > 0;) {
        const TTextToken t = ReadTextToken(p);
        p += t.Length;
        layout->TextPos += t.Length;
        switch (t.Kind) {
        case TTextToken::TKind::End:
            ++layout->Row;
            State = kStateInterpreter;
            more = false;
            break;
        case TTextToken::TKind::Marker:
            more = !TypeMarker(t.Marker, *w, *layout, messageEnd);
            break;
        default:
            // Only double-byte characters count against the budget.
            if (PutTextToken(*layout, t, true))
                --budget;
            break;
        }
    }
    Box->EndPutChar(layout);
    Dirty = 1;
    if (messageEnd)
        FireHook(OnMessageEnd, *this);
}

bool TScnPlay::TypeMarker(char marker, tagMSGWINDOW& w, tagTXTLAYOUT& layout, bool& messageEnd) {
    switch (marker) {
    case 'c':
        ++layout.Row;
        State = SkipNow ? kStateInterpreter : kStateLineWait;
        messageEnd = !SkipNow;
        return true;
    case 'p':
        w.Flags |= tagMSGWINDOW::kFlagPageEnded;
        w.NoWait = 0;
        if (SkipNow) {
            State = kStateInterpreter;
            w.LineCount = 0;
        } else {
            State = kStatePageWait;
            messageEnd = true;
        }
        return true;
    case 'n':
        // The page ends here and the next page record does not wait.
        w.Flags |= tagMSGWINDOW::kFlagPageEnded;
        w.NoWait = 1;
        State = kStateInterpreter;
        return true;
    case 'r':
        State = kStatePageWait;
        layout.SpeakerName.clear();
        return true;
    default:
        return false;
    }
}

bool TScnPlay::PutTextToken(tagTXTLAYOUT& layout, const TTextToken& t, bool typing) {
    switch (t.Kind) {
    case TTextToken::TKind::LinkStart:
        BeginLinkWord(&layout);
        return false;
    case TTextToken::TKind::LinkEnd:
        // Typed text goes back to the message's colour, typeset text to 15.
        layout.TextColor = static_cast<int16_t>(typing ? Typewriter.TextColor
                                                       : TPlayTypewriter::kDefaultTextColor);
        EndLinkWord(&layout, typing);
        return false;
    case TTextToken::TKind::Wide:
        Box->PutChar(&layout, t.Code);
        CaptureLinkWordChar(t.Code);
        return true;
    case TTextToken::TKind::Narrow:
        Box->PutChar(&layout, t.Code);
        return false;
    default:
        return false;
    }
}

void TScnPlay::FlushMessage() {
    if (State != kStateTypewriter)
        return;
    const int32_t delay = CharDelay;
    CharDelay = 0;
    StepTypewriter();
    CharDelay = delay;
}

void TScnPlay::TypesetText(tagTXTLAYOUT* layout) {
    if (!layout || !Box)
        return;
    const char* text = layout->Text ? layout->Text : "";
    int32_t pos = std::clamp<int32_t>(layout->TextPos, 0, static_cast<int32_t>(std::strlen(text)));
    bool pageEnd = false;
    Box->BeginPutChar(nullptr, layout, 0, 0);
    for (bool more = true; more;) {
        const TTextToken t = ReadTextToken(text + pos);
        pos += t.Length;
        layout->TextPos = pos;
        switch (t.Kind) {
        case TTextToken::TKind::End:
            ++layout->Row;
            State = kStateInterpreter;
            pageEnd = layout->Row >= layout->Rows ||
                      PeekNextOpcode() == static_cast<uint8_t>(TOpcode::Layout);
            more = false;
            break;
        case TTextToken::TKind::Marker:
            if (t.Marker == 'c')
                ++layout->Row;
            if (t.Marker == 'c' || t.Marker == 'p' || t.Marker == 'l') {
                State = kStateInterpreter;
                more = false;
            }
            break;
        default:
            PutTextToken(*layout, t, false);
            break;
        }
    }
    Box->EndPutChar(layout);
    Dirty = 1;
    if (pageEnd) {
        State = kStateMessageWait;
        FireHook(OnMessageEnd, *this);
    }
}

void TScnPlay::DrawString(tagTXTLAYOUT* layout, const char* text) {
    if (!layout || !Box || !text)
        return;
    Box->BeginPutChar(nullptr, layout, 0, 0);
    for (const char* p = text; *p && *p != '/';) {
        const auto b = static_cast<uint8_t>(p[0]);
        if (IsSjisLeadByte(b) && p[1]) {
            Box->PutChar(layout, static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(p[1])));
            ++layout->TextPos;
            p += 2;
        } else {
            ++p; // single bytes and a lead byte cut off by the end are not drawn
        }
    }
    Box->EndPutChar(layout);
    Dirty = 1;
}

// ---- Link words

void TScnPlay::BeginLinkWord(tagTXTLAYOUT* layout) {
    if (!layout)
        return;
    layout->TextColor = TPlayTypewriter::kLinkColor;
    Typewriter.LinkWord.Begin(layout->CursorX, layout->CursorY);
}

void TScnPlay::CaptureLinkWordChar(uint16_t code) {
    Typewriter.LinkWord.Add(code);
}

void TScnPlay::EndLinkWord(tagTXTLAYOUT* layout, bool typing) {
    if (!layout || !Typewriter.LinkWord.Capturing())
        return;
    const int64_t height = std::abs(static_cast<int64_t>(layout->Font->Height));
    const int64_t bottom = layout->CursorY + height + 2 + (typing ? layout->Descent : 0);
    Input.LinkWords.push_back(Typewriter.LinkWord.End(layout->CursorX, Narrow(bottom)));
}

// ---- Wait marks

TPlayTypewriter::TMarkPos TScnPlay::GetWaitIconPos(const tagTXTLAYOUT* layout) const {
    if (!layout)
        return {};
    // Each double-byte character takes two bytes of the line.
    if (layout->TextPos >= 2 * int64_t{layout->Columns}) {
        const int64_t height = std::abs(static_cast<int64_t>(layout->Font->Height));
        return {layout->LineX, Narrow(layout->CursorY + int64_t{layout->LineSpacing} + height)};
    }
    return {layout->CursorX, layout->CursorY};
}

// Placed, started, and the screen of the moment kept as "Msg", which the
// mark erases back to.
void TScnPlay::StartMark(SOANM& mark, TPlayTypewriter::TMarkPos at) {
    mark.X = at.X;
    mark.Y = at.Y;
    mark.Step = 0;
    mark.Wait = -1;
    KeepScreenAsMsg();
}

// The marks erase to "Msg", the window as it stood when they started, even
// in frames whose animations made "Bg" the erase background: erasing to
// "Bg" would punch the picture behind the window through its text.
void TScnPlay::StepMark(SOANM& mark) {
    if (!Box)
        return;
    TDIBUnit* const background = Box->Background;
    Box->Background = MsgUnit;
    Box->StepAnimation(mark);
    Box->Background = background;
}

void TScnPlay::StopMark(SOANM* mark) {
    if (!mark || !Box)
        return;
    if (mark->LastDrawn) {
        TDIBUnit* const background = Box->Background;
        Box->Background = MsgUnit;
        Box->EraseAnimation(*mark);
        Box->Background = background;
        Dirty = 1;
    }
    mark->Step = -1;
}

void TScnPlay::StopLineMark() {
    StopMark(Typewriter.LineMark.get());
}

void TScnPlay::StopPageMark() {
    StopMark(Typewriter.PageMark.get());
}

void TScnPlay::StopWaitMark() {
    if (State == kStateLineWait)
        StopLineMark();
    else if (State == kStatePageWait || State == kStateCornerWait)
        StopPageMark();
}

// A mark of the bundle's click sequence, made idle; one the bundle cannot
// play is not made.
void TScnPlay::PrepareMark(std::unique_ptr<SOANM>& mark, const std::string& name) {
    if (!mark) {
        const int sequence = Typewriter.CursorBundle->FindSequence(kClickSequence);
        if (sequence < 0)
            return;
        mark = std::make_unique<SOANM>();
        mark->SetBal(Typewriter.CursorBundle);
        mark->SetName(name);
        mark->Sequence = sequence;
    }
    // What a mark drew belonged to the screen before a reset or a load.
    mark->Step = -1;
    mark->Wait = 0;
    mark->LastDrawn = nullptr;
}

void TScnPlay::LoadCursor() {
    if (!Box)
        return;
    if (!Typewriter.CursorBundle) {
        Typewriter.CursorBundle = Box->FindBal(kCursorBundle);
        // Looked up in silence: a game without the bundle would otherwise
        // hear of it at every reset, and it only goes without its marks.
        if (!Typewriter.CursorBundle && SystemArchive &&
            SystemArchive->FindIndex(kCursorEntry) >= 0) {
            if (std::optional<TReadStream> in = SystemArchive->OpenStream(kCursorEntry)) {
                auto bal = std::make_shared<TBal>();
                // A bundle that does not read is not kept: there are no marks.
                if (bal->LoadFromStream(*in)) {
                    bal->Name = kCursorBundle;
                    Box->Bundles.push_back(std::move(bal));
                }
            }
            Typewriter.CursorBundle = Box->FindBal(kCursorBundle);
        }
    }
    if (!Typewriter.CursorBundle)
        return;
    PrepareMark(Typewriter.LineMark, kClickSequence);
    PrepareMark(Typewriter.PageMark, kPageMarkName);
}

// ---- Waits

void TScnPlay::LineWait() {
    tagTXTLAYOUT* layout = CurrentLayout;
    if (!layout)
        return;
    if (SOANM* mark = Typewriter.LineMark.get(); mark && !SkipNow) {
        if (mark->Step < 0) {
            StartMark(*mark, GetWaitIconPos(layout));
            WaitCounter = AutoMode ? kAutoLineWait : 0;
        }
        StepMark(*mark);
        Dirty = 1;
    }
    if (AutoMode && !IsVoicePlaying()) {
        if (WaitCounter == 0) {
            StopLineMark();
            WaitCounter = kAfterAutoLineWait;
            State = kStateInterpreter;
        } else if (WaitCounter > 0) {
            --WaitCounter;
        }
    }
}

void TScnPlay::PageWait() {
    tagTXTLAYOUT* layout = CurrentLayout;
    if (!layout)
        return;
    layout->Row = 0;
    SOANM* mark = Typewriter.PageMark.get();
    if (mark && SkipNow)
        StopPageMark();
    if (mark && !SkipNow) {
        if (mark->Step < 0) {
            const TPlayTypewriter::TMarkPos corner{
                Box ? Box->GetColumnX(layout, layout->Columns - 1) : 0,
                Box ? Box->GetRowY(layout, layout->Rows - 1) : 0};
            StartMark(*mark, corner);
            // Counted down twice a frame: AutoWait frames. A setting below
            // 0 would never count down to the end.
            WaitCounter = AutoMode ? 2 * std::max(AutoWait, 0) : 0;
        }
        if (TickFlag)
            StepMark(*mark);
        Dirty = 1;
    }
    if (AutoMode) {
        // No auto end while a voice plays: the counter runs out meanwhile.
        const bool voice = IsVoicePlaying();
        if (!voice && WaitCounter == 0) {
            EndPageWait();
            return;
        }
        if (WaitCounter > 0)
            --WaitCounter;
    }
    if (SkipNow)
        EndPageWait();
}

// The next text starts a fresh page in the window, on the layout's top row.
void TScnPlay::ClearEndedPage() {
    if (tagTXTLAYOUT* layout = CurrentLayout) {
        layout->SpeakerName.clear();
        layout->Row = 0;
        layout->TextPos = 0;
    }
    if (tagMSGWINDOW* w = CurrentWindow) {
        w->SpeakerName.Set("");
        w->LineCount = 0;
    }
}

void TScnPlay::EndPageWait() {
    State = kStateInterpreter;
    CharDelay = ChosenCharDelay();
    ClearVoiceRef();
    StopPageMark();
    ClearEndedPage();
}

void TScnPlay::CornerWait() {
    SOANM* mark = Typewriter.PageMark.get();
    if (!mark)
        return;
    if (mark->Step < 0)
        StartMark(*mark, {ScreenWidth - kCornerInset, ScreenHeight - kCornerInset});
    StepMark(*mark);
    Dirty = 1;
}

void TScnPlay::EndWait() {
    ClearVoiceRef();
    State = kStateInterpreter;
    Typewriter.CharCounter = 0;
    if (!NovelMode && CurrentLayout)
        CurrentLayout->Row = 0;
    Running = 1;
    CharDelay = ChosenCharDelay();
    SkipNow = 0;
}

void TScnPlay::Advance() {
    ClearVoiceRef();
    switch (State) {
    case kStateFrameWait:
        WaitCounter = std::min(WaitCounter, 2);
        return;
    case kStateLineWait:
        StopLineMark();
        break;
    case kStateCornerWait:
        StopPageMark();
        break;
    case kStatePageWait:
        StopPageMark();
        Dirty = 1;
        ClearEndedPage();
        break;
    case kStateMessageWait:
        break;
    case kStateTypewriter:
        // The next step types the rest of the line; its markers still wait.
        SkipNow = 1;
        CharDelay = 0;
        return;
    default:
        return;
    }
    State = kStateInterpreter;
    Typewriter.CharCounter = 0;
    Running = 1;
    StopVoice();
    CharDelay = ChosenCharDelay();
    SkipNow = 0;
}

// ---- Lip-sync

namespace {

// A mouth's part name continues after "mouse"; "mouse" itself is no mouth
// that moves, though closing the mouths closes it too.
bool IsMovingMouth(const SOANM& anim) {
    return anim.PartName.compare(kMouth) > 0;
}

} // namespace

void TScnPlay::AnimateLipSync() {
    if (!Box)
        return;
    for (const std::unique_ptr<SOANM>& anim : Layers.Animations) {
        if (!IsMovingMouth(*anim))
            continue;
        if (anim->SetNamePart == Windows.Speaker)
            Box->ResumeAnimation(*anim);
        else
            Box->ResetAnimation(*anim);
    }
}

void TScnPlay::CloseMouths() {
    if (!Box)
        return;
    for (const std::unique_ptr<SOANM>& anim : Layers.Animations)
        if (anim->PartName.compare(kMouth) >= 0)
            Box->ResetAnimation(*anim);
}
