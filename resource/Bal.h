// "BAL0" sprite bundle: ANM animation data and a DB0 picture library. A
// bundle is shared through std::shared_ptr by the screen manager's list and
// the running animations; one that a loaded save re-creates is held by its
// animation alone.
#pragma once

#include "platform/Files.h"
#include "platform/ReadStream.h"
#include "resource/Dbl.h"
#include "resource/Tanmr.h"

#include <string>
#include <vector>

class TBal {
public:
    TBal();
    ~TBal();
    TBal(const TBal&) = delete;
    TBal& operator=(const TBal&) = delete;

    // Reads a bundle at the stream's position; the handle form reads from
    // the handle's position to the file's end and closes the handle.
    bool LoadFromStream(TReadStream& in);
    bool LoadFromHandle(THandle h);
    int FindPattern(const std::string& name) const;
    int FindSequence(const std::string& name) const;

    std::vector<std::string> PatternNames;
    std::vector<std::string> SequenceNames;
    int32_t PatternCount = 0;
    int32_t SequenceCount = 0;
    std::string Name;
    TDBL Pictures;
    TAnm Animation;
};
