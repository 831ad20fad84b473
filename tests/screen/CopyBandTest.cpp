// The band copy against a copy row by row: every width from nothing to
// beyond its widest special case, bands of several rows going up through
// memory as the images' rows do, and the bytes around each row untouched.
#include "screen/PixelRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

TEST(CopyBand, EveryWidthCopiesItsRowsAndNothingElse) {
    std::mt19937 gen(16);
    std::vector<size_t> widths;
    for (size_t n = 0; n <= 100; ++n)
        widths.push_back(n);
    for (size_t n : {127u, 128u, 129u, 255u, 256u, 257u, 300u, 2400u})
        widths.push_back(n);
    for (size_t n : widths)
        for (size_t rows : {1u, 2u, 5u}) {
            SCOPED_TRACE(testing::Message() << "width " << n << " rows " << rows);
            // Different strides on the two sides, and 7 bytes before and 9
            // after each row.
            const size_t srcStride = n + 16, dstStride = n + 20;
            std::vector<uint8_t> src(srcStride * rows), dst(dstStride * rows);
            for (auto& b : src)
                b = static_cast<uint8_t>(gen());
            for (auto& b : dst)
                b = static_cast<uint8_t>(gen());
            std::vector<uint8_t> expected = dst;
            const size_t srcFirst = srcStride * (rows - 1) + 7;
            const size_t dstFirst = dstStride * (rows - 1) + 7;
            for (size_t r = 0; r < rows; ++r)
                std::memcpy(expected.data() + dstFirst - r * dstStride,
                            src.data() + srcFirst - r * srcStride, n);
            CopyBand(dst.data() + dstFirst, -static_cast<ptrdiff_t>(dstStride),
                     src.data() + srcFirst, -static_cast<ptrdiff_t>(srcStride), n, rows);
            ASSERT_EQ(dst, expected);
        }
}
