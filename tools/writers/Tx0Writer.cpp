/*
 * Builds a TX0 animation file: a fixed-size head with the frame count, width, height, palette and
 * a frame table, followed by each frame's TX04 stream. Frames are added either packed from 8-bit
 * pictures or as ready streams. SetFrameCount and SetFrameData override head values after Build
 * has filled them in, so damaged files can be written.
 */
#include "tools/writers/Tx0Writer.h"

#include "platform/ByteIO.h"
#include "resource/Tx0Layout.h"
#include "tools/writers/Tx04Packer.h"

#include <stdexcept>

using L = TTx0Layout;

TTx0Writer::TTx0Writer(int32_t width, int32_t height) : width_(width), height_(height) {}

TPicture TTx0Writer::Frame(uint8_t index) const {
    TPicture p;
    p.Width = width_;
    p.Height = height_;
    p.Bits = 8;
    // Makes a frame filled with one palette index, stride padding included.
    p.Pixels.assign(static_cast<size_t>(p.Stride()) * static_cast<size_t>(height_), index);
    return p;
}

TTx0Writer& TTx0Writer::Colour(uint8_t index, uint8_t blue, uint8_t green, uint8_t red) {
    // Each entry is four bytes in blue, green, red order; the fourth byte is left as it is.
    uint8_t* entry = palette_.data() + size_t{index} * 4;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    return *this;
}

TTx0Writer& TTx0Writer::AddFrame(const TPicture& frame, uint32_t duration) {
    if (frame.Bits != 8 || frame.Width != width_ || frame.Height != height_)
        throw std::invalid_argument("a TX0 frame is an 8-bit picture of the animation's size");
    // The row length given to the packer is the stride, so padding bytes are packed too.
    return AddStream(PackTX04(frame.Pixels, static_cast<int16_t>(frame.Stride()),
                              static_cast<int16_t>(frame.Height)),
                     duration);
}

TTx0Writer& TTx0Writer::AddStream(std::vector<uint8_t> stream, uint32_t duration) {
    frames_.push_back({std::move(stream), duration});
    return *this;
}

TTx0Writer& TTx0Writer::SetFrameCount(uint32_t count) {
    frameCount_ = count;
    return *this;
}

TTx0Writer& TTx0Writer::SetFrameData(int frame, int32_t offset, int32_t size) {
    if (frame < 0 || frame >= L::kFrameTableEntries)
        throw std::invalid_argument("a TX0 frame table has 256 entries");
    frameData_[frame] = {offset, size};
    return *this;
}

std::vector<uint8_t> TTx0Writer::Build() const {
    if (frames_.size() > static_cast<size_t>(L::kFrameTableEntries))
        throw std::invalid_argument("a TX0 animation has at most 256 frames");
    TByteWriter w;
    w.Zeros(L::kHeadSize);
    // Without SetFrameCount, the count is the number of frames added.
    w.PatchU32(L::kFrameCountAt, frameCount_.value_or(static_cast<uint32_t>(frames_.size())));
    w.PatchU32(L::kWidthAt, static_cast<uint32_t>(width_));
    w.PatchU32(L::kHeightAt, static_cast<uint32_t>(height_));
    std::copy(palette_.begin(), palette_.end(), w.bytes().begin() + L::kPaletteAt);
    for (size_t k = 0; k < frames_.size(); ++k) {
        const size_t entry = L::kFrameTableAt + k * L::kFrameEntrySize;
        // The offset is the file size before the stream goes in, so the first frame starts right
        // after the head.
        w.PatchU32(entry + L::kFrameOffsetAt, static_cast<uint32_t>(w.size()));
        w.PatchU32(entry + L::kFrameSizeAt, static_cast<uint32_t>(frames_[k].Stream.size()));
        w.PatchU32(entry + L::kFrameDurationAt, frames_[k].Duration);
        w.Bytes(frames_[k].Stream);
    }
    // These are applied after the real entries, so they replace a frame's offset and size but keep
    // its duration.
    for (const auto& [frame, data] : frameData_) {
        const size_t entry = L::kFrameTableAt + static_cast<size_t>(frame) * L::kFrameEntrySize;
        w.PatchU32(entry + L::kFrameOffsetAt, static_cast<uint32_t>(data.first));
        w.PatchU32(entry + L::kFrameSizeAt, static_cast<uint32_t>(data.second));
    }
    return std::move(w.bytes());
}
