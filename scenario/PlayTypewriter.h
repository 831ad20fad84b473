// What the typewriter keeps between frames: the frames counted toward the
// next character and the colour of typed text. The wait marks, the cursor
// bundle and the link word being typed join it with the typewriter.
#pragma once

#include <cstdint>

struct TPlayTypewriter {
    static constexpr int32_t kDefaultTextColor = 15;

    int32_t CharCounter = 0;
    int32_t TextColor = kDefaultTextColor; // palette index
};
