/*
 * Pins down the byte layout of the saved play state. WritePlayState must give exactly kSize
 * little-endian bytes with each field at the offset checked here. ReadPlayState must read such
 * bytes back unchanged and clamp counts and write positions. TFixedText must cut only between
 * characters and always keep room for a terminator.
 */
#include "scenario/Playstate.h"
#include "scenario/Scnplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Reads a little-endian 16-bit value; At32 joins two of these, low half first.
uint16_t At16(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint16_t>(b[off] | b[off + 1] << 8);
}

uint32_t At32(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint32_t>(At16(b, off)) | static_cast<uint32_t>(At16(b, off + 2)) << 16;
}

// Clear zeroes every field, including window counts and line stores, so the written record is all
// zero bytes.
TEST(PlaystateTest, AClearRecordIsAllZero) {
    tagPLAYSTATE ps;
    ps.WindowCount = 3;
    ps.Windows[2].LineStore[7] = 9;
    ps.Clear();
    std::vector<uint8_t> bytes = WritePlayState(ps);
    ASSERT_EQ(bytes.size(), tagPLAYSTATE::kSize);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
}

// Nine 32-bit counts fill offsets 0..35. Nine 36-byte layers follow, then windows from 360, each
// 2160 bytes. Parts start at 17640 = 360 + 8 * 2160, 70 bytes each. 42 reserved bytes sit at
// 19390, after 25 parts. Buttons run from 19432, 254 bytes each, so the 64th button's Kind ends
// the record at 35688.
TEST(PlaystateTest, FieldsLieAtTheirOffsets) {
    tagPLAYSTATE ps;
    int32_t v = 0x01020300;
    for (int32_t* f :
         {&ps.WindowIndex, &ps.SavedState, &ps.LayerSwapCount, &ps.WindowCount, &ps.PartCount,
          &ps.AnimationCount, &ps.ButtonCount, &ps.CallDepth, &ps.SystemValue})
        *f = ++v;
    ps.Layers[0].Name.Set("BG\\room");
    ps.Layers[0].State = 1;
    ps.Layers[0].X = -2;
    ps.Layers[0].Y = 0x1234;
    ps.Layers[8].X = 0x5678;
    tagMSGWINDOW& w = ps.Windows[0];
    w.LayoutNumber = -1;
    w.Index = 0x0102;
    w.FaceName.Set("face");
    w.Flags = 3;
    w.LineCount = 0x0A0B;
    w.NoWait = 0xEE;
    w.SpeakerName.Set("who");
    w.LineStore[0] = 0x11;
    w.LineStore[2050] = 0x22;
    w.WritePos = 0x0733;
    ps.Windows[7].WritePos = 0x0801;
    ps.Parts[0].BankName.Set("bank");
    ps.Parts[0].PartName.Set("part");
    ps.Parts[0].Reserved1 = 0x0304;
    ps.Parts[0].Kind = 2;
    ps.Parts[24].Kind = 0x0506;
    ps.Reserved[0] = 0x77;
    ps.Reserved[41] = 0x78;
    tagSBUTTONREC& b = ps.Buttons[0];
    b.ImageName.Set("img");
    b.Name.Set("name");
    b.Target.Set("@target");
    b.X = 1;
    b.Y = 2;
    b.Left = 3;
    b.Top = 4;
    b.Right = 5;
    b.Bottom = 6;
    b.Kind = 4;
    ps.Buttons[63].Kind = 0x0708;

    std::vector<uint8_t> bytes = WritePlayState(ps);
    ASSERT_EQ(bytes.size(), 35688u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(At32(bytes, 4 * i), 0x01020301u + i) << i;
    EXPECT_EQ(std::memcmp(&bytes[36], "BG\\room", 8), 0);
    EXPECT_EQ(At16(bytes, 66), 1);
    EXPECT_EQ(At16(bytes, 68), 0xFFFE);
    EXPECT_EQ(At16(bytes, 70), 0x1234);
    EXPECT_EQ(At16(bytes, 36 + 8 * 36 + 32), 0x5678);
    EXPECT_EQ(At16(bytes, 360), 0xFFFF);
    EXPECT_EQ(At16(bytes, 362), 0x0102);
    EXPECT_EQ(std::memcmp(&bytes[364], "face", 5), 0);
    EXPECT_EQ(At32(bytes, 392), 3u);
    EXPECT_EQ(At32(bytes, 396), 0x0A0Bu);
    EXPECT_EQ(bytes[400], 0xEE);
    EXPECT_EQ(std::memcmp(&bytes[401], "who", 4), 0);
    EXPECT_EQ(bytes[465], 0x11);
    EXPECT_EQ(bytes[465 + 2050], 0x22);
    EXPECT_EQ(At32(bytes, 2516), 0x0733u);
    EXPECT_EQ(At32(bytes, 360 + 7 * 2160 + 2156), 0x0801u);
    EXPECT_EQ(std::memcmp(&bytes[17640], "bank", 5), 0);
    EXPECT_EQ(std::memcmp(&bytes[17672], "part", 5), 0);
    EXPECT_EQ(At16(bytes, 17704), 0x0304);
    EXPECT_EQ(At16(bytes, 17708), 2);
    EXPECT_EQ(At16(bytes, 17640 + 24 * 70 + 68), 0x0506);
    EXPECT_EQ(bytes[19390], 0x77);
    EXPECT_EQ(bytes[19431], 0x78);
    EXPECT_EQ(std::memcmp(&bytes[19432], "img", 4), 0);
    EXPECT_EQ(std::memcmp(&bytes[19480], "name", 5), 0);
    EXPECT_EQ(std::memcmp(&bytes[19544], "@target", 8), 0);
    for (uint16_t i = 0; i < 7; ++i)
        EXPECT_EQ(At16(bytes, 19672 + 2 * i), i == 6 ? 4 : i + 1) << i;
    EXPECT_EQ(At16(bytes, 35686), 0x0708);
}

// A record of arbitrary bytes whose counts and positions are in range.
std::vector<uint8_t> ValidRandomRecord(uint32_t seed) {
    // Random bytes make a record that must read back unclamped. The window index becomes 5 and the
    // window, part and button counts take their maxima 8, 25 and 64. Each window gets a line count
    // below 1026 and a write position below 2052.
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(tagPLAYSTATE::kSize);
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(rng());
    auto put32 = [&](size_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[off + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 5);
    put32(12, 8);
    put32(16, 25);
    put32(24, 64);
    for (size_t i = 0; i < 8; ++i) {
        size_t w = 360 + i * 2160;
        put32(w + 36, static_cast<uint32_t>(rng() % 1026));
        put32(w + 2156, static_cast<uint32_t>(rng() % 2052));
    }
    return b;
}

// A record within every bound is written back identically, so no byte is dropped or reinterpreted
// on the way through.
TEST(PlaystateTest, RoundTripsByteForByte) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<uint8_t> bytes = ValidRandomRecord(seed);
        tagPLAYSTATE ps;
        ASSERT_TRUE(ReadPlayState(bytes.data(), bytes.size(), ps));
        EXPECT_EQ(WritePlayState(ps), bytes) << seed;
    }
}

// Out-of-range values are clamped as they are read. Index 8 resets to 0, window count 9 gives 8,
// part count -4 gives 0 and button count 65 gives 64. Line count 5000 gives 1025, write position
// -1 gives 0 and 3000 gives 2051.
TEST(PlaystateTest, ReadingBoundsCountsAndPositions) {
    std::vector<uint8_t> bytes(tagPLAYSTATE::kSize);
    auto put32 = [&](size_t off, int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put32(0, 8);
    put32(12, 9);
    put32(16, -4);
    put32(24, 65);
    put32(360 + 36, 5000);
    put32(360 + 2156, -1);
    put32(360 + 2160 + 2156, 3000);
    tagPLAYSTATE ps;
    ASSERT_TRUE(ReadPlayState(bytes.data(), bytes.size(), ps));
    EXPECT_EQ(ps.WindowIndex, 0);
    EXPECT_EQ(ps.WindowCount, 8);
    EXPECT_EQ(ps.PartCount, 0);
    EXPECT_EQ(ps.ButtonCount, 64);
    EXPECT_EQ(ps.Windows[0].LineCount, 1025);
    EXPECT_EQ(ps.Windows[0].WritePos, 0);
    EXPECT_EQ(ps.Windows[1].WritePos, 2051);

    ps.SystemValue = 42;
    EXPECT_FALSE(ReadPlayState(bytes.data(), bytes.size() - 1, ps));
    EXPECT_EQ(ps.SystemValue, 42) << "a short record changes nothing";
}

// A Reset wipes a fully populated play state down to zero bytes.
TEST(PlaystateTest, AResetLeavesTheRecordZero) {
    TFakeClock clock;
    TFakeMessages messages;
    TScnPlay player({clock, messages});
    std::vector<uint8_t> bytes = ValidRandomRecord(7);
    ASSERT_TRUE(ReadPlayState(bytes.data(), bytes.size(), player.PlayState));
    player.Reset();
    std::vector<uint8_t> after = WritePlayState(player.PlayState);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), static_cast<long>(after.size()));
}

// With room 8, at most 7 bytes are kept and a two-byte character is never split. "ab" plus three
// pairs is 8 bytes, so the last pair goes. A trailing lone lead byte counts as one byte, and
// half-width kana are single bytes.
TEST(PlaystateTest, FixedTextsAreCutBetweenCharacters) {
    struct Case {
        std::string in, kept;
    } cases[] = {
        {"abcdefg", "abcdefg"},
        {"a\x82\xa0\x82\xa2\x82\xa4", "a\x82\xa0\x82\xa2\x82\xa4"}, // fills the room
        {"ab\x82\xa0\x82\xa2\x82\xa4", "ab\x82\xa0\x82\xa2"},       // never half a character
        {"abcdef\x82", "abcdef\x82"}, // a lead byte that ends the text stands alone
        {"abcdefg\x82\xa0", "abcdefg"},
        {"\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8", "\xb1\xb2\xb3\xb4\xb5\xb6\xb7"}, // half-width kana
    };
    for (const Case& c : cases) {
        TFixedText<8> t;
        t.Set(c.in);
        EXPECT_EQ(t.Get(), c.kept) << c.in;
        EXPECT_EQ(t.Bytes[7], 0) << c.in;
    }
}

// Get stops at the first zero byte, or at the room's end when none is present.
TEST(PlaystateTest, FixedTextsKeepTheirRooms) {
    TFixedText<8> t;
    t.Set("abcdefghijk");
    EXPECT_EQ(t.Get(), "abcdefg") << "cut to leave room for the terminator";
    t.Bytes.fill('x');
    EXPECT_EQ(t.Get(), "xxxxxxxx") << "a room without a terminator is read whole";
    t.Set("");
    EXPECT_TRUE(t.Empty());
}

} // namespace
