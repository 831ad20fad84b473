/*
 * Checks that RowStride rounds a row of width pixels at bits per pixel up to whole 32-bit words,
 * in bytes, and gives 0 for a zero or negative width.
 */
#include "platform/RowStride.h"

#include <gtest/gtest.h>

namespace {

TEST(RowStride, RowsArePaddedToWholeWords) {
    struct Case {
        int64_t width, bits, bytes;
    } cases[] = {
        {1, 1, 4},  {32, 1, 4},  {33, 1, 8}, {1, 8, 4},   {4, 8, 4},   {5, 8, 8},
        {1, 16, 4}, {3, 16, 8},  {1, 24, 4}, {4, 24, 12}, {5, 24, 16}, {800, 24, 2400},
        {1, 32, 4}, {7, 32, 28}, {0, 24, 0}, {-3, 8, 0},  {-1, 24, 0}, {16384, 32, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowStride(c.width, c.bits), c.bytes) << c.width << " x " << c.bits;
    // 5 x 24 = 120 bits, rounded up to 128, is 16 bytes; the static_assert also requires RowStride
    // to be constexpr.
    static_assert(RowStride(5, 24) == 16);
}

} // namespace
