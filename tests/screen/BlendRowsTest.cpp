/*
 * Checks two routines that blend a row of pixels, source over background, at one opacity.
 * BlendRowByTables adds entries from two rows of the screen manager's multiply table. BlendRowMMX
 * computes each byte as s*alpha/256 + b*(255-alpha)/256, truncating each term. Both take source,
 * destination and background pointers, a byte step for each, and then a pixel count. The tests
 * compare them with the table and the formula across opacities and byte pairs, and also check row
 * lengths, steps, empty rows and a destination that is the background. One TDIBBox shared by the
 * suite supplies the table, and MulRound and IsMultiplyRow tie it to arithmetic.
 */
#include "screen/BlendRows.h"
#include "screen/BlendSpans.h"
#include "screen/Dibbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One multiply table for the whole suite, built by the screen manager itself.
const TDIBBox& Box() {
    // Built on the first call and kept for the whole run; its MulTable is indexed [alpha][byte].
    static const auto box = std::make_unique<TDIBBox>();
    return *box;
}

const uint8_t* Row(int alpha) {
    return Box().MulTable[alpha];
}

struct TOnePixel {
    uint8_t table;
    uint8_t mmx;
};

// Blends one pixel whose three colour bytes all hold s over b through both rows.
TOnePixel BlendBoth(int alpha, uint8_t s, uint8_t b) {
    // Equal bytes in all three channels make any difference between channels show up as a failure.
    uint8_t src[3] = {s, s, s};
    uint8_t bg[3] = {b, b, b};
    uint8_t t[3] = {};
    uint8_t m[3] = {};
    // The table routine gets rows alpha and 255 - alpha, while the MMX routine takes alpha
    // directly.
    BlendRowByTables(Row(alpha), Row(255 - alpha), src, t, bg, 3, 3, 3, 1);
    BlendRowMMX(src, m, bg, 3, 3, 3, alpha, 1);
    EXPECT_TRUE(t[0] == t[1] && t[1] == t[2]);
    EXPECT_TRUE(m[0] == m[1] && m[1] == m[2]);
    return {t[0], m[0]};
}

} // namespace

TEST(BlendRows, EndValuesAndMiddleOfBothRows) {
    struct Case {
        int alpha;
        uint8_t src, bg;
        uint8_t table, mmx;
    };
    // For example, white over black at full opacity: MMX gives 255*255/256 = 254.004, truncated to
    // 254, while the table gives 255. White over white at 128 gives 127 + 126 = 253 through MMX.
    const Case cases[] = {
        {255, 255, 0, 255, 254},   // full opacity: the MMX row loses one at white
        {255, 100, 37, 100, 99},   // the table row copies the source exactly
        {255, 0, 255, 0, 0},       //
        {0, 0, 200, 200, 199},     // zero opacity: every non-zero background byte one lower
        {0, 0, 255, 255, 254},     //
        {0, 0, 0, 0, 0},           //
        {0, 255, 1, 1, 0},         //
        {128, 255, 0, 128, 127},   // white over black at half
        {128, 0, 255, 127, 126},   //
        {128, 255, 255, 255, 253}, // two high bytes, each rounded down
        {1, 1, 1, 1, 0},           //
        {2, 128, 0, 1, 1},         //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "alpha " << c.alpha << " src " << int(c.src) << " bg " << int(c.bg));
        const TOnePixel got = BlendBoth(c.alpha, c.src, c.bg);
        EXPECT_EQ(got.table, c.table);
        EXPECT_EQ(got.mmx, c.mmx);
    }
}

TEST(BlendRows, EveryOpacitySourceAndBackgroundMatchTheArithmetic) {
    // One row holding every (source, background) pair, blended at every opacity.
    constexpr int kPixels = 256 * 256;
    // Pixel s*256 + b holds source s and background b in all three bytes, so each opacity blends
    // every pair in one call of 65536 pixels.
    std::vector<uint8_t> src(kPixels * 3), bg(kPixels * 3), table(kPixels * 3), mmx(kPixels * 3);
    for (int s = 0; s < 256; ++s)
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 3; ++k) {
                src[(s * 256 + b) * 3 + k] = static_cast<uint8_t>(s);
                bg[(s * 256 + b) * 3 + k] = static_cast<uint8_t>(b);
            }
    for (int alpha = 0; alpha < 256; ++alpha) {
        BlendRowByTables(Row(alpha), Row(255 - alpha), src.data(), table.data(), bg.data(), 3, 3, 3,
                         kPixels);
        BlendRowMMX(src.data(), mmx.data(), bg.data(), 3, 3, 3, alpha, kPixels);
        int bad = 0;
        // bad caps the reports at five per opacity, and the ASSERT below then stops the test.
        for (int i = 0; i < kPixels * 3 && bad < 5; ++i) {
            const int s = src[i], b = bg[i];
            // Both expectations are recomputed per byte, from the same two table rows and from the
            // truncating formula.
            const int wantTable = Row(alpha)[s] + Row(255 - alpha)[b];
            const int wantMMX = s * alpha / 256 + b * (255 - alpha) / 256;
            if (table[i] != wantTable || mmx[i] != wantMMX) {
                ADD_FAILURE() << "alpha " << alpha << " src " << s << " bg " << b << ": table "
                              << int(table[i]) << " want " << wantTable << ", mmx " << int(mmx[i])
                              << " want " << wantMMX;
                ++bad;
            }
            // The MMX row is never above the table row and at most 3 below.
            if (mmx[i] > table[i] || table[i] - mmx[i] > 3) {
                ADD_FAILURE() << "alpha " << alpha << " src " << s << " bg " << b;
                ++bad;
            }
        }
        ASSERT_EQ(bad, 0);
    }
}

TEST(BlendRows, RegisterArithmeticEqualsTheMultiplyTable) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(MulRound(a, b), Box().MulTable[a][b]) << a << " x " << b;
    uint32_t alpha = 0;
    // A true table row is recognised, and its alpha is reported through the second argument.
    EXPECT_TRUE(IsMultiplyRow(Row(77), alpha));
    EXPECT_EQ(alpha, 77u);
}

TEST(BlendRows, TablesThatAreNotMultiplyRowsAreLookedUp) {
    // Identity tables give an 8-bit sum that wraps; a multiply row with one
    // entry changed must be honoured byte for byte.
    uint8_t identity[256];
    uint8_t altered[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<uint8_t>(i);
    std::memcpy(altered, Row(200), 256);
    // One changed entry is enough for IsMultiplyRow to reject row 200.
    altered[10] = 99;
    uint32_t alpha = 0;
    EXPECT_FALSE(IsMultiplyRow(altered, alpha));

    constexpr int kPixels = 37;
    std::vector<uint8_t> src(kPixels * 3), bg(kPixels * 3), dst(kPixels * 3);
    for (int i = 0; i < kPixels * 3; ++i) {
        src[i] = static_cast<uint8_t>(i * 7 + 3);
        bg[i] = static_cast<uint8_t>(250 - i);
    }
    // Byte 40 gets source 10, the altered entry, so the last check sees the 99 in use.
    src[40] = 10;
    // With identity rows each byte is src + bg modulo 256; for example, 200 + 100 gives 44.
    BlendRowByTables(identity, identity, src.data(), dst.data(), bg.data(), 3, 3, 3, kPixels);
    for (int i = 0; i < kPixels * 3; ++i)
        ASSERT_EQ(dst[i], static_cast<uint8_t>(src[i] + bg[i])) << i;
    BlendRowByTables(altered, Row(55), src.data(), dst.data(), bg.data(), 3, 3, 3, kPixels);
    for (int i = 0; i < kPixels * 3; ++i)
        ASSERT_EQ(dst[i], static_cast<uint8_t>(altered[src[i]] + Row(55)[bg[i]])) << i;
    EXPECT_EQ(dst[40], static_cast<uint8_t>(99 + Row(55)[bg[40]]));
}

TEST(BlendRows, EveryRowLengthBlendsExactlyItsPixels) {
    // Lengths around the widths the inner loops take at a time, with a guard
    // byte after the row that neither routine may touch.
    for (int count = 1; count <= 70; ++count) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> src(count * 3), bg(count * 3);
        for (int i = 0; i < count * 3; ++i) {
            src[i] = static_cast<uint8_t>(i * 31 + 5);
            bg[i] = static_cast<uint8_t>(i * 17 + 200);
        }
        for (int alpha : {0, 1, 127, 128, 254, 255}) {
            // A 0xA5 guard byte after count*3 bytes catches any write past the last pixel.
            std::vector<uint8_t> table(count * 3 + 1, 0xA5), mmx(count * 3 + 1, 0xA5);
            BlendRowByTables(Row(alpha), Row(255 - alpha), src.data(), table.data(), bg.data(), 3,
                             3, 3, count);
            BlendRowMMX(src.data(), mmx.data(), bg.data(), 3, 3, 3, alpha, count);
            for (int i = 0; i < count * 3; ++i) {
                ASSERT_EQ(table[i], Row(alpha)[src[i]] + Row(255 - alpha)[bg[i]]) << i;
                ASSERT_EQ(mmx[i], src[i] * alpha / 256 + bg[i] * (255 - alpha) / 256) << i;
            }
            EXPECT_EQ(table[count * 3], 0xA5);
            EXPECT_EQ(mmx[count * 3], 0xA5);
        }
    }
}

TEST(BlendRows, StepsSkipPixelsAndKeepTheFourthByte) {
    // Doubled 24-bit steps touch every other pixel; a 32-bit destination keeps
    // its fourth byte; a source read with its own step.
    constexpr int kCount = 5;
    std::vector<uint8_t> src(kCount * 8), bg(kCount * 6, 0);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = 255;
    for (bool mmx : {false, true}) {
        SCOPED_TRACE(mmx);
        // Steps of 8 for the source and 6 for destination and background blend only every other
        // 24-bit pixel. With count 5, destination pixels 0, 2, 4, 6 and 8 of 10 are blended, and
        // the odd ones keep their 7.
        std::vector<uint8_t> dst(kCount * 6, 7);
        if (mmx)
            BlendRowMMX(src.data(), dst.data(), bg.data(), 8, 6, 6, 255, kCount);
        else
            BlendRowByTables(Row(255), Row(0), src.data(), dst.data(), bg.data(), 8, 6, 6, kCount);
        // White over black at alpha 255: the table gives 255, MMX 254.
        const uint8_t blended = mmx ? 254 : 255;
        for (int p = 0; p < kCount * 2; ++p)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(dst[p * 3 + k], p % 2 == 0 ? blended : 7) << p;

        // Destination step 4 with background step 3: the first three bytes of each 4-byte pixel
        // are written, and the fourth must keep its 9.
        std::vector<uint8_t> dst32(kCount * 4, 9);
        if (mmx)
            BlendRowMMX(src.data(), dst32.data(), bg.data(), 4, 4, 3, 255, kCount);
        else
            BlendRowByTables(Row(255), Row(0), src.data(), dst32.data(), bg.data(), 4, 4, 3,
                             kCount);
        for (int p = 0; p < kCount; ++p) {
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(dst32[p * 4 + k], blended) << p;
            ASSERT_EQ(dst32[p * 4 + 3], 9) << p;
        }
    }
}

TEST(BlendRows, NoPixelsWriteNothing) {
    uint8_t src[6] = {255, 255, 255, 255, 255, 255};
    uint8_t dst[6] = {1, 2, 3, 4, 5, 6};
    // src also serves as the background here.
    BlendRowByTables(Row(255), Row(0), src, dst, src, 3, 3, 3, 0);
    BlendRowMMX(src, dst, src, 3, 3, 3, 255, 0);
    // A negative count must write nothing, just like zero.
    BlendRowMMX(src, dst, src, 3, 3, 3, 255, -4);
    const uint8_t same[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(dst, same, 6), 0);
}

TEST(BlendRows, InPlaceOverTheBackgroundMatchesSeparateBuffers) {
    constexpr int kCount = 100;
    std::vector<uint8_t> src(kCount * 3), bg(kCount * 3), separate(kCount * 3);
    for (int i = 0; i < kCount * 3; ++i) {
        src[i] = static_cast<uint8_t>(i * 13);
        bg[i] = static_cast<uint8_t>(i * 29 + 1);
    }
    BlendRowByTables(Row(90), Row(165), src.data(), separate.data(), bg.data(), 3, 3, 3, kCount);
    // Destination and background are one buffer here, so each background byte must be used before
    // its slot is overwritten if the result is to equal the separate run.
    BlendRowByTables(Row(90), Row(165), src.data(), bg.data(), bg.data(), 3, 3, 3, kCount);
    EXPECT_EQ(bg, separate);
}
