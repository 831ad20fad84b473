#include "resource/Bal.h"

#include "platform/ByteIO.h"
#include "platform/ShiftJis.h"

#include <cstring>

TBal::TBal() = default;
TBal::~TBal() = default;

bool TBal::LoadFromHandle(THandle h) {
    const int64_t start = FileSeek(h, 0, soFromCurrent);
    uint8_t header[32];
    if (start < 0 || FileRead(h, header, 32) != 32 || std::memcmp(header, "BAL0", 4) != 0) {
        FileClose(h);
        return false;
    }
    if (FileSeek(h, start + LoadLE32(header + 8), soFromBeginning) >= 0)
        Animation.LoadFromHandle(h);
    if (FileSeek(h, start + LoadLE32(header + 16), soFromBeginning) >= 0)
        Pictures.LoadFromHandle(h);
    FileClose(h);

    PatternCount = Animation.GetPatternCount();
    SequenceCount = Animation.GetSequenceCount();
    PatternNames.clear();
    SequenceNames.clear();
    for (int i = 0; i < PatternCount; ++i)
        PatternNames.push_back(*Animation.GetPatternName(i));
    for (int i = 0; i < SequenceCount; ++i)
        SequenceNames.push_back(*Animation.GetSequenceName(i));
    return true;
}

int TBal::FindPattern(const std::string& name) const {
    for (size_t i = 0; i < PatternNames.size(); ++i)
        if (AnsiCompareText(PatternNames[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}

int TBal::FindSequence(const std::string& name) const {
    for (size_t i = 0; i < SequenceNames.size(); ++i)
        if (AnsiCompareText(SequenceNames[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}
