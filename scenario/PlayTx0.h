// The TX0 frame animation that the player shows in state 16: the head read
// once (frame count, frame size, the one palette, the frame table), the
// frame ahead (decoded right after the frame before it was shown, so that
// showing it costs only the palette expansion) and the frame clock.
//
// A TX0 entry is outside data: the head's numbers are checked before any
// buffer is made from them, and every frame against the entry and the
// buffers. A frame that is refused leaves the frame ahead as it was, so the
// frame before it is shown again; before the first frame decodes, the frame
// ahead is wholly transparent.
#pragma once

#include "resource/Tx0Layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TDIBUnit;
class TReadStream;

class TPlayTx0 {
public:
    static constexpr size_t kHeadSize = TTx0Layout::kHeadSize;
    static constexpr int32_t kMaxFrames = TTx0Layout::kFrameTableEntries;
    // Frame durations count in these milliseconds.
    static constexpr uint32_t kTickMilliseconds = 33;
    static constexpr uint8_t kTransparent = 255;
    // The frame buffers hold stride x height bytes and this much more, the
    // room a TX04 stream may write past its end.
    static constexpr size_t kSlack = 1024;
    // Heads announcing frames wider or taller than this are refused before
    // anything is made for them: a frame is drawn at the top-left corner of
    // the scene, and four times the screen's side is plenty.
    static constexpr int32_t kMaxSide = 4096;

    // Reads the head at the start of the entry and makes the frame buffers,
    // dropping those of the animation before. False, with nothing held and
    // the log saying why, when the entry is shorter than the head, its
    // frame count is not 1..256 or its frame size is not 1..kMaxSide.
    bool Open(TReadStream& entry);
    void Free();
    // Whether an animation's buffers are held.
    bool Loaded() const { return pixels_ != nullptr; }

    int32_t FrameCount() const { return frameCount_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return stride_; }
    // How long after the frame before frame k comes, in milliseconds; at
    // most INT32_MAX, so that the clock's signed difference can wait it out.
    // 0 for a number outside the table.
    uint32_t Wait(int32_t k) const;

    // Decodes frame k of the entry into the frame ahead. False, the frame
    // ahead as it was, for a number outside the frame count (silently), and
    // (the log says why) for data that lie outside the entry or exceed the
    // buffers, or a stream that does not unpack to the frame's rows.
    bool DecodeFrame(TReadStream& entry, int32_t k);
    // Expands the frame ahead into the top-left corner of a unit of 24 or
    // 32 bits, its first stored row at the bottom, clipped to the unit;
    // index 255 keeps the unit's pixel.
    void Draw(TDIBUnit& unit) const;

    std::string Name;  // of the entry in the system archive
    int32_t Frame = 0; // decoded in the frame ahead and shown next
    bool Loop = false; // the frames repeat from frame 1
    uint32_t Time = 0; // when the frame on the screen was shown

private:
    struct TFrameEntry {
        int32_t Offset = 0; // from the entry's first byte
        int32_t Size = 0;
        uint32_t Duration = 0; // in ticks
    };
    size_t BufferBytes() const;

    int32_t frameCount_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    std::array<uint8_t, TTx0Layout::kPaletteSize> palette_{}; // blue, green, red, reserved
    std::array<TFrameEntry, kMaxFrames> frames_{};
    // The frame ahead; a frame unpacks into the scratch block, which takes
    // its place only when the frame is good.
    std::unique_ptr<uint8_t[]> pixels_;
    std::unique_ptr<uint8_t[]> scratch_;
    std::unique_ptr<uint8_t[]> packed_;
};
