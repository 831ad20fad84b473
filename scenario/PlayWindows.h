// The message windows' records in the play state (up to 8, with a count and
// the index of the current one), the page lines each keeps, the speaker of
// the script, the face picture last loaded and whether a frame was drawn
// since the screen was last rebuilt.
#pragma once

#include "scenario/Playstate.h"
#include "scenario/ScriptRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDIBUnit;

class TPlayWindows {
public:
    explicit TPlayWindows(tagPLAYSTATE& state);
    ~TPlayWindows();
    TPlayWindows(const TPlayWindows&) = delete;
    TPlayWindows& operator=(const TPlayWindows&) = delete;

    // Whether the play state holds no window record.
    bool Empty() const { return Count() == 0; }
    // The records in use, 0..8 (a damaged count reads as in range).
    int Count() const;
    tagMSGWINDOW& At(int i) { return state_.Windows[static_cast<size_t>(i)]; }
    // Appends a zeroed record for that layout number; null when all 8 are
    // taken.
    tagMSGWINDOW* Append(int16_t layoutNumber);
    // The record at the current index; an index outside the records in use
    // (a damaged save) means record 0.
    tagMSGWINDOW* AtCurrentIndex();
    // The first record in use for that layout number, or -1.
    int FindLayout(int layoutNumber) const;
    // Removes record i; the records after it move down one room. `current`
    // (a record of the play state or null) goes on naming the same window,
    // or becomes null when that window was the one removed; the current
    // index follows it.
    void Remove(int i, tagMSGWINDOW*& current);

    // Appends a script record (text or speaker) to the window's page lines;
    // false, the store unchanged, when it does not fit.
    static bool StoreLine(tagMSGWINDOW& w, const TScriptRecord& rec);
    // The stored records of the page, in order, for as many as the line
    // count says; a record that would run past the written part of the store
    // (a damaged save) ends the list.
    static std::vector<TScriptRecord> Lines(const tagMSGWINDOW& w);

    uint8_t FrameDrawn = 0;
    // The current speaker's name from the script, empty for none; the
    // mouths of lip-sync follow it.
    std::string Speaker;
    // The face picture last loaded; made on first use.
    std::unique_ptr<TDIBUnit> FaceImage;
    // A line drawn from a name or a stored record is typeset from here: the
    // layout keeps pointing at it, and this room lives as long as the player.
    static constexpr size_t kLineRoom = 512;
    std::array<char, kLineRoom> DrawnLine{};

private:
    tagPLAYSTATE& state_;
};
