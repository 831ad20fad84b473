// The diagnostics log: one line on standard error for each piece of outside
// data that is refused, saying which file, which entry and why. It is off
// unless the environment variable POMU_LOG names categories, comma-separated
// ("archive,picture", or "all"); the variable is read once, the first time a
// line might be written. A line reads
//     pomu[picture] Pomu.BMX: bg\01.bmp: pixel rows run past the end
// with file and entry names converted from Shift-JIS for the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TReadStream;

enum class TLogCategory : uint8_t {
    Archive, // archives and their entries
    Picture, // picture records
    Bank,    // image banks
    Bundle,  // sprite bundles, their animation data and picture libraries
    Script,  // scenario scripts and their records
    Sound,   // sound data and the music file
    Shell,   // the program's start: folders, settings
};

bool LogEnabled(TLogCategory category);

// `file` and `entry` are the game's names (Shift-JIS); either may be empty.
void LogRefusal(TLogCategory category, std::string_view file, std::string_view entry,
                std::string_view reason);
// The names of the stream's file and entry (or, for a stream made for no
// entry, where it starts in its file).
void LogRefusal(TLogCategory category, const TReadStream& in, std::string_view reason);
// A script record the interpreter refuses: the scenario's name, the record's
// offset in the script and its opcode.
void LogRejectedRecord(std::string_view scenario, int64_t offset, int opcode,
                       std::string_view reason);

// The categories a POMU_LOG value names, one bit per category; names that
// are none are ignored.
uint32_t ParseLogCategories(std::string_view categories);

// For tests: while it lives, the named categories are on (and no other)
// and their lines go into Lines() (without the trailing newline) instead of
// standard error. One at a time.
class TLogCapture {
public:
    explicit TLogCapture(std::string_view categories);
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    std::vector<std::string> Lines() const;
};
