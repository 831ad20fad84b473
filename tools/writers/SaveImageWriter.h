// Slot files of saved games ("PMS2" save images), for the tests and the fuzz
// seeds: a head, a thumbnail, the registers and flags, the text history, the
// play-state record, the position with its call stack and the menu record,
// laid out at their fixed offsets, little-endian. Every number can be set to
// what a damaged or foreign file holds.
//
//   TSaveImageWriter w;
//   w.Position("start", 12).Call("caller", 40).Register(1023, 5);
//   std::vector<uint8_t> bytes = w.Build(); // 113352 + 132 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TSaveImageWriter {
public:
    // Where things lie in the file.
    static constexpr size_t kThumbSize = 160 * 120 * 3;
    static constexpr size_t kThumbOffset = 392;
    static constexpr size_t kRegistersOffset = kThumbOffset + kThumbSize;
    static constexpr size_t kFlagsOffset = kRegistersOffset + 2048;
    static constexpr size_t kBacklogOffset = kFlagsOffset + 1024; // index, count, ring
    static constexpr size_t kPlayStateOffset = kBacklogOffset + 8 + 16384;
    static constexpr size_t kPositionOffset = kPlayStateOffset + 35688;
    static constexpr size_t kBaseSize = kPositionOffset + 132 + 76;
    // Inside the play-state record.
    static constexpr size_t kLayersOffset = 36;
    static constexpr size_t kLayerSize = 36;
    static constexpr size_t kWindowsOffset = 360;
    static constexpr size_t kWindowSize = 2160;
    static constexpr size_t kPartsOffset = 17640;
    static constexpr size_t kPartSize = 70;

    using TPage = std::vector<std::vector<uint8_t>>;
    // A script record of a stored page: its length, opcode, text and NUL.
    static std::vector<uint8_t> TextRecord(const std::string& sjisText, uint8_t opcode = 0x09);

    TSaveImageWriter& Magic(const std::string& four);
    TSaveImageWriter& ArchiveDate(int32_t date);
    TSaveImageWriter& Chapter(const std::string& sjis);
    TSaveImageWriter& Summary(const std::vector<uint8_t>& bytes); // from offset 72
    TSaveImageWriter& Thumbnail(std::vector<uint8_t> pixels);
    TSaveImageWriter& Register(int n, int16_t value);
    TSaveImageWriter& Flag(int n, uint8_t value);
    TSaveImageWriter& Backlog(int32_t writeIndex, int32_t count, std::vector<uint8_t> ring = {});
    // The play state's leading numbers.
    TSaveImageWriter& WindowIndex(int32_t i);
    TSaveImageWriter& SavedState(int32_t state);
    TSaveImageWriter& WindowCount(int32_t n);
    TSaveImageWriter& PartCount(int32_t n);
    TSaveImageWriter& ButtonCount(int32_t n);
    // Written as the call stack says unless set.
    TSaveImageWriter& CallDepthField(int32_t value);
    TSaveImageWriter& SystemValue(int32_t value);
    TSaveImageWriter& Layer(int record, const std::string& name, int16_t state, int16_t x,
                            int16_t y);
    // Window record i with its layout number and page records; the window
    // count grows to take it. The write position is the records' length
    // unless set after.
    TSaveImageWriter& Window(int i, int16_t layout, const TPage& page,
                             const std::string& speaker = {}, const std::string& face = {});
    TSaveImageWriter& WindowLines(int i, int32_t lineCount, int32_t writePos);
    TSaveImageWriter& Part(int i, const std::string& bank, const std::string& part, int16_t kind);
    TSaveImageWriter& Position(const std::string& scenario, int32_t offset);
    // Appends a call-stack record (bottom first); an empty name is a marker.
    TSaveImageWriter& Call(const std::string& scenario, int32_t offset);
    TSaveImageWriter& Menu(const std::string& name, uint8_t shown, int32_t x, int32_t y);
    // Any four bytes of the play-state record, for the numbers above that
    // have no setter of their own.
    TSaveImageWriter& PlayStateI32(size_t offset, int32_t value);

    std::vector<uint8_t> Build() const;

private:
    struct TPatch {
        size_t Offset;
        std::vector<uint8_t> Bytes;
    };
    void Put(size_t offset, std::vector<uint8_t> bytes);
    void PutI32(size_t offset, int32_t value);
    void PutText(size_t offset, const std::string& text, size_t room);

    std::vector<TPatch> patches_; // into the head and the fixed part, in order
    std::vector<std::pair<std::string, int32_t>> calls_;
    std::string menuName_;
    uint8_t menuShown_ = 0;
    int32_t menuX_ = 0;
    int32_t menuY_ = 0;
    bool callDepthSet_ = false;
    int32_t callDepth_ = 0;
    int32_t windowCount_ = 0;
};
