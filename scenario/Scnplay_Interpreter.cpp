// Loading a scenario into the script block and running its records: each
// record is copied whole into a cleared work room and dispatched on its
// opcode; its handler either lets the interpreter go on (loop), ends the
// update's pass (stop) or asks the update for another pass at once (again).
#include "scenario/Scnplay.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace {

enum class TNext { Loop, Stop, Again };

// The script block is indexed by 32-bit offsets.
int64_t ScriptBytes(const TReadStream& in) {
    return std::min<int64_t>(in.Size(), INT32_MAX);
}

} // namespace

std::vector<uint8_t> TScnPlay::ReadEntry(TArcLoad& arc) {
    TReadStream in = arc.TakeEntry();
    std::vector<uint8_t> bytes(static_cast<size_t>(ScriptBytes(in)));
    bytes.resize(in.Read(bytes.data(), bytes.size()));
    return bytes;
}

int TScnPlay::RecordLengthAt(int32_t pos) const {
    if (pos < 0 || pos >= scriptSize_)
        return 0;
    int len = ScriptBuffer[static_cast<size_t>(pos)];
    // A length of 0 is the end record; 1 cannot hold an opcode and would
    // never move on, so it ends the script too.
    return len < 2 ? 0 : len;
}

void TScnPlay::CopyRecord(int32_t pos, TScriptRecord& rec) const {
    rec.Bytes.fill(0);
    int len = RecordLengthAt(pos);
    int n = std::min(len, scriptSize_ - pos);
    if (n > 0)
        std::memcpy(rec.Bytes.data(), ScriptBuffer.data() + pos, static_cast<size_t>(n));
}

bool TScnPlay::ReadScenario(const std::string& name, bool markSeen) {
    std::optional<TReadStream> in;
    if (!ScenarioArchive || !(in = ScenarioArchive->OpenStream(name)))
        return false;
    int index = ScenarioArchive->FileIndex;
    int64_t size = ScriptBytes(*in);

    // Loading costs a share of the update's budget, so that a script that
    // jumps between scenarios for ever still gives back its frames.
    recordBudget_ -= kLoadCost;

    if (markSeen)
        MarkScenarioSeen(name, index);
    int64_t old = scriptSize_;
    if (size > ScriptCapacity) {
        ScriptBuffer.assign(static_cast<size_t>(size), 0);
        ScriptCapacity = static_cast<int32_t>(size);
        old = 0;
    }
    const auto got = static_cast<int64_t>(in->Read(ScriptBuffer.data(), static_cast<size_t>(size)));
    // The block beyond the scenario is zeros: what a longer scenario left
    // behind, or what a short read did not fill, is the end of the script.
    if (old > got)
        std::fill(ScriptBuffer.begin() + got, ScriptBuffer.begin() + old, 0);
    scriptSize_ = static_cast<int32_t>(size);
    return true;
}

void TScnPlay::LoadScenario(const std::string& name) {
    MessageRead = 0;
    SkipOn = 0;
    BacklogOpen = 0;
    WaitCounter = 0;
    ChosenRegion = 0;
    if (!ReadScenario(name, true))
        return;
    ScenarioName = name;
    NewRun();
    ++loadSerial_;
    ScriptBase = 0;
    ScriptPos = 0;
    ResetButtonLayout();
    State = kStateInterpreter;
    SetSuspend(false);
    Running = 1;
}

void TScnPlay::EndOfScript() {
    NewRun();
    Running = 0;
    State = kStateRunEnded;
    SkipOn = 0;
    NotifyWindowState();
    if (OnScenarioEnd)
        Fire(OnScenarioEnd, 0);
}

bool TScnPlay::Execute() {
    const uint32_t serial = runSerial_;
    tagMSGWINDOW* w = CurrentWindow;
    for (;;) {
        if (RecordLengthAt(ScriptPos) == 0) {
            EndOfScript();
            return false;
        }
        if (recordBudget_ <= 0)
            return false;
        --recordBudget_;

        TScriptRecord rec;
        CopyRecord(ScriptPos, rec);
        ScriptPos += rec.Length();

        TNext next = TNext::Loop;
        switch (rec.Opcode()) {
        case 0x07:
            MessageStart(w, rec.U32(2));
            break;
        case 0x00:
            break;
        case 0x01:
            if (OnScriptValue)
                Fire(OnScriptValue, rec.I16(2));
            break;
        case 0x0a:
            if (NovelMode)
                break;
            AddBacklogText("/");
            if (RunToEnd)
                break;
            PageEnd(w);
            next = TNext::Again;
            break;
        case 0x09:
            if (RunToEnd)
                break;
            MessageText(w, rec);
            next = TNext::Stop;
            break;
        case 'L':
            if (NovelMode)
                DrawBgOnScreen();
            CmdLayout(rec.Text(2));
            w = CurrentWindow;
            break;
        case '.':
            next = CmdSystem(rec) ? TNext::Loop : TNext::Again;
            break;
        case 'G':
            CmdGraphic(rec);
            break;
        case '~':
            CmdTransition(rec.I16(2));
            next = TNext::Stop;
            break;
        case '*':
            if (RunToEnd)
                break;
            CmdScreenEffect(rec.I16(2));
            next = TNext::Stop;
            break;
        case '&':
            ChapterName = rec.Text(2);
            break;
        case 'P':
            if (rec.Length() != 3)
                CmdParts(rec);
            break;
        case 'F':
            CmdFlag(rec);
            break;
        case 'R':
            CmdRegister(rec);
            break;
        case '>':
            next = CmdHostCommand(rec) != 0 ? TNext::Loop : TNext::Again;
            break;
        case 'B':
            CmdRegisterButton(rec);
            break;
        case '%':
            if (RunToEnd) {
                next = TNext::Stop;
                break;
            }
            CmdName(&rec);
            break;
        case 'C':
            if (!RunToEnd)
                CmdWaitFrames(rec);
            next = TNext::Stop;
            break;
        case 'W':
            if (!RunToEnd) {
                int16_t volume = rec.I16(2);
                if (volume == 0)
                    StopAllSounds();
                else
                    CmdSound(rec.Text(6), volume, rec.U8(4));
            }
            next = TNext::Stop;
            break;
        case 'M':
            if (!RunToEnd) {
                uint8_t mode = rec.U8(2);
                int16_t track = rec.I16(3);
                if (track == 0)
                    StopMusic();
                else if (mode == '>')
                    FadeOutMusic();
                else if (mode == '<')
                    FadeInMusic(track, 2);
                else
                    PlayMusic(track);
            }
            next = TNext::Stop;
            break;
        case '!':
            if (CallsEnabled)
                CmdJump(rec);
            break;
        case '@':
        case 0xFF:
            RunToEnd = 0;
            if (!CallStack.empty() && CallsEnabled && ReturnsEnabled)
                Return();
            else
                State = kStateRunEnded;
            next = TNext::Stop;
            break;
        case '$':
            CmdButton(rec);
            break;
        case '?':
            CmdSelect(rec);
            break;
        case '#':
            if (RunToEnd) {
                next = TNext::Stop;
                break;
            }
            CmdVoice(rec);
            next = TNext::Again;
            break;
        case ':': // a jump target
        default:
            break;
        }

        // A record (or a hook it fired) that ended, reset or restarted the
        // run ends the pass: the next record belongs to no run, or to a run
        // that starts on the next update.
        if (serial != runSerial_ || State == kStateRunEnded || !Running)
            return false;
        if (next == TNext::Stop)
            return false;
        if (next == TNext::Again)
            return true;
    }
}

tagMSGWINDOW* TScnPlay::WindowAtIndex() {
    int32_t i = PlayState.WindowIndex;
    if (i < 0 || i >= tagPLAYSTATE::kWindowCount)
        i = 0;
    return &PlayState.Windows[static_cast<size_t>(i)];
}

void TScnPlay::MessageStart(tagMSGWINDOW*& w, uint32_t id) {
    TextColor = 15;
    MessageId = id;
    if (id < 65536) {
        uint8_t& byte = ReadMap[id / 8];
        const uint8_t bit = static_cast<uint8_t>(1u << (id & 7));
        if (byte & bit) {
            MessageRead = 1;
        } else {
            MessageRead = 0;
            if (SkipReadOnlyMode && SkipReadOnly)
                SetSkip(false);
        }
        byte |= bit;
    }
    if (!w)
        w = PlayState.WindowCount <= 0 ? NewWindowRecord(nullptr) : WindowAtIndex();
    if (w && !NovelMode)
        w->LineCount = 0;
    CurrentWindow = w;
}

void TScnPlay::PageEnd(tagMSGWINDOW* w) {
    if (!w)
        return;
    w->Flags |= tagMSGWINDOW::kFlagPageEnded;
    if (!w->NoWait)
        State = kStatePageWait;
    else
        w->NoWait = 0;
    if (OnMessageEnd)
        Fire(OnMessageEnd, *this);
}

void TScnPlay::MessageText(tagMSGWINDOW*& w, const TScriptRecord& rec) {
    const uint32_t serial = runSerial_;
    TextRecord = rec;
    AddBacklogText(rec.Text(2));
    State = kStateTypewriter;
    // A text without a message start before it goes to the window that the
    // message start would have taken.
    if (!w) {
        w = PlayState.WindowCount <= 0 ? NewWindowRecord(nullptr) : WindowAtIndex();
        CurrentWindow = w;
        if (!w)
            return;
    }
    if (w->LineCount == 0)
        OpenWindow(w);
    if (serial != runSerial_)
        return;
    if (w->SpeakerName.Empty())
        CmdName(nullptr);
    if (serial != runSerial_)
        return;
    // The store has room for one page; a line that does not fit is dropped.
    const int32_t len = rec.Length();
    if (w->WritePos >= 0 && len <= tagMSGWINDOW::kLineStoreSize - w->WritePos) {
        std::memcpy(w->LineStore.data() + w->WritePos, rec.Bytes.data(), static_cast<size_t>(len));
        w->WritePos += len;
        ++w->LineCount;
    }
    BoxBeginText(BoxLayout(w->LayoutNumber), TextRecord.CStr(2));
    CharCounter = 0;
}

int TScnPlay::CmdHostCommand(const TScriptRecord& rec) {
    if (rec.Length() < 3 || !OnCommand)
        return -1;
    return Fire(OnCommand, rec.Text(2));
}
