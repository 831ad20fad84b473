// The MZS track table: damaged entries are left out, the rest still play.
#include "OfflineSound.h"

#include "platform/Log.h"
#include "sound/MzsFile.h"
#include "tools/writers/MzsWriter.h"

namespace {

TEST(MzsTable, KeepsOnlyEntriesThatLieInsideTheFile) {
    TMzsWriter w;
    // Entries are written in call order. Entry 0 is track 1 with loop start 5, and entries 3 to 7
    // are tracks 0, -7, 1, 8 and 9. OverrideRange and the log both count entries from 0.
    w.AddTrack(1, std::vector<uint8_t>(100, 1), 5);
    w.AddTrack(2, std::vector<uint8_t>(100, 2));
    w.AddTrack(3, std::vector<uint8_t>(100, 3));
    w.AddTrack(0, std::vector<uint8_t>(10, 4));  // no track 0
    w.AddTrack(-7, std::vector<uint8_t>(10, 5)); // nor below
    // The earlier entry 0 keeps number 1, so this later entry is dropped.
    w.AddTrack(1, std::vector<uint8_t>(10, 6));  // number taken
    w.AddTrack(8, std::vector<uint8_t>(10, 7));
    w.AddTrack(9, std::vector<uint8_t>(10, 8));
    w.OverrideRange(1, 0xFFFFFFF0, 100); // starts past the end
    w.OverrideRange(2, 120, 0xFFFFFFFF); // runs past the end
    w.OverrideRange(7, 130, 0);          // empty
    std::vector<uint8_t> bytes = w.Build();

    TLogCapture log("sound");
    // Each rejected entry gives one log line naming the file and the entry's index. Only entries 0
    // and 6 survive, and they stay in table order.
    auto tracks = TMzsFile::ParseTable(TByteView(bytes), bytes.size(), "Pomu.mzs");
    const std::string outside = "the track's stream is empty or lies outside the file";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "pomu[sound] Pomu.mzs: table entry 1: " + outside,
                               "pomu[sound] Pomu.mzs: table entry 2: " + outside,
                               "pomu[sound] Pomu.mzs: table entry 3: a track number below 1",
                               "pomu[sound] Pomu.mzs: table entry 4: a track number below 1",
                               "pomu[sound] Pomu.mzs: table entry 5: the track number was "
                               "taken by an earlier entry",
                               "pomu[sound] Pomu.mzs: table entry 7: " + outside,
                           }));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].number, 1);
    // The first stream starts after the 8-byte header and eight 16-byte entries, because the
    // written table keeps every entry, the rejected ones too.
    EXPECT_EQ(tracks[0].offset, 8u + 16 * 8);
    EXPECT_EQ(tracks[0].size, 100u);
    EXPECT_EQ(tracks[0].loopStart, 5u);
    EXPECT_EQ(tracks[1].number, 8);
}

TEST(MzsTable, ACountLargerThanTheTableReadsWhatIsThere) {
    TMzsWriter w;
    w.AddTrack(4, std::vector<uint8_t>(10, 1));
    std::vector<uint8_t> bytes = w.Build();
    // Byte 4 holds the entry count. Claiming 0xFFFFFFFF entries still yields only the one entry
    // the bytes really hold.
    StoreLE32(bytes.data() + 4, 0xFFFFFFFF);
    auto tracks = TMzsFile::ParseTable(TByteView(bytes), bytes.size());
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].number, 4);

    // Changing the first byte makes the bytes unreadable as a table. So does a view cut to 6
    // bytes, even though the full file size is passed.
    bytes[0] = 'X';
    EXPECT_TRUE(TMzsFile::ParseTable(TByteView(bytes), bytes.size()).empty());
    EXPECT_TRUE(TMzsFile::ParseTable(TByteView(bytes.data(), 6), bytes.size()).empty());
}

using MzsPlayTest = OfflineSound;

TEST_F(MzsPlayTest, ATableCutShortStillPlaysItsWholeEntries) {
    TMzsWriter w;
    w.AddTrack(1, ToneWav(440, 100));
    w.AddTrack(2, ToneWav(1000, 100));
    std::vector<uint8_t> bytes = w.Build();
    StoreLE32(bytes.data() + 4, 1000); // claims more entries than the file holds
    MR_LoadMZS(Put("Pomu.mzs", bytes).c_str());
    MR_PlayMZS(2);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 1000));
    // Track 3 was never written, so playing it gives silence.
    MR_PlayMZS(3);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
}

TEST_F(MzsPlayTest, LoadingAnotherFileReplacesTheTable) {
    TMzsWriter a, b;
    a.AddTrack(1, ToneWav(440, 100));
    b.AddTrack(2, ToneWav(1000, 100));
    MR_LoadMZS(Put("a.mzs", a.Build()).c_str());
    // The second load drops track 1, which came from the first file.
    MR_LoadMZS(Put("b.mzs", b.Build()).c_str());
    MR_PlayMZS(1);
    EXPECT_EQ(Rms(Listen(100), 0, Frames(100)), 0.0);
    MR_PlayMZS(2);
    EXPECT_TRUE(Hears(Listen(100), 0, Frames(100), 1000));
}

} // namespace
