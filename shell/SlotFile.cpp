/*
 * Turns a slot file into what the save/load screen shows. ReadUsedSlot checks the file's length,
 * reads the fixed head and hands it to ParseSlotHead, whose every read goes through the view's
 * bounds checks. The thumbnail follows only when it is asked for, and FormatSlotDate renders the
 * file's date.
 */
#include "shell/SlotFile.h"

#include "platform/Files.h"
#include "platform/ReadStream.h"
#include "scenario/SaveImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The chapter may fill everything up to the summary's count byte, but never past it.
constexpr size_t kChapterRoom = tagSAVEHEADER::kSummaryOffset - tagSAVEHEADER::kChapterOffset;
// The count byte and the records' room after it.
constexpr size_t kSummaryBlock = 1 + tagSAVEHEADER::kSummaryRoom;
constexpr int kMaxLines = 3;
// A record's length byte, kind byte and the text's NUL.
constexpr int kSmallestRecord = 3;

// The zero-terminated text at off, or the whole room when it has no NUL;
// only bytes of the view are read.
std::string TextInRoom(const TByteView& view, size_t off, size_t room) {
    if (off >= view.size())
        return {};
    room = std::min(room, view.size() - off);
    const uint8_t* start = view.data() + off;
    const void* nul = std::memchr(start, 0, room);
    const size_t length =
        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : room;
    return std::string(reinterpret_cast<const char*>(start), length);
}

std::vector<std::string> SummaryLines(const TByteView& head) {
    std::vector<std::string> lines;
    uint8_t countByte = 0;
    if (!head.U8(tagSAVEHEADER::kSummaryOffset, countByte))
        return lines;
    // The byte is cast to signed first, so a count byte of 0x80 or more becomes negative and
    // yields no lines.
    const int count = std::min<int>(static_cast<int8_t>(countByte), kMaxLines);
    // The records are read inside the block only, whatever the view holds
    // after it.
    const TByteView block(head.data() + tagSAVEHEADER::kSummaryOffset,
                          std::min(kSummaryBlock, head.size() - tagSAVEHEADER::kSummaryOffset));
    size_t at = 1;
    for (int line = 0; line < count; ++line) {
        uint8_t lengthByte = 0;
        if (!block.U8(at, lengthByte))
            break;
        const int length = static_cast<int8_t>(lengthByte);
        // The length covers the whole record. A length of 5 gives the text 3 bytes of room at at +
        // 2, its NUL included, and the next record starts 5 bytes on.
        if (length < kSmallestRecord || !block.Fits(at, static_cast<size_t>(length)))
            break;
        lines.push_back(TextInRoom(block, at + 2, static_cast<size_t>(length) - 2));
        at += static_cast<size_t>(length);
    }
    return lines;
}

} // namespace

TSlotHead ParseSlotHead(const TByteView& head) {
    TSlotHead out;
    head.Bytes(tagSAVEHEADER::kMagicOffset, out.Magic.data(), out.Magic.size());
    head.I32(tagSAVEHEADER::kDateOffset, out.ArchiveDate);
    out.Chapter = TextInRoom(head, tagSAVEHEADER::kChapterOffset, kChapterRoom);
    // Lines are looked for only when the view reaches past the summary's offset, so the block's
    // size subtraction in SummaryLines cannot wrap.
    if (head.size() > tagSAVEHEADER::kSummaryOffset)
        out.Lines = SummaryLines(head);
    return out;
}

std::optional<TSlotFile> ReadUsedSlot(const TNativePath& path, int32_t archiveDate,
                                      bool withThumbnail) {
    TFileHandle handle(FileOpen(path, fmOpenRead | fmShareDenyNone));
    if (!handle.valid())
        return std::nullopt;
    TSlotFile slot;
    slot.FileDate = FileGetDate(handle.get());
    TReadStream in = TReadStream::OverHandle(handle.release(), true);
    // The thumbnail's length is required even when the thumbnail will not be read.
    if (in.Size() < static_cast<int64_t>(tagSAVEHEADER::kSize + tagSAVEIMAGE::kThumbSize))
        return std::nullopt;
    std::array<uint8_t, tagSAVEHEADER::kSize> head{};
    if (!in.ReadExactly(head.data(), head.size()))
        return std::nullopt;
    slot.Head = ParseSlotHead(TByteView(head.data(), head.size()));
    // A save made against another archive date counts as no saved game.
    if (slot.Head.Magic != tagSAVEIMAGE::kMagic || slot.Head.ArchiveDate != archiveDate)
        return std::nullopt;
    if (withThumbnail) {
        slot.Thumbnail.resize(tagSAVEIMAGE::kThumbSize);
        if (!in.ReadExactly(slot.Thumbnail.data(), slot.Thumbnail.size()))
            return std::nullopt;
    }
    return slot;
}

std::string FormatSlotDate(int32_t fileDate) {
    const auto packed = static_cast<uint32_t>(fileDate);
    const unsigned date = packed >> 16, time = packed & 0xFFFF;
    char text[32];
    // The high word is the date (years since 1980 from bit 9, the month in bits 5-8, the day in
    // bits 0-4), and the low word is the time (the hour from bit 11, the minute in bits 5-10). The
    // seconds are not shown.
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", 1980 + (date >> 9),
                  (date >> 5) & 0xF, date & 0x1F, time >> 11, (time >> 5) & 0x3F);
    return text;
}
