/*
 * Builds save-image bytes in two phases. Setters record patches of offset and bytes, or member
 * values for the call stack, the menu and the call depth. Build then allocates a zeroed file,
 * writes the magic and the call depth, and applies the patches in recorded order, so a later patch
 * overwrites an earlier one. Last it lays out the call records and the menu after the position.
 * Each call adds 132 bytes and moves the menu along.
 */
#include "tools/writers/SaveImageWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian through the unsigned cast, so -1 becomes FF FF FF FF.
std::vector<uint8_t> I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> I16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
}

// Offsets inside one window record and the play state's numbers.
constexpr size_t kWindowFace = 4;
constexpr size_t kWindowLines = 36;
constexpr size_t kWindowSpeaker = 41;
constexpr size_t kWindowStore = 105;
constexpr size_t kWindowWritePos = 2156;
constexpr size_t kCallDepthField = 28;

} // namespace

std::vector<uint8_t> TSaveImageWriter::TextRecord(const std::string& sjisText, uint8_t opcode) {
    // The record is a length byte, the opcode, the text and a trailing 0 left from the zeroed
    // vector: "abc" gives 6 bytes, the first of them 6.
    std::vector<uint8_t> r(sjisText.size() + 3, 0);
    r[0] = static_cast<uint8_t>(r.size());
    r[1] = opcode;
    std::memcpy(r.data() + 2, sjisText.data(), sjisText.size());
    return r;
}

void TSaveImageWriter::Put(size_t offset, std::vector<uint8_t> bytes) {
    patches_.push_back({offset, std::move(bytes)});
}

void TSaveImageWriter::PutI32(size_t offset, int32_t value) {
    Put(offset, I32(value));
}

void TSaveImageWriter::PutText(size_t offset, const std::string& text, size_t room) {
    // The text is cut or zero-padded to room bytes; text that fills room gets no terminator.
    std::vector<uint8_t> b(room, 0);
    std::memcpy(b.data(), text.data(), std::min(text.size(), room));
    Put(offset, std::move(b));
}

TSaveImageWriter& TSaveImageWriter::Magic(const std::string& four) {
    PutText(0, four, 4);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::ArchiveDate(int32_t date) {
    PutI32(4, date);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Chapter(const std::string& sjis) {
    PutText(8, sjis, 64);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Summary(const std::vector<uint8_t>& bytes) {
    // At most 256 bytes, at offsets 72..327, below the thumbnail at 392.
    std::vector<uint8_t> b(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 256));
    Put(72, std::move(b));
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Thumbnail(std::vector<uint8_t> pixels) {
    // Padded with zeros or cut to exactly 160 * 120 * 3 = 57600 bytes.
    pixels.resize(kThumbSize);
    Put(kThumbOffset, std::move(pixels));
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Register(int n, int16_t value) {
    // Two bytes per register in a 2048-byte area, so registers 0..1023.
    Put(kRegistersOffset + 2 * static_cast<size_t>(n), I16(value));
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Flag(int n, uint8_t value) {
    Put(kFlagsOffset + static_cast<size_t>(n), {value});
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Backlog(int32_t writeIndex, int32_t count,
                                            std::vector<uint8_t> ring) {
    PutI32(kBacklogOffset, writeIndex);
    PutI32(kBacklogOffset + 4, count);
    // With no ring only the index and count are written and the 16384-byte ring stays zero; a
    // given ring is padded or cut to that size.
    if (!ring.empty()) {
        ring.resize(16384);
        Put(kBacklogOffset + 8, std::move(ring));
    }
    return *this;
}

TSaveImageWriter& TSaveImageWriter::PlayStateI32(size_t offset, int32_t value) {
    PutI32(kPlayStateOffset + offset, value);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::WindowIndex(int32_t i) {
    return PlayStateI32(0, i);
}

TSaveImageWriter& TSaveImageWriter::SavedState(int32_t state) {
    return PlayStateI32(4, state);
}

TSaveImageWriter& TSaveImageWriter::WindowCount(int32_t n) {
    // Remembered so that Window can tell whether the count must grow.
    windowCount_ = n;
    return PlayStateI32(12, n);
}

TSaveImageWriter& TSaveImageWriter::PartCount(int32_t n) {
    return PlayStateI32(16, n);
}

TSaveImageWriter& TSaveImageWriter::ButtonCount(int32_t n) {
    return PlayStateI32(24, n);
}

TSaveImageWriter& TSaveImageWriter::CallDepthField(int32_t value) {
    // Kept aside rather than patched; Build writes it before the patches.
    callDepthSet_ = true;
    callDepth_ = value;
    return *this;
}

TSaveImageWriter& TSaveImageWriter::SystemValue(int32_t value) {
    return PlayStateI32(32, value);
}

TSaveImageWriter& TSaveImageWriter::Layer(int record, const std::string& name, int16_t state,
                                          int16_t x, int16_t y) {
    // The layer record is a 30-byte name, then state, x and y as 16-bit values.
    const size_t at = kPlayStateOffset + kLayersOffset + static_cast<size_t>(record) * kLayerSize;
    PutText(at, name, 30);
    Put(at + 30, I16(state));
    Put(at + 32, I16(x));
    Put(at + 34, I16(y));
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Window(int i, int16_t layout, const TPage& page,
                                           const std::string& speaker, const std::string& face) {
    const size_t at = kPlayStateOffset + kWindowsOffset + static_cast<size_t>(i) * kWindowSize;
    Put(at, I16(layout));
    Put(at + 2, I16(static_cast<int16_t>(i)));
    PutText(at + kWindowFace, face, 28);
    PutI32(at + 32, 1); // shown
    // The store holds at most 2051 bytes, the space from offset 105 up to the write position at
    // 2156.
    std::vector<uint8_t> store;
    for (const std::vector<uint8_t>& rec : page)
        store.insert(store.end(), rec.begin(), rec.end());
    store.resize(std::min<size_t>(store.size(), 2051));
    PutI32(at + kWindowLines, static_cast<int32_t>(page.size()));
    PutText(at + kWindowSpeaker, speaker, 64);
    Put(at + kWindowStore, store);
    // The write position is the stored length after cutting, so a page over 2051 bytes reports
    // 2051.
    PutI32(at + kWindowWritePos, static_cast<int32_t>(store.size()));
    // The count only grows: Window(2) after WindowCount(5) keeps 5.
    if (windowCount_ < i + 1)
        WindowCount(i + 1);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::WindowLines(int i, int32_t lineCount, int32_t writePos) {
    const size_t at = kPlayStateOffset + kWindowsOffset + static_cast<size_t>(i) * kWindowSize;
    // Recorded after Window's patches, so these values win.
    PutI32(at + kWindowLines, lineCount);
    PutI32(at + kWindowWritePos, writePos);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Part(int i, const std::string& bank, const std::string& part,
                                         int16_t kind) {
    // The 70-byte part record holds 32-byte bank and part names and the kind at 68; bytes 64..67
    // are not written.
    const size_t at = kPlayStateOffset + kPartsOffset + static_cast<size_t>(i) * kPartSize;
    PutText(at, bank, 32);
    PutText(at + 32, part, 32);
    Put(at + 68, I16(kind));
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Position(const std::string& scenario, int32_t offset) {
    // A 128-byte scenario name plus a 4-byte offset, the same 132-byte shape as each call record.
    PutText(kPositionOffset, scenario, 128);
    PutI32(kPositionOffset + 128, offset);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Call(const std::string& scenario, int32_t offset) {
    calls_.emplace_back(scenario, offset);
    return *this;
}

TSaveImageWriter& TSaveImageWriter::Menu(const std::string& name, uint8_t shown, int32_t x,
                                         int32_t y) {
    menuName_ = name;
    menuShown_ = shown;
    menuX_ = x;
    menuY_ = y;
    return *this;
}

std::vector<uint8_t> TSaveImageWriter::Build() const {
    // kBaseSize runs through the position record plus the 76-byte menu record, 113352 bytes in
    // all, plus 132 per call.
    std::vector<uint8_t> out(kBaseSize + 132 * calls_.size(), 0);
    std::memcpy(out.data(), "PMS2", 4);
    const auto put = [&out](size_t at, const std::vector<uint8_t>& b) {
        // Writes that start past the end are dropped and others are cut at the end, so no patch
        // grows the file.
        if (at < out.size())
            std::memcpy(out.data() + at, b.data(), std::min(b.size(), out.size() - at));
    };
    put(kPlayStateOffset + kCallDepthField,
        I32(callDepthSet_ ? callDepth_ : static_cast<int32_t>(calls_.size()) + 1));
    for (const TPatch& p : patches_)
        put(p.Offset, p.Bytes);
    size_t at = kPositionOffset + 132;
    for (const auto& [name, offset] : calls_) {
        std::vector<uint8_t> rec(128, 0);
        std::memcpy(rec.data(), name.data(), std::min<size_t>(name.size(), 128));
        put(at, rec);
        put(at + 128, I32(offset));
        at += 132;
    }
    // The menu record follows the last call: a 64-byte name, shown at 64, x at 68 and y at 72.
    std::vector<uint8_t> menu(64, 0);
    std::memcpy(menu.data(), menuName_.data(), std::min<size_t>(menuName_.size(), 64));
    put(at, menu);
    put(at + 64, {menuShown_});
    put(at + 68, I32(menuX_));
    put(at + 72, I32(menuY_));
    return out;
}
