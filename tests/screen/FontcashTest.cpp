#include "tools/writers/FakeGlyphs.h"

#include "screen/Fontcash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The LRU order from the front, as entry indices.
std::vector<int> Order(const TFontCash& cash) {
    std::vector<int> out;
    for (const tagGLYPHCASH* e = cash.Front; e; e = e->Next)
        out.push_back(e->Index);
    return out;
}

// Codes from the front, following the list backwards from the tail too, so
// that a broken link shows.
std::vector<int> CodesBackwards(const TFontCash& cash) {
    std::vector<int> out;
    for (const tagGLYPHCASH* e = cash.Tail; e; e = e->Previous)
        out.insert(out.begin(), e->Code);
    return out;
}

std::vector<int> Codes(const TFontCash& cash) {
    std::vector<int> out;
    for (const tagGLYPHCASH* e = cash.Front; e; e = e->Next)
        out.push_back(e->Code);
    EXPECT_EQ(out, CodesBackwards(cash));
    return out;
}

struct TCashFixture : ::testing::Test {
    TFakeGlyphs glyphs;
    TFont font;
    TFontCash cash{&glyphs};

    void SetUp() override {
        font.Name = "Face";
        font.Height = -24;
        for (uint16_t c : {0x41, 0x42, 0x43, 0x44, 0x45})
            glyphs.AddBlock(c, 2, 2, 64);
        cash.SetFont(&font);
        glyphs.SelectFont(&font);
    }
    void Use(uint16_t code) {
        TGlyphMetrics m;
        cash.GetGlyph(code, &glyphs, &m);
    }
};

} // namespace

TEST(FontCashTable, CoverageCurve) {
    TFakeGlyphs g;
    TFontCash cash(&g);
    const uint8_t expected[65] = {
        0,  0,  4,  6,  7,  8,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 39, 40, 41, 42, 43, 44, 45, 46, 47,
        47, 48, 49, 50, 51, 52, 53, 53, 54, 55, 56, 57, 58, 58, 59, 60, 61, 62, 62, 63, 63};
    for (int v = 0; v <= 64; ++v)
        EXPECT_EQ(cash.Coverage[v], expected[v]) << v;
}

TEST(FontCashTable, MapSlots) {
    EXPECT_EQ(TFontCash::MapSlot(0x41), 0x41);
    EXPECT_EQ(TFontCash::MapSlot(0xFF), 0xFF);
    EXPECT_EQ(TFontCash::MapSlot(0x82A0), 0x02A0);
    EXPECT_EQ(TFontCash::MapSlot(0x8140), 0x0140);
    EXPECT_EQ(TFontCash::MapSlot(0xFCFC), 0x7CFC);
    EXPECT_EQ(TFontCash::MapSlot(0xFFFF), 0x7FFF);
    for (uint16_t c : {0x100, 0x101, 0x4000, 0x80FF, 0x8100})
        EXPECT_EQ(TFontCash::MapSlot(c), -1) << std::hex << c;
}

TEST(FontCashTable, DoubleToFixed) {
    EXPECT_EQ(DoubleToFixed(1.0), 65536);
    EXPECT_EQ(DoubleToFixed(0.0), 0);
    EXPECT_EQ(DoubleToFixed(-1.5), -98304);
    EXPECT_EQ(DoubleToFixed(1.00001), 65536);
    TMat2 m = IdentityMat2();
    EXPECT_EQ(m.eM11.Value, 1);
    EXPECT_EQ(m.eM11.Fract, 0);
    EXPECT_EQ(m.eM12.Value, 0);
    EXPECT_EQ(m.eM22.Value, 1);
}

TEST_F(TCashFixture, SlotSizeFromTheFontMetrics) {
    // (28 + 2) rows of (24 + 2 rounded up to 28) bytes.
    EXPECT_EQ(cash.CellHeight, 28);
    EXPECT_EQ(cash.MaxWidth, 24);
    EXPECT_EQ(cash.SlotSize, 30u * 28u);
    EXPECT_EQ(cash.Capacity, 100);
    EXPECT_EQ(cash.Font.Name, "Face");
    EXPECT_EQ(cash.Entries[5].Bitmap, cash.Pool.get() + 5 * cash.SlotSize);
    // The font given is selected back out of the device context.
    EXPECT_NE(glyphs.SelectedFont(), &cash.Font);
}

TEST_F(TCashFixture, OneInkPixelGetsItsRing) {
    glyphs.Add(0x82A0, 1, 1, {64}, 3, 20, 25);
    TGlyphMetrics m;
    uint8_t* bits = cash.GetGlyph(0x82A0, &glyphs, &m);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(m.gmBlackBoxX, 3u);
    EXPECT_EQ(m.gmBlackBoxY, 3u);
    EXPECT_EQ(m.gmptGlyphOriginX, 3);
    EXPECT_EQ(m.gmptGlyphOriginY, 20);
    EXPECT_EQ(m.gmCellIncX, 25);
    // Stride 4 (3 rounded up).
    const uint8_t expected[3][4] = {{0, 1, 0, 0}, {1, 63, 1, 0}, {0, 1, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(bits[r * 4 + c], expected[r][c]) << r << "," << c;
}

TEST_F(TCashFixture, CoverageMappingAndRingAroundFaintInk) {
    // Raw 1 vanishes (no ring around it), 2 becomes 4, 64 becomes 63.
    glyphs.Add(0x8250, 5, 1, {1, 0, 2, 0, 64});
    TGlyphMetrics m;
    uint8_t* bits = cash.GetGlyph(0x8250, &glyphs, &m);
    ASSERT_EQ(m.gmBlackBoxX, 7u);
    const int stride = 8;
    const uint8_t middle[7] = {0, 0, 1, 4, 1, 63, 1};
    const uint8_t border[7] = {0, 0, 0, 1, 0, 1, 0};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(bits[stride + c], middle[c]) << c;
        EXPECT_EQ(bits[c], border[c]) << c;
        EXPECT_EQ(bits[2 * stride + c], border[c]) << c;
    }
}

TEST_F(TCashFixture, HitsMoveToTheFrontAndMissesTakeTheTail) {
    cash.SetCapacity(3);
    Use(0x41);
    Use(0x42);
    Use(0x43);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x43, 0x42, 0x41}));
    // Hit on the front: nothing moves.
    Use(0x43);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x43, 0x42, 0x41}));
    // Hit on the tail: its predecessor becomes the tail.
    Use(0x41);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x41, 0x43, 0x42}));
    EXPECT_EQ(cash.Tail->Code, 0x42);
    // Hit in the middle.
    Use(0x43);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x43, 0x41, 0x42}));
    EXPECT_EQ(glyphs.Fetches[0x41], 1);
    EXPECT_EQ(glyphs.Fetches[0x43], 1);
    // A miss evicts the tail, which then renders again when asked for.
    Use(0x44);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x44, 0x43, 0x41}));
    EXPECT_EQ(cash.Map[TFontCash::MapSlot(0x42)], nullptr);
    Use(0x42);
    EXPECT_EQ(glyphs.Fetches[0x42], 2);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x42, 0x44, 0x43}));
}

TEST_F(TCashFixture, HundredAndFirstCodeEvictsTheFirst) {
    for (uint16_t i = 0; i < 101; ++i)
        glyphs.AddBlock(static_cast<uint16_t>(0x8800 + i), 1, 1, 64);
    for (uint16_t i = 0; i < 100; ++i)
        Use(static_cast<uint16_t>(0x8800 + i));
    EXPECT_NE(cash.Map[TFontCash::MapSlot(0x8800)], nullptr);
    Use(0x8800 + 100);
    EXPECT_EQ(cash.Map[TFontCash::MapSlot(0x8800)], nullptr);
    EXPECT_NE(cash.Map[TFontCash::MapSlot(0x8801)], nullptr);
    Use(0x8800);
    EXPECT_EQ(glyphs.Fetches[0x8800], 2);
    EXPECT_EQ(glyphs.Fetches[0x8801], 1);
}

TEST_F(TCashFixture, ClearRendersEverythingAgain) {
    cash.SetCapacity(2);
    Use(0x41);
    Use(0x42);
    cash.Clear();
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x42, 0x41}));
    // 0x42 renders again into the tail entry (the one still marked 0x41).
    Use(0x42);
    EXPECT_EQ(glyphs.Fetches[0x42], 2);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x42, 0x42}));
    // Evicting the other entry still marked 0x42 empties 0x42's map slot,
    // though it names the newer entry: 0x42 then renders once more.
    Use(0x41);
    EXPECT_EQ(cash.Map[TFontCash::MapSlot(0x42)], nullptr);
    Use(0x42);
    EXPECT_EQ(glyphs.Fetches[0x42], 3);
}

TEST_F(TCashFixture, CapacityBounds) {
    cash.SetCapacity(5);
    Use(0x41);
    cash.SetCapacity(0);
    cash.SetCapacity(-3);
    EXPECT_EQ(cash.Capacity, 5);
    EXPECT_NE(cash.Map[0x41], nullptr);
    EXPECT_EQ(Order(cash).size(), 5u);
    cash.SetCapacity(1);
    EXPECT_EQ(cash.Capacity, 2);
    Use(0x41);
    Use(0x42);
    Use(0x43);
    EXPECT_EQ(Codes(cash), (std::vector<int>{0x43, 0x42}));
}

TEST_F(TCashFixture, FailedGlyphIsEmptyNotTheEvictedOne) {
    cash.SetCapacity(2);
    Use(0x41);
    Use(0x42);
    // 0x8541 has no bitmap: it takes 0x41's entry and must not show 0x41.
    TGlyphMetrics m;
    m.gmBlackBoxX = 99;
    uint8_t* bits = cash.GetGlyph(0x8541, &glyphs, &m);
    EXPECT_NE(bits, nullptr);
    EXPECT_EQ(m.gmBlackBoxX, 0u);
    EXPECT_EQ(m.gmBlackBoxY, 0u);
    // It stays cached as the empty glyph.
    cash.GetGlyph(0x8541, &glyphs, &m);
    EXPECT_EQ(m.gmBlackBoxX, 0u);
    // So does an empty bitmap (a space).
    glyphs.Add(0x8140, 0, 0, {}, 0, 0, 24);
    cash.GetGlyph(0x8140, &glyphs, &m);
    EXPECT_EQ(m.gmBlackBoxX, 0u);
    EXPECT_EQ(m.gmCellIncX, 24);
}

TEST_F(TCashFixture, GlyphsBeyondTheSlotOrBufferStayEmpty) {
    // Frames of more bytes than a slot holds (30 rows of 28 bytes).
    glyphs.AddBlock(0x8341, 27, 28, 64);
    glyphs.AddBlock(0x8342, 1, 300, 64);
    // More than the 2048-byte raw buffer.
    glyphs.AddBlock(0x8343, 100, 25, 64);
    TGlyphMetrics m;
    for (uint16_t c : {0x8341, 0x8342, 0x8343}) {
        cash.GetGlyph(c, &glyphs, &m);
        EXPECT_EQ(m.gmBlackBoxX, 0u) << std::hex << c;
    }
    // The largest that fits: 26 wide (28 with the border), 28 tall.
    glyphs.AddBlock(0x8344, 26, 28, 64);
    cash.GetGlyph(0x8344, &glyphs, &m);
    EXPECT_EQ(m.gmBlackBoxX, 28u);
    EXPECT_EQ(m.gmBlackBoxY, 30u);
}

TEST_F(TCashFixture, CodesOutsideTheMapAreRefused) {
    TGlyphMetrics m;
    m.gmBlackBoxX = 7;
    EXPECT_EQ(cash.GetGlyph(0x4000, &glyphs, &m), nullptr);
    EXPECT_EQ(m.gmBlackBoxX, 0u);
    EXPECT_EQ(cash.GetGlyph(0, &glyphs, &m), nullptr);
    EXPECT_EQ(Codes(cash).front(), 0);
}

TEST_F(TCashFixture, FaceChangeRenewsTheSlots) {
    Use(0x41);
    TTextMetric big = glyphs.Metrics;
    big.tmHeight = 40;
    big.tmMaxCharWidth = 36;
    glyphs.MetricsByFace["Other"] = big;
    TFont other = font;
    other.Name = "Other";
    glyphs.SelectFont(&other);
    cash.Clear();
    glyphs.AddBlock(0x8345, 34, 38, 64);
    TGlyphMetrics m;
    cash.GetGlyph(0x8345, &glyphs, &m);
    EXPECT_EQ(cash.Font.Name, "Other");
    EXPECT_EQ(cash.SlotSize, 42u * 40u);
    EXPECT_EQ(m.gmBlackBoxX, 36u);
    EXPECT_EQ(m.gmBlackBoxY, 40u);
}

TEST_F(TCashFixture, RenderGlyphLeavesEverythingOnFailure) {
    uint8_t slot[64];
    std::fill(std::begin(slot), std::end(slot), 0xAA);
    TGlyphMetrics m;
    m.gmBlackBoxX = 5;
    cash.RenderGlyph(0x8541, &glyphs, &m, slot, sizeof slot);
    EXPECT_EQ(m.gmBlackBoxX, 5u);
    EXPECT_EQ(slot[0], 0xAA);
}
