// Where the script goes next: labels, jumps within and across scenarios,
// calls and returns through the call stack, the forward skips of the
// conditions and the look-aheads of the message windows.
//
// A jump or return that cannot open its scenario changes nothing: the name,
// the chapter and the call stack move only once the new scenario is in the
// block.
#include "scenario/Scnplay.h"

namespace {

// Byte off of the record at pos, as the record's copy in the work room reads
// it: zero beyond the record or the scenario.
uint8_t RecordByte(const std::vector<uint8_t>& buf, int32_t size, int32_t pos, int len, int off) {
    if (off >= len || pos + off >= size)
        return 0;
    return buf[static_cast<size_t>(pos + off)];
}

// The text at off of the record at pos, read the same way.
std::string RecordText(const std::vector<uint8_t>& buf, int32_t size, int32_t pos, int len,
                       int off) {
    std::string s;
    for (int i = off; i < len && pos + i < size; ++i) {
        uint8_t b = buf[static_cast<size_t>(pos + i)];
        if (b == 0)
            break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

} // namespace

void TScnPlay::Jump(const std::string& target) {
    JumpTo(target, nullptr);
}

void TScnPlay::JumpTo(const std::string& target, const tagCALLDATA* call) {
    ClearVoiceRef();
    RunToEnd = 0;
    std::string label = target;
    if (!target.empty() && target[0] == '@') {
        std::string scenario = target.substr(1);
        size_t colon = scenario.find(':');
        bool hasLabel = colon != std::string::npos;
        if (hasLabel) {
            label = scenario.substr(colon + 1);
            scenario.resize(colon);
        }
        if (!ReadScenario(scenario, true))
            return; // the position still follows the jump record
        if (call)
            CallStack.push_back(*call);
        ScenarioName = scenario;
        if (ChapterName.empty())
            ChapterName = scenario;
        ScriptBase = 0;
        ScriptPos = 0;
        SetSuspend(false);
        if (FireHook(OnScenarioChanged, scenario) != TRunFate::GoesOn)
            return;
        if (!hasLabel)
            return;
    } else if (call) {
        CallStack.push_back(*call);
    }
    SearchLabel(label);
}

void TScnPlay::SearchLabel(const std::string& label) {
    for (int32_t pos = ScriptBase;; --recordBudget_) {
        int len = RecordLengthAt(pos);
        if (len == 0)
            return; // no such label: the position stays
        if (RecordByte(ScriptBuffer, scriptSize_, pos, len, 1) ==
                static_cast<uint8_t>(TOpcode::Label) &&
            RecordText(ScriptBuffer, scriptSize_, pos, len, 2) == label) {
            ScriptPos = pos + len;
            return;
        }
        pos += len;
    }
}

void TScnPlay::CmdJump(const TScriptRecord& rec) {
    const TJumpRecord jump = DecodeJump(rec);
    if (jump.Call) {
        // A script that calls itself without end ends its run instead of
        // growing the stack until memory runs out.
        if (CallStack.size() >= kMaxCallDepth) {
            State = kStateRunEnded;
            return;
        }
        tagCALLDATA call{ScenarioName, ScriptPos - ScriptBase};
        JumpTo(jump.Target, &call);
        return;
    }
    JumpTo(jump.Target, nullptr);
}

void TScnPlay::Return() {
    ClearVoiceRef();
    if (CallStack.empty()) {
        State = kStateRunEnded;
        return;
    }
    size_t top = CallStack.size() - 1;
    bool marker = false;
    if (CallStack[top].ScenarioName.empty()) {
        if (top == 0) {
            CallStack.pop_back();
            State = kStateRunEnded;
            return;
        }
        marker = true;
        --top;
    }
    const tagCALLDATA entry = CallStack[top];
    if (!ReadScenario(entry.ScenarioName, false)) {
        // Nowhere to go back to: the run ends here.
        State = kStateRunEnded;
        return;
    }
    CallStack.resize(top);
    ScenarioName = entry.ScenarioName;
    if (ChapterName.empty())
        ChapterName = ScenarioName;
    ScriptBase = 0;
    // A position outside the scenario (a damaged save) is its end.
    ScriptPos = entry.ReturnPosition >= 0 && entry.ReturnPosition <= scriptSize_
                    ? ScriptBase + entry.ReturnPosition
                    : scriptSize_;
    RunToEnd = 0;
    Suspended = marker ? 1 : 0;
    if (marker && OnReturnOnce) {
        // Emptied before the call, so that the handler may set it anew.
        auto once = std::move(OnReturnOnce);
        OnReturnOnce = nullptr;
        FireHook(once, 0);
    }
}

bool TScnPlay::SkipForward(uint8_t subA, uint8_t subB) {
    for (int32_t pos = ScriptPos;;) {
        int len = RecordLengthAt(pos);
        if (len == 0) {
            Stop();
            return false;
        }
        uint8_t op = RecordByte(ScriptBuffer, scriptSize_, pos, len, 1);
        uint8_t sub = RecordByte(ScriptBuffer, scriptSize_, pos, len, 2);
        pos += len;
        if (op == static_cast<uint8_t>(TOpcode::System) && (sub == subA || sub == subB)) {
            ScriptPos = pos;
            return true;
        }
    }
}

void TScnPlay::SkipToElse() {
    SkipForward(static_cast<uint8_t>(TSystemSub::Else), static_cast<uint8_t>(TSystemSub::EndIf));
}

void TScnPlay::SkipToEndIf() {
    SkipForward(static_cast<uint8_t>(TSystemSub::EndIf), static_cast<uint8_t>(TSystemSub::EndIf));
}

uint8_t TScnPlay::PeekNextOpcode() const {
    int len = RecordLengthAt(ScriptPos);
    return len == 0 ? 0 : RecordByte(ScriptBuffer, scriptSize_, ScriptPos, len, 1);
}

int TScnPlay::FindNextWindowLayout() const {
    for (int32_t pos = ScriptPos;;) {
        int len = RecordLengthAt(pos);
        if (len == 0)
            return -1;
        uint8_t op = RecordByte(ScriptBuffer, scriptSize_, pos, len, 1);
        if (op == static_cast<uint8_t>(TOpcode::Text))
            return PlayState.WindowIndex;
        if (op == static_cast<uint8_t>(TOpcode::Layout))
            return BoxLayoutNumber(RecordText(ScriptBuffer, scriptSize_, pos, len, 2));
        pos += len;
    }
}

void TScnPlay::ClearCallStack() {
    CallStack.clear();
}
