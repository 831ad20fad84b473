// The negative of a 24-bit image inverts a row's pixel bytes in words and
// the rest one by one: every width's tail is inverted, and the row padding
// and the block's slack stay as they were.
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class NegativeWidths : public ::testing::TestWithParam<int32_t> {};

TEST_P(NegativeWidths, InvertPixelBytesOnly) {
    const int32_t width = GetParam();
    TDIBBox box;
    auto u = MakeUnit(width, 3, 24);
    std::fill(u->Bits, u->Bits + u->BlockSize(), uint8_t{0x5A});
    box.Negative(u.get());
    const int32_t pixelBytes = width * 3;
    for (int32_t y = 0; y < u->Height; ++y)
        for (int32_t i = 0; i < u->Stride; ++i)
            ASSERT_EQ(u->Bits[static_cast<size_t>(y) * u->Stride + i],
                      i < pixelBytes ? uint8_t{0xA5} : uint8_t{0x5A})
                << "row " << y << " byte " << i;
    for (size_t i = static_cast<size_t>(u->Stride) * u->Height; i < u->BlockSize(); ++i)
        ASSERT_EQ(u->Bits[i], 0x5A) << "slack byte " << i;
}

// Widths whose rows end on a word, a byte past one and every tail between.
INSTANTIATE_TEST_SUITE_P(Widths, NegativeWidths, ::testing::Values(1, 2, 3, 5, 8, 11, 16, 21));

} // namespace
