/*
 * Holds ANM animation data as named patterns of placed cels and named sequences of 8-value steps,
 * read from a stream or built with AddSequence and AddPattern. A new object starts with one
 * default sequence and one pattern. LoadFromStream replaces both lists with the file's, widening
 * older record layouts. Getters return null or zero for out-of-range indices.
 */
#include "resource/Tanmr.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"

#include <cstring>

namespace {

// A name field: up to its terminator, or the whole field when it has none.
std::string FieldName(const uint8_t* p, size_t room) {
    // For example, 'a', 'b', 0, 'x' gives "ab"; with no zero byte, every byte of the field is the
    // name.
    const void* z = std::memchr(p, 0, room);
    size_t n = z ? static_cast<const uint8_t*>(z) - p : room;
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace

TAnm::TAnm() {
    AddSequence();
    AddPattern();
}

TAnm::~TAnm() = default;

void TAnm::ClearSequences() {
    sequences_.clear();
}
void TAnm::ClearPatterns() {
    patterns_.clear();
}

int TAnm::AddSequence() {
    TSequence s;
    // Names follow the list size at the call, so the first is "Untitled0".
    s.Name = "Untitled" + std::to_string(sequences_.size());
    s.Steps.push_back({0, 0, 1, 4096, 4096, 0, 0, 0});
    sequences_.push_back(std::move(s));
    return static_cast<int>(sequences_.size()) - 1;
}

void TAnm::AddPattern() {
    patterns_.push_back({std::to_string(patterns_.size()), {}});
}

const std::string* TAnm::GetSequenceName(int n) const {
    return n >= 0 && n < GetSequenceCount() ? &sequences_[n].Name : nullptr;
}

const std::string* TAnm::GetPatternName(int n) const {
    return n >= 0 && n < GetPatternCount() ? &patterns_[n].Name : nullptr;
}

int TAnm::GetSequenceStepCount(int n) const {
    return n >= 0 && n < GetSequenceCount() ? static_cast<int>(sequences_[n].Steps.size()) : 0;
}

int TAnm::GetPatternPartCount(int n) const {
    return n >= 0 && n < GetPatternCount() ? static_cast<int>(patterns_[n].Parts.size()) : 0;
}

const TAnmStep* TAnm::GetSequenceStep(int n, int s) const {
    // An out-of-range n gives a step count of 0, so this test rejects it too.
    if (s < 0 || s >= GetSequenceStepCount(n))
        return nullptr;
    return &sequences_[n].Steps[s];
}

const TAnmPart* TAnm::GetPatternPart(int n, int p) const {
    if (p < 0 || p >= GetPatternPartCount(n))
        return nullptr;
    return &patterns_[n].Parts[p];
}

bool TAnm::LoadFromHandle(THandle h) {
    THandleStream in(h, false);
    return LoadFromStream(*in);
}

bool TAnm::LoadFromStream(TReadStream& in) {
    uint8_t head[12];
    if (!in.ReadExactly(head, 8) || std::memcmp(head, "ANM", 3) != 0) {
        LogRefusal(TLogCategory::Bundle, in, "no \"ANM\" animation data");
        return false;
    }
    // The fourth magic byte is the version as an ASCII digit: '4' gives 4.
    Version = head[3] - 0x30;
    const uint16_t sequenceCount = LoadLE16(head + 6);

    // Counts come from the file: a record the file does not hold ends the
    // list there, so a damaged count cannot make us read or allocate on.
    ClearPatterns();
    if (!in.ReadExactly(head + 8, 4)) {
        LogRefusal(TLogCategory::Bundle, in, "the animation data ends inside its header");
        return true;
    }
    const uint16_t patternCount = LoadLE16(head + 10);
    // Version 4 and later use 32-byte pattern headers, earlier versions 16; the name fills the
    // header from byte 4.
    const size_t patternHeader = Version >= 4 ? 32 : 16;
    bool ok = true;
    for (int i = 0; i < patternCount && ok; ++i) {
        uint8_t ph[32];
        if (!(ok = in.ReadExactly(ph, patternHeader)))
            break;
        TPattern p;
        p.Name = FieldName(ph + 4, patternHeader - 4);
        const uint16_t parts = LoadLE16(ph + 2);
        for (int k = 0; k < parts; ++k) {
            uint8_t r[8];
            if (!(ok = in.ReadExactly(r, 8)))
                break;
            TAnmPart part;
            part.Cel = LoadLE16(r);
            if (Version < 2)
                part.Cel >>= 8;
            part.Reserved = LoadLE16(r + 2);
            part.Dx = static_cast<int16_t>(LoadLE16(r + 4));
            part.Dy = static_cast<int16_t>(LoadLE16(r + 6));
            p.Parts.push_back(part);
        }
        // A truncated pattern is kept with the parts read so far; a false ok stops both loops.
        patterns_.push_back(std::move(p));
    }

    // A failure among the patterns still clears the sequences, leaving none.
    ClearSequences();
    for (int i = 0; i < sequenceCount && ok; ++i) {
        uint8_t sh[32];
        if (!(ok = in.ReadExactly(sh, 32)))
            break;
        TSequence s;
        s.Name = FieldName(sh + 4, 28);
        const uint16_t steps = LoadLE16(sh + 2);
        for (int k = 0; k < steps; ++k) {
            uint8_t r[16];
            if (!(ok = in.ReadExactly(r, 16)))
                break;
            TAnmStep step{};
            if (Version >= 3) {
                for (int v = 0; v < 8; ++v)
                    step[v] = static_cast<int16_t>(LoadLE16(r + 2 * v));
            } else {
                step[0] = r[0];
                step[1] = r[1];
                for (int v = 0; v < 4; ++v)
                    step[2 + v] = static_cast<int16_t>(LoadLE16(r + 2 + 2 * v));
            }
            s.Steps.push_back(step);
        }
        sequences_.push_back(std::move(s));
    }
    if (!ok)
        LogRefusal(TLogCategory::Bundle, in, "the animation data ends inside its records");
    // Only a missing magic or an 8-byte header cut short returns false.
    return true;
}
