// The save image: the whole play state in one block, the slot file's bytes.
// In memory it is a plain structure; WriteSaveImage lays it out field by
// field, little-endian, at the fixed offsets below (the layout is a file
// format, shared with the save/load screen, which reads the head and the
// thumbnail on its own), and ReadSaveImage takes a file apart again, refusing
// any file whose sizes, counts, indices or positions do not hold together.
#pragma once

#include "scenario/PlayBacklog.h"
#include "scenario/PlayVariables.h"
#include "scenario/Playstate.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The head the save/load screen shows a slot by.
struct tagSAVEHEADER {
    static constexpr size_t kSize = 392;
    static constexpr size_t kMagicOffset = 0;
    static constexpr size_t kDateOffset = 4;
    static constexpr size_t kChapterOffset = 8;
    static constexpr size_t kSummaryOffset = 72;
    static constexpr size_t kSummarySize = 256;
    static constexpr size_t kPaletteOffset = 328;
    static constexpr size_t kPaletteSize = 64;
    // The summary's count byte, then its entries in bytes 73-326; byte 327
    // is reserved.
    static constexpr size_t kSummaryRoom = 254;

    std::array<uint8_t, 4> Magic{'P', 'M', 'S', '2'};
    int32_t ArchiveDate = 0; // of the scenario archive when the image was built
    TFixedText<64> ChapterName;
    std::array<uint8_t, kSummarySize> Summary{};
    std::array<uint8_t, kPaletteSize> Palette{}; // 16 x blue, green, red, spare
};

// Where the interpreter stands, and each entry of the call stack.
struct tagSAVEPOSITION {
    static constexpr size_t kSize = 132;
    TFixedText<128> ScenarioName; // empty in a call-stack marker entry
    int32_t Offset = 0;           // from the start of that scenario
};

// The open script menu; all zero when none is open.
struct tagSAVEMENU {
    static constexpr size_t kSize = 76;
    TFixedText<64> Name;
    uint8_t Shown = 0;
    std::array<uint8_t, 3> Reserved{};
    int32_t PointerX = 0;
    int32_t PointerY = 0;
};

struct tagSAVEIMAGE {
    static constexpr std::array<uint8_t, 4> kMagic{'P', 'M', 'S', '2'};
    static constexpr int32_t kThumbWidth = 160;
    static constexpr int32_t kThumbHeight = 120;
    // 24-bit rows of 480 bytes (no padding), the bottom row first.
    static constexpr size_t kThumbSize = size_t{kThumbWidth} * kThumbHeight * 3;
    static constexpr int kVariableCount = TPlayVariables::kVariableCount;

    // Offsets of the file layout.
    static constexpr size_t kThumbOffset = tagSAVEHEADER::kSize;
    static constexpr size_t kRegistersOffset = kThumbOffset + kThumbSize;
    static constexpr size_t kFlagsOffset = kRegistersOffset + 2 * kVariableCount;
    static constexpr size_t kBacklogIndexOffset = kFlagsOffset + kVariableCount;
    static constexpr size_t kBacklogCountOffset = kBacklogIndexOffset + 4;
    static constexpr size_t kBacklogRingOffset = kBacklogCountOffset + 4;
    static constexpr size_t kPlayStateOffset = kBacklogRingOffset + TBacklog::kRingSize;
    static constexpr size_t kPositionOffset = kPlayStateOffset + tagPLAYSTATE::kSize;
    static constexpr size_t kCallStackOffset = kPositionOffset + tagSAVEPOSITION::kSize;
    // Without a call stack; each call level adds one position record, and
    // the menu record follows the last.
    static constexpr size_t kBaseSize = kCallStackOffset + tagSAVEMENU::kSize;
    // A deeper stack than the interpreter allows makes no image.
    static constexpr size_t kMaxCallDepth = 1024;
    static constexpr size_t kMaxSize = kBaseSize + kMaxCallDepth * tagSAVEPOSITION::kSize;

    static constexpr size_t SizeFor(size_t callDepth) {
        return kBaseSize + callDepth * tagSAVEPOSITION::kSize;
    }
    static constexpr size_t MenuOffset(size_t callDepth) {
        return kCallStackOffset + callDepth * tagSAVEPOSITION::kSize;
    }

    tagSAVEHEADER Header;
    std::vector<uint8_t> Thumbnail = std::vector<uint8_t>(kThumbSize);
    std::array<int16_t, kVariableCount> Registers{};
    std::array<uint8_t, kVariableCount> Flags{};
    int32_t BacklogWriteIndex = 0;
    int32_t BacklogCount = 0;
    std::array<uint8_t, TBacklog::kRingSize> BacklogRing{};
    tagPLAYSTATE PlayState; // its call-depth field holds CallStack.size() + 1
    tagSAVEPOSITION Position;
    std::vector<tagSAVEPOSITION> CallStack; // the bottom of the stack first
    tagSAVEMENU Menu;
};

static_assert(tagSAVEHEADER::kChapterOffset + 64 == tagSAVEHEADER::kSummaryOffset);
static_assert(tagSAVEHEADER::kSummaryOffset + tagSAVEHEADER::kSummarySize ==
              tagSAVEHEADER::kPaletteOffset);
static_assert(tagSAVEHEADER::kPaletteOffset + tagSAVEHEADER::kPaletteSize == tagSAVEHEADER::kSize);
static_assert(tagSAVEIMAGE::kThumbSize == 57600);
static_assert(tagSAVEIMAGE::kRegistersOffset == 392 + 57600);
static_assert(tagSAVEIMAGE::kFlagsOffset == 2440 + 57600);
static_assert(tagSAVEIMAGE::kBacklogIndexOffset == 3464 + 57600);
static_assert(tagSAVEIMAGE::kBacklogCountOffset == 3468 + 57600);
static_assert(tagSAVEIMAGE::kBacklogRingOffset == 3472 + 57600);
static_assert(tagSAVEIMAGE::kPlayStateOffset == 19856 + 57600);
static_assert(tagSAVEIMAGE::kPositionOffset == 55544 + 57600);
static_assert(tagSAVEIMAGE::kCallStackOffset == 55676 + 57600);
static_assert(tagSAVEIMAGE::kBaseSize == 113352);
static_assert(tagSAVEIMAGE::SizeFor(2) == 113352 + 2 * 132);

// A slot file is written beside itself as "." + its name + this + six
// letters or digits, and renamed over the old file once it is whole.
inline constexpr std::string_view kSlotTempTag = ".saving-";

// The image's bytes. The call-depth field of the play state is written as
// the image's own call stack says (its size + 1), whatever the record holds.
std::vector<uint8_t> WriteSaveImage(const tagSAVEIMAGE& image);

// Takes a file apart; empty, with the reason in `why` when given, when the
// file is no sound image: a size that is not the base size plus whole call
// levels (or more of them than the interpreter allows), another magic, a
// call-depth field that disagrees with the size, counts, indices or write
// positions outside their ranges, a stored page whose records run past its
// write position, a backlog index or count out of range, or a name without
// its terminator. Whether the scenarios exist is the loader's to check.
std::optional<tagSAVEIMAGE> ReadSaveImage(std::span<const uint8_t> bytes,
                                          std::string* why = nullptr);

// The summary the save/load screen shows (offset 72 of the head, 256 bytes):
// the count of texts taken, at most 3, then per text a byte of its length + 3,
// 0x09, the text and a NUL, then a 0; the entries and the final 0 never
// leave bytes 73-326: a text that does not fit is cut on a character boundary
// and the texts after it are left out.
std::array<uint8_t, tagSAVEHEADER::kSummarySize>
ChoiceSummary(const std::vector<std::string>& texts);
// A window's page instead: its line count, at most 3, then the first 254
// bytes of its line store.
std::array<uint8_t, tagSAVEHEADER::kSummarySize> PageSummary(const tagMSGWINDOW& window);
// A caller's own text from offset 72, at most 254 bytes, cut on a character
// boundary.
std::array<uint8_t, tagSAVEHEADER::kSummarySize> TextSummary(const std::string& text);
