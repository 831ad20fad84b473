// The box-filter reduction the save thumbnail is made with: every pixel the
// rounded mean of the block it covers, at every depth and at sizes that do
// not divide, never reaching past either image.
#include "ScreenFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// The rounded mean of one colour byte over the block [x0, x1) x [y0, y1).
uint8_t Mean(TDIBUnit& u, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int byte) {
    uint32_t sum = 0, n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x, ++n)
            sum += At(u, x, y)[byte];
    return static_cast<uint8_t>((sum + n / 2) / n);
}

TEST(ReduceBox, EachPixelIsTheMeanOfTheBlockItCovers) {
    struct TCase {
        int32_t sw, sh, dw, dh, srcBits, dstBits;
    };
    // 800x600 to 160x120 is the thumbnail's; the others do not divide, or
    // enlarge along one side (a block of one pixel then).
    for (const TCase& c : {TCase{800, 600, 160, 120, 24, 24}, TCase{10, 7, 4, 3, 32, 24},
                           TCase{5, 5, 5, 5, 24, 32}, TCase{3, 9, 6, 2, 24, 24}}) {
        auto src = MakePattern(c.sw, c.sh, c.srcBits, 0x80);
        for (int32_t y = 0; y < c.sh; ++y)
            for (int32_t x = 0; x < c.sw; ++x)
                At(*src, x, y)[2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
        auto dst = MakeUnit(c.dw, c.dh, c.dstBits);
        if (c.dstBits == 32)
            FillUnit(*dst, {}, 0x33);
        TDIBBox::ReduceBox(dst.get(), src.get());
        for (int32_t y = 0; y < c.dh; ++y)
            for (int32_t x = 0; x < c.dw; ++x) {
                const int32_t x0 = x * c.sw / c.dw, y0 = y * c.sh / c.dh;
                const int32_t x1 = std::max(x0 + 1, (x + 1) * c.sw / c.dw);
                const int32_t y1 = std::max(y0 + 1, (y + 1) * c.sh / c.dh);
                for (int b = 0; b < 3; ++b)
                    ASSERT_EQ(At(*dst, x, y)[b], Mean(*src, x0, x1, y0, y1, b))
                        << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " at " << x
                        << "," << y << " byte " << b;
                if (c.dstBits == 32) {
                    ASSERT_EQ(FourthAt(*dst, x, y), 0x33) << "the fourth byte is left alone";
                }
            }
    }
}

TEST(ReduceBox, AMeanRoundsToTheNearest) {
    auto src = MakeUnit(2, 1, 24);
    At(*src, 0, 0)[0] = 0;
    At(*src, 1, 0)[0] = 3; // 1.5 rounds up
    At(*src, 0, 0)[1] = 0;
    At(*src, 1, 0)[1] = 1; // 0.5 rounds up
    At(*src, 0, 0)[2] = 255;
    At(*src, 1, 0)[2] = 255;
    auto dst = MakeUnit(1, 1, 24);
    TDIBBox::ReduceBox(dst.get(), src.get());
    EXPECT_EQ(ColourAt(*dst, 0, 0), (TBgr{2, 1, 255}));
}

TEST(ReduceBox, ImagesWithoutColourPixelsAreLeftAlone) {
    auto src = MakePattern(4, 4, 24, 1);
    auto eight = MakeUnit(2, 2, 8);
    TDIBUnit empty;
    auto dst = MakeUnit(2, 2, 24);
    FillUnit(*dst, {9, 9, 9});
    TDIBBox::ReduceBox(dst.get(), eight.get());
    TDIBBox::ReduceBox(dst.get(), &empty);
    TDIBBox::ReduceBox(dst.get(), nullptr);
    TDIBBox::ReduceBox(&empty, src.get());
    EXPECT_EQ(ColourAt(*dst, 1, 1), (TBgr{9, 9, 9}));
}

} // namespace
