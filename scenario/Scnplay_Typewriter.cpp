// The typewriter and the waits between messages, with skip and auto mode,
// and the text drawn at once: lines typeset whole and names drawn as they
// stand.
#include "scenario/Scnplay.h"

#include "scenario/TextGrammar.h"
#include "screen/Dibbox.h"

#include <algorithm>
#include <cstring>

void TScnPlay::CmdWaitFrames(const TScriptRecord& rec) {
    WaitCounter = DecodeNumber(rec).Value;
    State = WaitCounter != 0 ? kStateFrameWait : kStateMessageWait;
}

// Empty until the typewriter is built: state 2.
void TScnPlay::StepTypewriter() {}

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
        case TTextToken::TKind::LinkStart:
            layout->TextColor = 5;
            BeginLinkWord(layout);
            break;
        case TTextToken::TKind::LinkEnd:
            layout->TextColor = TPlayTypewriter::kDefaultTextColor;
            EndLinkWord(layout, false);
            break;
        case TTextToken::TKind::Wide:
            Box->PutChar(layout, t.Code);
            CaptureLinkWordChar(t.Code);
            break;
        case TTextToken::TKind::Narrow:
            Box->PutChar(layout, t.Code);
            break;
        case TTextToken::TKind::Dropped:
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

// Empty until the typewriter is built: erases the running line mark and
// makes it idle.
void TScnPlay::StopLineMark() {}

// Empty until the typewriter is built: the same for the page mark.
void TScnPlay::StopPageMark() {}

// Empty until the typewriter is built: a link word starts at the cursor.
void TScnPlay::BeginLinkWord(tagTXTLAYOUT*) {}

// Empty until the typewriter is built: a character of the link word.
void TScnPlay::CaptureLinkWordChar(uint16_t) {}

// Empty until the typewriter is built: the link word ends at the cursor.
void TScnPlay::EndLinkWord(tagTXTLAYOUT*, bool) {}

// Empty until the typewriter is built: ends a wait and goes back to the
// interpreter.
void TScnPlay::EndWait() {}

// Empty until the typewriter is built.
void TScnPlay::CloseMouths() {}

// Empty until the typewriter is built: state 11.
void TScnPlay::LineWait() {}

// Empty until the typewriter is built: state 12.
void TScnPlay::PageWait() {}

// Empty until the typewriter is built: state 18.
void TScnPlay::CornerWait() {}

// Empty until the typewriter is built: a click, Enter or the wheel goes on.
void TScnPlay::Advance() {}

// Empty until the typewriter is built: loads the wait marks.
void TScnPlay::LoadCursor() {}

// Empty until the typewriter is built: a click on a link word ends the
// wait's mark.
void TScnPlay::StopWaitMark() {}
