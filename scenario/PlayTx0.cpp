/*
 * Loads a TX0 animation and plays it frame by frame. Open reads the fixed-size head, checks the
 * frame count and frame size, copies the palette and the frame table, and makes three equal
 * buffers. DecodeFrame reads one frame's packed bytes into the packed buffer and unpacks them into
 * the scratch buffer, which it swaps with the pixel buffer only when the frame is good. Draw
 * expands the pixel buffer through the palette into a unit. DecodeFrame and Draw do nothing until
 * Open has succeeded, and every refusal is logged under the picture category, naming the entry.
 */
#include "scenario/PlayTx0.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"
#include "platform/ReadStream.h"
#include "platform/RowStride.h"
#include "resource/Dibunit.h"
#include "resource/Tx0Layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using L = TTx0Layout;

void Refuse(const TReadStream& entry, const std::string& reason) {
    LogRefusal(TLogCategory::Picture, entry, reason);
}

std::string FrameReason(int32_t k, const std::string& reason) {
    return "frame " + std::to_string(k) + ": " + reason;
}

} // namespace

size_t TPlayTx0::BufferBytes() const {
    // The buffer is stride times height plus the slack. For example, a stride of 640 and a height
    // of 480 give 307200 + 1024 = 308224 bytes.
    return static_cast<size_t>(stride_) * static_cast<size_t>(height_) + kSlack;
}

bool TPlayTx0::Open(TReadStream& entry) {
    // Freeing first means a refused Open leaves nothing held, so Loaded() reads false.
    Free();
    std::vector<uint8_t> bytes(kHeadSize);
    // The seek to 0 is needed because an earlier DecodeFrame may have left the stream anywhere.
    if (!entry.Seek(0) || !entry.ReadExactly(bytes.data(), bytes.size())) {
        Refuse(entry, "the animation head is cut short");
        return false;
    }
    const TByteView head(bytes);
    uint32_t count = 0;
    int32_t width = 0, height = 0;
    head.U32(L::kFrameCountAt, count);
    head.I32(L::kWidthAt, width);
    head.I32(L::kHeightAt, height);
    // These checks run before any buffer is sized from the head's numbers, so a count of 0 or 300,
    // or a side of 5000, makes nothing.
    if (count < 1 || count > static_cast<uint32_t>(kMaxFrames)) {
        Refuse(entry, "frame count " + std::to_string(count) + " is not 1 to 256");
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Refuse(entry, "frame size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is refused");
        return false;
    }
    // The table is read for all kMaxFrames entries, not only for the frame count. DecodeFrame
    // refuses numbers at or past the count, but Wait still reads any entry.
    head.Bytes(L::kPaletteAt, palette_.data(), palette_.size());
    for (size_t k = 0; k < frames_.size(); ++k) {
        const size_t at = L::kFrameTableAt + k * L::kFrameEntrySize;
        head.I32(at + L::kFrameOffsetAt, frames_[k].Offset);
        head.I32(at + L::kFrameSizeAt, frames_[k].Size);
        head.U32(at + L::kFrameDurationAt, frames_[k].Duration);
    }
    frameCount_ = static_cast<int32_t>(count);
    width_ = width;
    height_ = height;
    stride_ = static_cast<int32_t>(RowStride(width, 8));

    const size_t bytesEach = BufferBytes();
    // The frame ahead starts as all kTransparent, so a Draw before the first decode leaves the
    // unit as it is. The scratch and packed buffers are written before they are read.
    pixels_ = std::make_unique_for_overwrite<uint8_t[]>(bytesEach);
    std::fill_n(pixels_.get(), bytesEach, kTransparent);
    scratch_ = std::make_unique_for_overwrite<uint8_t[]>(bytesEach);
    packed_ = std::make_unique_for_overwrite<uint8_t[]>(bytesEach);
    return true;
}

void TPlayTx0::Free() {
    pixels_.reset();
    scratch_.reset();
    packed_.reset();
    frameCount_ = 0;
    width_ = height_ = stride_ = 0;
}

uint32_t TPlayTx0::Wait(int32_t k) const {
    if (k < 0 || k >= kMaxFrames)
        return 0;
    // The multiplication is done in 64 bits: a duration of 30 ticks gives 990 ms, while 0xFFFFFFFF
    // ticks would overflow 32 bits and is cut to 2147483647.
    const uint64_t ms = uint64_t{frames_[static_cast<size_t>(k)].Duration} * kTickMilliseconds;
    return static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<int32_t>::max()));
}

bool TPlayTx0::DecodeFrame(TReadStream& entry, int32_t k) {
    if (!Loaded() || k < 0 || k >= frameCount_)
        return false;
    const TFrameEntry& f = frames_[static_cast<size_t>(k)];
    const size_t room = BufferBytes();
    // The packed size may use the slack, because the packed buffer has the full room. The unpacked
    // result must still cover every row without the slack.
    const size_t frameBytes = room - kSlack;
    if (f.Offset < 0 || f.Size <= 0) {
        Refuse(entry, FrameReason(k, "no data at offset " + std::to_string(f.Offset) + ", size " +
                                         std::to_string(f.Size)));
        return false;
    }
    if (static_cast<size_t>(f.Size) > room) {
        Refuse(entry, FrameReason(k, "its " + std::to_string(f.Size) +
                                         " bytes do not fit the frame buffer"));
        return false;
    }
    // Only the packed buffer is touched here, so a failed read leaves the frame ahead as it was.
    if (!entry.Seek(f.Offset) || !entry.ReadExactly(packed_.get(), static_cast<size_t>(f.Size))) {
        Refuse(entry, FrameReason(k, "its data run past the end of the entry"));
        return false;
    }
    // The three error codes are told apart before n is taken as a byte count. For a 640x480 frame
    // with a stride of 640, fewer than 307200 unpacked bytes is a refusal.
    const int n =
        TDIBUnit::UnpackTX04(packed_.get(), static_cast<size_t>(f.Size), scratch_.get(), room);
    const char* why = nullptr;
    if (n == kTX04NoMagic)
        why = "not a TX0 stream";
    else if (n == kTX04OtherVersion)
        why = "not a version 4 stream";
    else if (n == kTX04Broken)
        why = "the stream breaks its bounds or the frame buffer's";
    else if (static_cast<size_t>(n) < frameBytes)
        why = "the stream unpacks to fewer bytes than the frame's rows";
    if (why) {
        Refuse(entry, FrameReason(k, why));
        return false;
    }
    // After the swap, the old frame sits in scratch and is overwritten by the next unpack.
    std::swap(pixels_, scratch_);
    return true;
}

void TPlayTx0::Draw(TDIBUnit& unit) const {
    // At least 3 bytes per pixel are required because three colour bytes are written per pixel.
    if (!Loaded() || !unit.Bits || unit.BytesPerPixel < 3 || unit.Width <= 0)
        return;
    const int32_t bpp = unit.BytesPerPixel;
    const int32_t columns = std::min(width_, unit.Width);
    // The first stored row is the frame's bottom row, on row height - 1 of
    // the unit; rows below the unit's bottom are left out.
    for (int32_t r = std::max(0, height_ - unit.Height); r < height_; ++r) {
        const uint8_t* src = pixels_.get() + static_cast<size_t>(r) * static_cast<size_t>(stride_);
        uint8_t* dst = unit.GetScanLine(height_ - 1 - r);
        for (int32_t c = 0; c < columns; ++c, dst += bpp) {
            const uint8_t v = src[c];
            if (v == kTransparent)
                continue;
            // Each palette entry is 4 bytes. Its first three bytes go to the pixel in the same
            // order, and the pixel's fourth byte, if any, is kept.
            const uint8_t* colour = palette_.data() + size_t{v} * 4;
            dst[0] = colour[0];
            dst[1] = colour[1];
            dst[2] = colour[2];
        }
    }
}
