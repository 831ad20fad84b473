/*
 * Reads a "BAL0" sprite bundle from a stream position. The 32-byte header gives the animation
 * part's offset at byte 8 and the picture library's at byte 16, both counted from the bundle's
 * start. Each part is loaded there when it can be reached. Afterwards the pattern and sequence
 * names are copied out of the animation, so FindPattern and FindSequence search those copies.
 */
#include "resource/Bal.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/ShiftJis.h"

#include <cstring>

TBal::TBal() = default;
TBal::~TBal() = default;

bool TBal::LoadFromHandle(THandle h) {
    THandleStream in(h, true);
    return LoadFromStream(*in);
}

bool TBal::LoadFromStream(TReadStream& in) {
    // Offsets count from here, so a bundle read from the middle of a stream, such as an archive
    // entry, finds its parts.
    const int64_t start = in.Tell();
    uint8_t header[32];
    if (!in.ReadExactly(header, 32) || std::memcmp(header, "BAL0", 4) != 0) {
        LogRefusal(TLogCategory::Bundle, in, "no \"BAL0\" sprite bundle");
        return false;
    }
    // A part whose offset lies past the end is not there: it keeps its
    // defaults, as a part with a wrong magic does.
    if (in.Seek(start + LoadLE32(header + 8)))
        Animation.LoadFromStream(in);
    else
        LogRefusal(TLogCategory::Bundle, in, "the animation data lies past the end");
    if (in.Seek(start + LoadLE32(header + 16)))
        Pictures.LoadFromStream(in);
    else
        LogRefusal(TLogCategory::Bundle, in, "the picture library lies past the end");

    // Counts and names come from the animation even when it kept its defaults.
    PatternCount = Animation.GetPatternCount();
    SequenceCount = Animation.GetSequenceCount();
    PatternNames.clear();
    SequenceNames.clear();
    for (int i = 0; i < PatternCount; ++i)
        PatternNames.push_back(*Animation.GetPatternName(i));
    for (int i = 0; i < SequenceCount; ++i)
        SequenceNames.push_back(*Animation.GetSequenceName(i));
    // True once the magic matched, even when a part was missing.
    return true;
}

// The first name for which AnsiCompareText gives 0 wins; -1 when none does.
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
