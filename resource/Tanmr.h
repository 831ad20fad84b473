// ANM animation data of a sprite bundle: named patterns (cels placed
// relative to each other) and named sequences of steps. Older layouts of the
// format are widened into the current records when read.
#pragma once

#include "platform/Files.h"
#include "platform/ReadStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A pattern part: cel number, a reserved value, and the cel's offset.
struct TAnmPart {
    uint16_t Cel = 0;
    uint16_t Reserved = 0;
    int16_t Dx = 0;
    int16_t Dy = 0;
};

// A step: command, argument, wait, then five values kept but not used.
using TAnmStep = std::array<int16_t, 8>;

class TAnm {
public:
    TAnm();
    ~TAnm();
    TAnm(const TAnm&) = delete;
    TAnm& operator=(const TAnm&) = delete;

    void ClearSequences();
    void ClearPatterns();
    int AddSequence();
    void AddPattern();
    int GetSequenceCount() const { return static_cast<int>(sequences_.size()); }
    int GetPatternCount() const { return static_cast<int>(patterns_.size()); }
    // Null when n is out of range.
    const std::string* GetSequenceName(int n) const;
    const std::string* GetPatternName(int n) const;
    int GetSequenceStepCount(int n) const;
    int GetPatternPartCount(int n) const;
    const TAnmStep* GetSequenceStep(int n, int s) const;
    const TAnmPart* GetPatternPart(int n, int p) const;
    // Reads the ANM part at the stream's (the handle's) position.
    bool LoadFromStream(TReadStream& in);
    bool LoadFromHandle(THandle h);

    int32_t Version = 0;

private:
    struct TSequence {
        std::string Name;
        std::vector<TAnmStep> Steps;
    };
    struct TPattern {
        std::string Name;
        std::vector<TAnmPart> Parts;
    };
    std::vector<TSequence> sequences_;
    std::vector<TPattern> patterns_;
};
