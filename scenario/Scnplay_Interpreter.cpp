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
    Input.ForgetChosenRegion();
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
    FireHook(OnScenarioEnd, 0);
}

bool TScnPlay::Execute() {
    const TRunMark run = MarkRun();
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
        switch (static_cast<TOpcode>(rec.Opcode())) {
        case TOpcode::MessageStart:
            MessageStart(w, DecodeMessageStart(rec).Id);
            break;
        case TOpcode::Nop:
            break;
        case TOpcode::ScriptValue:
            FireHook(OnScriptValue, DecodeNumber(rec).Value);
            break;
        case TOpcode::PageEnd:
            if (NovelMode)
                break;
            AddBacklogText("/");
            if (RunToEnd)
                break;
            PageEnd(w);
            next = TNext::Again;
            break;
        case TOpcode::Text:
            if (RunToEnd)
                break;
            MessageText(w, rec);
            next = TNext::Stop;
            break;
        case TOpcode::Layout:
            if (NovelMode)
                DrawBgOnScreen();
            CmdLayout(DecodeLayout(rec));
            w = CurrentWindow;
            break;
        case TOpcode::System:
            next = CmdSystem(rec) ? TNext::Loop : TNext::Again;
            break;
        case TOpcode::Graphic:
            CmdGraphic(rec);
            break;
        case TOpcode::Transition:
            CmdTransition(DecodeNumber(rec).Value);
            next = TNext::Stop;
            break;
        case TOpcode::ScreenEffect:
            if (RunToEnd)
                break;
            CmdScreenEffect(DecodeNumber(rec).Value);
            next = TNext::Stop;
            break;
        case TOpcode::Chapter:
            ChapterName = DecodeText(rec).Text;
            break;
        case TOpcode::Parts:
            if (rec.Length() != 3)
                CmdParts(rec);
            break;
        case TOpcode::Flag:
            CmdFlag(rec);
            break;
        case TOpcode::Register:
            CmdRegister(rec);
            break;
        case TOpcode::HostCommand:
            next = CmdHostCommand(rec) != 0 ? TNext::Loop : TNext::Again;
            break;
        case TOpcode::RegisterButton:
            CmdRegisterButton(rec);
            break;
        case TOpcode::Name:
            if (RunToEnd) {
                next = TNext::Stop;
                break;
            }
            CmdName(&rec);
            break;
        case TOpcode::WaitFrames:
            if (!RunToEnd)
                CmdWaitFrames(rec);
            next = TNext::Stop;
            break;
        case TOpcode::Sound:
            if (!RunToEnd) {
                const TSoundRecord sound = DecodeSound(rec);
                if (sound.Volume == 0)
                    StopAllSounds();
                else
                    CmdSound(sound.Name, sound.Volume, sound.Loop);
            }
            next = TNext::Stop;
            break;
        case TOpcode::Music:
            if (!RunToEnd) {
                const TMusicRecord music = DecodeMusic(rec);
                if (music.Track == 0)
                    StopMusic();
                else if (music.Mode == '>')
                    FadeOutMusic();
                else if (music.Mode == '<')
                    FadeInMusic(music.Track, 2);
                else
                    PlayMusic(music.Track);
            }
            next = TNext::Stop;
            break;
        case TOpcode::Jump:
            if (CallsEnabled)
                CmdJump(rec);
            break;
        case TOpcode::Return:
        case TOpcode::End:
            RunToEnd = 0;
            if (!CallStack.empty() && CallsEnabled && ReturnsEnabled)
                Return();
            else
                State = kStateRunEnded;
            next = TNext::Stop;
            break;
        case TOpcode::Button:
            CmdButton(rec);
            break;
        case TOpcode::Select:
            CmdSelect(rec);
            break;
        case TOpcode::Voice:
            if (RunToEnd) {
                next = TNext::Stop;
                break;
            }
            CmdVoice(rec);
            next = TNext::Again;
            break;
        case TOpcode::Label: // a jump target
        default:
            break;
        }

        // A record (or a hook it fired) that ended, reset or restarted the
        // run ends the pass: the next record belongs to no run, or to a run
        // that starts on the next update.
        if (RunFateSince(run) != TRunFate::GoesOn || State == kStateRunEnded || !Running)
            return false;
        if (next == TNext::Stop)
            return false;
        if (next == TNext::Again)
            return true;
    }
}

void TScnPlay::MessageStart(tagMSGWINDOW*& w, uint32_t id) {
    Typewriter.TextColor = TPlayTypewriter::kDefaultTextColor;
    messageId_ = id;
    if (const std::optional<bool> read = Variables.IsMessageRead(id)) {
        if (*read) {
            MessageRead = 1;
        } else {
            MessageRead = 0;
            if (SkipReadOnlyMode && SkipReadOnly)
                SetSkip(false);
        }
        Variables.MarkMessageRead(id);
    }
    if (!w)
        w = Windows.Empty() ? NewWindowRecord(nullptr) : Windows.AtCurrentIndex();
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
    FireHook(OnMessageEnd, *this);
}

void TScnPlay::MessageText(tagMSGWINDOW*& w, const TScriptRecord& rec) {
    const TRunMark run = MarkRun();
    TextRecord = rec;
    AddBacklogText(DecodeText(rec).Text);
    State = kStateTypewriter;
    // A text without a message start before it goes to the window that the
    // message start would have taken.
    if (!w) {
        w = Windows.Empty() ? NewWindowRecord(nullptr) : Windows.AtCurrentIndex();
        CurrentWindow = w;
        if (!w)
            return;
    }
    if (w->LineCount == 0)
        OpenWindow(w);
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    if (w->SpeakerName.Empty())
        CmdName(nullptr);
    if (RunFateSince(run) != TRunFate::GoesOn)
        return;
    // The store has room for one page; a line that does not fit is dropped.
    TPlayWindows::StoreLine(*w, rec);
    BoxBeginText(BoxLayout(w->LayoutNumber), TextRecord.CStr(2));
    Typewriter.CharCounter = 0;
}

int TScnPlay::CmdHostCommand(const TScriptRecord& rec) {
    const THostCommandRecord host = DecodeHostCommand(rec);
    if (!host.HasCommand)
        return -1;
    return FireHook(OnCommand, host.Command).Value.value_or(-1);
}
