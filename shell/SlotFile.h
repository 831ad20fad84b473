// A slot file as the save/load screen shows it: the head's archive date,
// chapter and summary lines, the thumbnail after it and the file's date.
// The head is outside input: every field is read within its own room, and a
// file too short for its head and thumbnail is no saved game.
#pragma once

#include "platform/ByteIO.h"
#include "platform/NativePath.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TSlotHead {
    std::array<uint8_t, 4> Magic{};
    int32_t ArchiveDate = 0;
    std::string Chapter; // Shift-JIS, at most the 64 bytes of its room
    // The summary lines to show, in order, at most three.
    std::vector<std::string> Lines;
};

// The head's fields from its 392 bytes (a shorter view gives what lies in
// it). The summary's count byte is signed: at most three lines, none for 0
// or less. Each record (signed length, a kind byte, the text and its NUL)
// must lie in the 254 bytes after the count; a length of 0 shows nothing
// for its line and every line after it, and a record that is shorter than
// its own two bytes and a NUL, or that would run past the block, ends the
// lines. A chapter or a text without its NUL ends at its room's end.
TSlotHead ParseSlotHead(const TByteView& head);

struct TSlotFile {
    TSlotHead Head;
    int32_t FileDate = 0; // packed, as FileAge gives it
    // 160 x 120 pixels, 24-bit rows of 480 bytes, the bottom row first.
    std::vector<uint8_t> Thumbnail;
};

// The file when it holds a saved game of the scenario archive of that date:
// it opens, it is long enough for the head and the thumbnail, its magic is
// "PMS2" and its archive date equals archiveDate. Nothing otherwise, and
// for a missing file. The thumbnail is read only when asked for.
std::optional<TSlotFile> ReadUsedSlot(const TNativePath& path, int32_t archiveDate,
                                      bool withThumbnail);

// "yyyy/mm/dd hh:nn" of a packed file date.
std::string FormatSlotDate(int32_t fileDate);
