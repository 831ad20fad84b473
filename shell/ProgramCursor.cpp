/*
 * Builds the program's pointer once from a character picture. MakeCursor turns each character of
 * the 16-wide, 24-high shape into one four-byte pixel. ProgramCursor keeps the result in a
 * function-local static, built on the first call and returned by reference after that.
 */
#include "shell/ProgramCursor.h"

#include <array>
#include <string_view>

namespace {

// '#' rim, 'o' body, '+' highlight, ' ' transparent; the top row first.
constexpr std::array<std::string_view, 24> kShape = {
    "#               ", "##              ", "#+#             ", "#++#            ",
    "#+oo#           ", "#+ooo#          ", "#+oooo#         ", "#+ooooo#        ",
    "#+oooooo#       ", "#+ooooooo#      ", "#+oooooooo#     ", "#+ooooooooo#    ",
    "#+oooooo#####   ", "#+ooo#oo#       ", "#+oo# #oo#      ", "#+o#  #oo#      ",
    "#o#    #oo#     ", "##     #oo#     ", "#       #oo#    ", "        #oo#    ",
    "         ##     ", "                ", "                ", "                ",
};

TProgramCursor MakeCursor() {
    TProgramCursor c;
    c.Width = static_cast<int32_t>(kShape[0].size());
    c.Height = static_cast<int32_t>(kShape.size());
    // Four bytes per pixel with no padding: 16 pixels give a stride of 64 bytes.
    c.Stride = c.Width * 4;
    c.HotSpot = {0, 0};
    // Zero fill leaves every pixel not painted below fully transparent, the spaces included.
    c.Bits.assign(static_cast<size_t>(c.Stride) * c.Height, 0);
    for (int32_t row = 0; row < c.Height; ++row) {
        // Shape row 0 is the top, but the bits store the bottom row first, so shape row 0 lands at
        // byte (24-1-0)*64 = 1472.
        uint8_t* out = c.Bits.data() + static_cast<size_t>(c.Height - 1 - row) * c.Stride;
        for (int32_t x = 0; x < c.Width; ++x, out += 4) {
            switch (kShape[row][x]) {
            case '#': // deep plum
                out[0] = 0x50, out[1] = 0x18, out[2] = 0x40, out[3] = 0xFF;
                break;
            case 'o': // pink
                out[0] = 0xC8, out[1] = 0x9C, out[2] = 0xFF, out[3] = 0xFF;
                break;
            case '+': // white
                out[0] = out[1] = out[2] = out[3] = 0xFF;
                break;
            default:
                break;
            }
        }
    }
    return c;
}

} // namespace

const TProgramCursor& ProgramCursor() {
    static const TProgramCursor cursor = MakeCursor();
    return cursor;
}
