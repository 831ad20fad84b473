// The span loops against the multiply table, at every vector level this
// processor runs, over lengths that end inside and outside whole blocks.
#include "screen/BlendSpans.h"
#include "SimdLevels.h"
#include "screen/Dibbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Built once and kept for the whole run, only for its multiply table.
const TDIBBox& Box() {
    static const auto box = std::make_unique<TDIBBox>();
    return *box;
}

// The rounded product of a and b as the table holds it.
uint8_t M(uint32_t a, uint32_t b) {
    return Box().MulTable[a][b];
}

// Seeded mt19937 bytes, so every run sees the same data. Then every seventh byte is set to 0 or
// 255 in turn (byte 0 to 0, byte 7 to 255, byte 14 to 0), so both extremes occur in every span.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(gen());
    // The end values, wherever they fall.
    for (size_t i = 0; i < n; i += 7)
        v[i] = (i / 7) % 2 ? 255 : 0;
    return v;
}

constexpr uint8_t kGuard = 0x5A;

// A destination with guard bytes after the span; checks them on request.
struct TDest {
    // old keeps the bytes as they were before the call, without the guard, so skipped pixels can
    // be compared with what they held; only bytes gets the guard.
    explicit TDest(size_t n, uint32_t seed) : bytes(Noise(n, seed)), old(bytes) {
        bytes.push_back(kGuard);
    }
    uint8_t* data() { return bytes.data(); }
    bool GuardKept() const { return bytes.back() == kGuard; }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> old;
};

} // namespace

TEST(BlendSpans, OpacitySpansMatchTheTableAndKeepSkippedPixels) {
    for (TSimdLevel level : SimdLevels()) {
        for (bool everyOther : {false, true}) {
            for (size_t count = 1; count <= 90; ++count) {
                SCOPED_TRACE(testing::Message() << "level " << int(level) << " everyOther "
                                                << everyOther << " count " << count);
                // With everyOther the span covers count pixels with one skipped between each,
                // 6*count - 3 bytes. Count 2 gives 9 bytes: pixels 0 and 2 are blended and pixel 1
                // is left alone.
                const size_t n = everyOther ? 6 * count - 3 : 3 * count;
                const auto a = Noise(n, 1 + count);
                const auto b = Noise(n, 1000 + count);
                for (uint32_t alpha : {0u, 1u, 128u, 200u, 255u}) {
                    TDest rounded(n, 7), truncated(n, 8), odd(n, 9);
                    // The rounded routine takes both table alphas, here complementary. The
                    // truncated one takes one alpha and uses 255 - alpha for the background.
                    BlendSpanRounded(rounded.data(), a.data(), b.data(), count, alpha, 255 - alpha,
                                     everyOther, level);
                    BlendSpanTruncated(truncated.data(), a.data(), b.data(), count, alpha,
                                       everyOther, level);
                    // Two rows that sum past 255 wrap as 8-bit sums.
                    BlendSpanRounded(odd.data(), a.data(), b.data(), count, alpha, 255, everyOther,
                                     level);
                    for (size_t i = 0; i < n; ++i) {
                        // Pixel i/3 is blended when even; with everyOther the odd pixels must keep
                        // their old bytes.
                        const bool blended = !everyOther || (i / 3) % 2 == 0;
                        const uint8_t r =
                            blended ? M(alpha, a[i]) + M(255 - alpha, b[i]) : rounded.old[i];
                        const uint8_t t = blended ? a[i] * alpha / 256 + b[i] * (255 - alpha) / 256
                                                  : truncated.old[i];
                        // With 255 as the second alpha, the expected value adds the background
                        // byte unchanged, so the sum wraps: M(alpha, a) = 200 with b = 100 gives
                        // 44.
                        const uint8_t w = blended ? uint8_t(M(alpha, a[i]) + b[i]) : odd.old[i];
                        ASSERT_EQ(rounded.bytes[i], r) << "byte " << i << " alpha " << alpha;
                        ASSERT_EQ(truncated.bytes[i], t) << "byte " << i << " alpha " << alpha;
                        ASSERT_EQ(odd.bytes[i], w) << "byte " << i << " alpha " << alpha;
                    }
                    EXPECT_TRUE(rounded.GuardKept() && truncated.GuardKept() && odd.GuardKept());
                }
            }
        }
    }
}

TEST(BlendSpans, RuleBlendMatchesTheTableAtEveryOffset) {
    for (TSimdLevel level : SimdLevels()) {
        // Counts just below, at and above multiples of 16 send the loops into their tails as well
        // as their whole blocks.
        for (size_t count : {1, 15, 16, 17, 31, 32, 33, 47, 48, 64, 100, 800}) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " count " << count);
            const auto src = Noise(3 * count, 11);
            const auto bg = Noise(3 * count, 12);
            const auto mask = Noise(count, 13);
            // Offsets beyond 255 in either direction saturate: -300 clamps every coverage to 0,
            // and 300 clamps every one to 255.
            for (int32_t offset : {-300, -255, -254, -128, -1, 0, 1, 127, 254, 255, 300}) {
                TDest dst(3 * count, 14);
                RuleBlendPixels24(dst.data(), src.data(), bg.data(), mask.data(), count, offset,
                                  level);
                for (size_t p = 0; p < count; ++p) {
                    // Coverage comes from the one-byte-per-pixel mask plus the offset, clamped to
                    // 0 to 255; for example, mask 200 with offset 127 gives 255.
                    const int32_t c = std::clamp(mask[p] + offset, 0, 255);
                    for (size_t i = 3 * p; i < 3 * p + 3; ++i)
                        ASSERT_EQ(dst.bytes[i], M(c, src[i]) + M(255 - c, bg[i]))
                            << "pixel " << p << " offset " << offset;
                }
                EXPECT_TRUE(dst.GuardKept());
            }
        }
    }
}

TEST(BlendSpans, RuleWipeComparesStrictlyAndUnsigned) {
    for (TSimdLevel level : SimdLevels()) {
        for (size_t count : {1, 16, 17, 32, 33, 50, 800}) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " count " << count);
            const auto src = Noise(3 * count, 21);
            const auto bg = Noise(3 * count, 22);
            auto mask = Noise(count, 23);
            // Setting every fifth mask byte to 128 makes the mask equal the threshold for t = 128,
            // next to 127 and 129.
            for (size_t p = 0; p < count; p += 5)
                mask[p] = 128;
            for (bool above : {false, true}) {
                // Thresholds 256 and 0xFFFFFFFF exceed any mask byte. Compared unsigned, below
                // then shows all source and above shows none.
                for (uint32_t t : {0u, 1u, 127u, 128u, 129u, 254u, 255u, 256u, 0xFFFFFFFFu}) {
                    TDest dst(3 * count, 24);
                    RuleWipePixels24(dst.data(), src.data(), bg.data(), mask.data(), count, t,
                                     above, level);
                    for (size_t p = 0; p < count; ++p) {
                        // Strict both ways: a mask equal to the threshold shows the background.
                        const bool showSrc = above ? mask[p] > t : mask[p] < t;
                        for (size_t i = 3 * p; i < 3 * p + 3; ++i)
                            ASSERT_EQ(dst.bytes[i], showSrc ? src[i] : bg[i])
                                << "pixel " << p << " threshold " << t << " above " << above;
                    }
                    EXPECT_TRUE(dst.GuardKept());
                }
            }
        }
    }
}

TEST(BlendSpans, AlphaOverMatchesTheTableAndZeroAlphaGivesTheBackground) {
    for (TSimdLevel level : SimdLevels()) {
        for (size_t count : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 800}) {
            SCOPED_TRACE(testing::Message() << "level " << int(level) << " count " << count);
            // The overlay has four bytes per pixel with alpha in the fourth, while background and
            // destination have three.
            const auto overlay = Noise(4 * count, 31);
            const auto bg = Noise(3 * count, 32);
            TDest dst(3 * count, 33);
            AlphaOverPixels24(dst.data(), bg.data(), overlay.data(), count, level);
            for (size_t p = 0; p < count; ++p) {
                const uint8_t a = overlay[4 * p + 3];
                for (int k = 0; k < 3; ++k) {
                    const size_t i = 3 * p + k;
                    // Alpha 0 must give the background byte exactly; any other alpha is the
                    // rounded table blend.
                    const uint8_t want =
                        a == 0 ? bg[i] : M(a, overlay[4 * p + k]) + M(255 - a, bg[i]);
                    ASSERT_EQ(dst.bytes[i], want) << "pixel " << p << " alpha " << int(a);
                }
            }
            EXPECT_TRUE(dst.GuardKept());
        }
    }
}

TEST(BlendSpans, InPlaceOverTheBackgroundGivesTheSameBytes) {
    constexpr size_t kCount = 100;
    const auto src = Noise(3 * kCount, 41);
    const auto mask = Noise(kCount, 42);
    const auto overlay = Noise(4 * kCount, 43);
    for (TSimdLevel level : SimdLevels()) {
        SCOPED_TRACE(int(level));
        // bg is rebuilt for each level. Each pair of calls feeds its result into the next pair, so
        // the chain stays equal only while every in-place call matches its separate one.
        auto bg = Noise(3 * kCount, 44);
        std::vector<uint8_t> apart(3 * kCount);
        RuleBlendPixels24(apart.data(), src.data(), bg.data(), mask.data(), kCount, 17, level);
        RuleBlendPixels24(bg.data(), src.data(), bg.data(), mask.data(), kCount, 17, level);
        EXPECT_EQ(bg, apart);
        AlphaOverPixels24(apart.data(), bg.data(), overlay.data(), kCount, level);
        AlphaOverPixels24(bg.data(), bg.data(), overlay.data(), kCount, level);
        EXPECT_EQ(bg, apart);
        // 50 pixels at every other pixel reach 297 of the 300 bytes, the last three keeping their
        // bytes.
        BlendSpanTruncated(apart.data(), src.data(), bg.data(), kCount / 2, 99, true, level);
        BlendSpanTruncated(bg.data(), src.data(), bg.data(), kCount / 2, 99, true, level);
        EXPECT_EQ(bg, apart);
    }
}
