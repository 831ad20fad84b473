// Writes TX0 frame animations: a 5228-byte head (frame count, frame size,
// the one 256-colour palette, a table of 256 frame entries) and behind it
// each frame's TX04 stream, in order. The head's numbers can be set apart
// from the frames, for damaged files.
#pragma once

#include "tools/writers/Picture.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class TTx0Writer {
public:
    TTx0Writer(int32_t width, int32_t height);

    // An 8-bit picture of the animation's size and no palette, every pixel
    // of that palette index: the start of a frame.
    TPicture Frame(uint8_t index) const;
    // Palette entry `index`; the others stay black.
    TTx0Writer& Colour(uint8_t index, uint8_t blue, uint8_t green, uint8_t red);
    // A frame shown `duration` ticks of 33 ms after the one before it: an
    // 8-bit picture of the animation's size, packed with PackTX04.
    TTx0Writer& AddFrame(const TPicture& frame, uint32_t duration);
    // A frame of a stream made elsewhere (a hand-built or damaged one).
    TTx0Writer& AddStream(std::vector<uint8_t> stream, uint32_t duration);

    // Damage: the head's frame count, or a frame entry's offset and size,
    // whatever the frames added.
    TTx0Writer& SetFrameCount(uint32_t count);
    TTx0Writer& SetFrameData(int frame, int32_t offset, int32_t size);

    std::vector<uint8_t> Build() const;

private:
    struct TFrame {
        std::vector<uint8_t> Stream;
        uint32_t Duration;
    };
    int32_t width_;
    int32_t height_;
    std::array<uint8_t, 1024> palette_{};
    std::vector<TFrame> frames_;
    std::optional<uint32_t> frameCount_;
    std::map<int, std::pair<int32_t, int32_t>> frameData_;
};
