/*
 * Turns a tagSAVEIMAGE into slot-file bytes and back, and builds the 256-byte head summary.
 * WriteSaveImage emits each field in layout order, so the offsets in SaveImage.h follow from the
 * byte sizes alone. ReadSaveImage first derives the call depth from the file size. It reads the
 * head through a cursor and the middle blocks at fixed offsets. It checks the play state's raw
 * numbers before ReadPlayState would clamp them, then reads position, call stack and menu
 * contiguously through a second cursor. Every refusal returns before the caller's state is
 * touched.
 */
#include "scenario/SaveImage.h"

#include "platform/ByteIO.h"
#include "platform/ShiftJis.h"

#include <algorithm>
#include <cstring>

namespace {

using TSummary = std::array<uint8_t, tagSAVEHEADER::kSummarySize>;

constexpr size_t kMaxSummaryTexts = 3;
constexpr uint8_t kTextOpcode = 0x09;

// All N bytes go out, the tail past the terminator included, so a room reads back exactly as it
// was stored.
template <size_t N> void PutText(TByteWriter& w, const TFixedText<N>& t) {
    w.Bytes(t.Bytes.data(), N);
}

void PutI32(TByteWriter& w, int32_t v) {
    w.U32(static_cast<uint32_t>(v));
}

void PutPosition(TByteWriter& w, const tagSAVEPOSITION& p) {
    PutText(w, p.ScenarioName);
    PutI32(w, p.Offset);
}

// A room with no NUL would make Get return all N bytes; reading refuses such names instead.
template <size_t N> bool Terminated(const TFixedText<N>& t) {
    return std::find(t.Bytes.begin(), t.Bytes.end(), 0) != t.Bytes.end();
}

void ReadPosition(TByteCursor& r, tagSAVEPOSITION& p) {
    r.Bytes(p.ScenarioName.Bytes);
    r.I32(p.Offset);
}

std::optional<tagSAVEIMAGE> Refuse(std::string* why, const char* reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

// The play state's numbers as the file holds them, before ReadPlayState
// brings them into range: a file that needs bringing is refused instead.
const char* CheckPlayState(const TByteView& v, size_t base) {
    // Byte offsets within tagPLAYSTATE: WindowIndex 0, WindowCount 12, PartCount 16, ButtonCount
    // 24 (each int32_t in member order).
    int32_t index = 0, windows = 0, parts = 0, buttons = 0;
    v.I32(base + 0, index);
    v.I32(base + 12, windows);
    v.I32(base + 16, parts);
    v.I32(base + 24, buttons);
    if (windows < 0 || windows > tagPLAYSTATE::kWindowCount)
        return "window count out of range";
    // With no windows, index 0 is still accepted: max(0, 1) gives the range 0..0.
    if (index < 0 || index >= std::max(windows, 1))
        return "window index out of range";
    if (parts < 0 || parts > tagPLAYSTATE::kPartCount)
        return "part count out of range";
    if (buttons < 0 || buttons > tagPLAYSTATE::kButtonCount)
        return "button count out of range";
    for (int i = 0; i < tagPLAYSTATE::kWindowCount; ++i) {
        const size_t w = base + tagPLAYSTATE::kWindowsOffset + size_t(i) * tagMSGWINDOW::kSize;
        int32_t lines = 0, writePos = 0;
        // Window record offsets: LineCount at 36; LineStore at 105, after the 41-byte head and the
        // 64-byte speaker name; WritePos at 105 + 2051 = 2156.
        v.I32(w + 36, lines);
        v.I32(w + 2156, writePos);
        // Even a record not in use holds numbers a window could hold.
        if (writePos < 0 || writePos > tagMSGWINDOW::kLineStoreSize)
            return "write position out of range";
        // Each stored record takes at least 2 bytes, so 2051 / 2 = 1025 lines is the most a store
        // can hold.
        if (lines < 0 || lines > tagMSGWINDOW::kLineStoreSize / 2)
            return "line count out of range";
        if (i >= windows)
            continue;
        // The records the count names lie in the written part of the store,
        // each with a length that moves on.
        const size_t store = w + 105;
        int32_t at = 0;
        // Each record's first byte is its length. For example, writePos 10 with lengths 4 and 6
        // walks at 0→4→10 and passes; a third named record fails because at is no longer below
        // writePos.
        for (int32_t k = 0; k < lines; ++k) {
            uint8_t len = 0;
            v.U8(store + static_cast<size_t>(at), len);
            if (at >= writePos || len < 2 || at + len > writePos)
                return "stored page runs past its write position";
            at += len;
        }
    }
    return nullptr;
}

} // namespace

std::vector<uint8_t> WriteSaveImage(const tagSAVEIMAGE& image) {
    TByteWriter w;
    const tagSAVEHEADER& h = image.Header;
    w.Bytes(h.Magic.data(), h.Magic.size());
    PutI32(w, h.ArchiveDate);
    PutText(w, h.ChapterName);
    w.Bytes(h.Summary.data(), h.Summary.size());
    w.Bytes(h.Palette.data(), h.Palette.size());

    // A short thumbnail is padded with zeros and a long one is cut, so everything after it keeps
    // its offset.
    const size_t thumb = std::min(image.Thumbnail.size(), tagSAVEIMAGE::kThumbSize);
    w.Bytes(image.Thumbnail.data(), thumb);
    w.Zeros(tagSAVEIMAGE::kThumbSize - thumb);
    for (int16_t r : image.Registers)
        w.U16(static_cast<uint16_t>(r));
    w.Bytes(image.Flags.data(), image.Flags.size());
    PutI32(w, image.BacklogWriteIndex);
    PutI32(w, image.BacklogCount);
    w.Bytes(image.BacklogRing.data(), image.BacklogRing.size());

    // Written from a copy, so the depth field follows the real stack: two calls give 3.
    tagPLAYSTATE ps = image.PlayState;
    ps.CallDepth = static_cast<int32_t>(image.CallStack.size()) + 1;
    w.Bytes(WritePlayState(ps));

    PutPosition(w, image.Position);
    for (const tagSAVEPOSITION& call : image.CallStack)
        PutPosition(w, call);
    const tagSAVEMENU& m = image.Menu;
    PutText(w, m.Name);
    w.U8(m.Shown);
    w.Bytes(m.Reserved.data(), m.Reserved.size());
    PutI32(w, m.PointerX);
    PutI32(w, m.PointerY);
    return std::move(w.bytes());
}

std::optional<tagSAVEIMAGE> ReadSaveImage(std::span<const uint8_t> bytes, std::string* why) {
    const size_t size = bytes.size();
    // The size must be the base plus whole 132-byte call levels. For example, 113352 + 264 gives
    // depth 2; kMaxSize caps the depth at 1024.
    if (size < tagSAVEIMAGE::kBaseSize || size > tagSAVEIMAGE::kMaxSize ||
        (size - tagSAVEIMAGE::kBaseSize) % tagSAVEPOSITION::kSize != 0)
        return Refuse(why, "size is no save image's");
    const size_t depth = (size - tagSAVEIMAGE::kBaseSize) / tagSAVEPOSITION::kSize;
    const TByteView v(bytes.data(), size);

    tagSAVEIMAGE image;
    TByteCursor r(v, 0);
    tagSAVEHEADER& h = image.Header;
    r.Bytes(h.Magic);
    if (h.Magic != tagSAVEIMAGE::kMagic)
        return Refuse(why, "wrong magic");
    r.I32(h.ArchiveDate);
    r.Bytes(h.ChapterName.Bytes);
    r.Bytes(h.Summary);
    r.Bytes(h.Palette);
    // Checked only after the whole head is read, so the cursor has already moved past it.
    if (!Terminated(h.ChapterName))
        return Refuse(why, "chapter name without terminator");

    v.Bytes(tagSAVEIMAGE::kThumbOffset, image.Thumbnail.data(), tagSAVEIMAGE::kThumbSize);
    for (size_t i = 0; i < image.Registers.size(); ++i) {
        int16_t reg = 0;
        v.I16(tagSAVEIMAGE::kRegistersOffset + 2 * i, reg);
        image.Registers[i] = reg;
    }
    v.Bytes(tagSAVEIMAGE::kFlagsOffset, image.Flags.data(), image.Flags.size());
    v.I32(tagSAVEIMAGE::kBacklogIndexOffset, image.BacklogWriteIndex);
    v.I32(tagSAVEIMAGE::kBacklogCountOffset, image.BacklogCount);
    v.Bytes(tagSAVEIMAGE::kBacklogRingOffset, image.BacklogRing.data(), image.BacklogRing.size());
    if (image.BacklogWriteIndex < 0)
        return Refuse(why, "backlog index out of range");
    if (image.BacklogCount < 0 || image.BacklogCount > TBacklog::kLineCount)
        return Refuse(why, "backlog count out of range");

    // The field at offset 28 of the play state is CallDepth; for depth 2 it must read 3.
    int32_t callField = 0;
    v.I32(tagSAVEIMAGE::kPlayStateOffset + 28, callField);
    if (callField != static_cast<int32_t>(depth) + 1)
        return Refuse(why, "call depth disagrees with the size");
    // Checking the raw bytes first means ReadPlayState's clamping can never quietly hide a bad
    // file; its size test cannot fail, since the file size was already checked.
    if (const char* bad = CheckPlayState(v, tagSAVEIMAGE::kPlayStateOffset))
        return Refuse(why, bad);
    ReadPlayState(bytes.data() + tagSAVEIMAGE::kPlayStateOffset, tagPLAYSTATE::kSize,
                  image.PlayState);

    // Position, call stack and menu lie back to back, so one cursor walks all three.
    TByteCursor pos(v, tagSAVEIMAGE::kPositionOffset);
    ReadPosition(pos, image.Position);
    // Only the current position needs a name; call-stack entries may be empty marker entries.
    if (!Terminated(image.Position.ScenarioName) || image.Position.ScenarioName.Empty())
        return Refuse(why, "no scenario name");
    if (image.Position.Offset < 0)
        return Refuse(why, "position out of range");
    image.CallStack.resize(depth);
    for (tagSAVEPOSITION& call : image.CallStack) {
        ReadPosition(pos, call);
        if (!Terminated(call.ScenarioName))
            return Refuse(why, "call-stack name without terminator");
        if (call.Offset < 0)
            return Refuse(why, "return position out of range");
    }
    tagSAVEMENU& m = image.Menu;
    pos.Bytes(m.Name.Bytes);
    pos.U8(m.Shown);
    pos.Bytes(m.Reserved);
    pos.I32(m.PointerX);
    pos.I32(m.PointerY);
    if (!Terminated(m.Name))
        return Refuse(why, "menu name without terminator");
    return image;
}

TSummary ChoiceSummary(const std::vector<std::string>& texts) {
    TSummary s{};
    // Room from byte 1 of the summary; the last byte is kept for the final 0.
    const size_t end = 1 + tagSAVEHEADER::kSummaryRoom - 1;
    size_t at = 1;
    uint8_t taken = 0;
    for (const std::string& text : texts) {
        if (taken == kMaxSummaryTexts || at + 3 > end)
            break;
        // The length byte counts the text and three bytes more.
        const size_t room = std::min<size_t>(end - at - 3, 255 - 3);
        const size_t n = SjisPrefixLength(text, room);
        // A nonempty text cut to nothing is left out rather than stored as an empty entry.
        if (n == 0 && !text.empty())
            break;
        s[at] = static_cast<uint8_t>(n + 3);
        s[at + 1] = kTextOpcode;
        std::memcpy(s.data() + at + 2, text.data(), n);
        s[at + 2 + n] = 0;
        at += n + 3;
        ++taken;
        // A text that was cut ends the list; later texts are not tried.
        if (n < text.size())
            break;
    }
    // The count byte is written last, so it counts only the entries actually stored.
    s[0] = taken;
    return s;
}

TSummary PageSummary(const tagMSGWINDOW& window) {
    TSummary s{};
    // The line count is clamped to 0..3 to fit the format; the store is copied raw, and byte 255
    // stays 0.
    s[0] = static_cast<uint8_t>(std::clamp(window.LineCount, 0, 3));
    std::memcpy(s.data() + 1, window.LineStore.data(), tagSAVEHEADER::kSummaryRoom);
    return s;
}

TSummary TextSummary(const std::string& text) {
    TSummary s{};
    // Unlike the other summaries, this one has no count byte; the text starts at byte 0.
    std::memcpy(s.data(), text.data(), SjisPrefixLength(text, tagSAVEHEADER::kSummaryRoom));
    return s;
}
