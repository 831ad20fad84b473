// The demo data the build made, opened with the game's own readers: the
// data-file check, the archives, pictures, name tables, the music file and
// the voices that the scripts' voice records point at.
#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "resource/Dibunit.h"
#include "scenario/Scnplay.h"
#include "shell/DataFiles.h"
#include "sound/FileRange.h"
#include "sound/MzsFile.h"
#include "support/TestSupport.h"
#include "tools/fakes/FakeDrives.h"

#include <gtest/gtest.h>

namespace {

const std::string kDemo = POMU_DEMO_DIR;

std::string Demo(std::string_view name) {
    return kDemo + "/" + std::string(name);
}

std::string Sjis(const char* utf8) {
    return Utf8ToSjis(utf8);
}

TEST(DemoData, PassesTheDataFileCheckWithoutADisc) {
    TFakeMessages messages;
    TFakeClock clock;
    TFixedOpticalDrives drives;
    TDataFiles files(messages, clock, drives, TNativePath(kDemo), TNativePath(kDemo));
    std::optional<TDataFilePaths> paths = files.CheckDataFiles();
    ASSERT_TRUE(paths);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(drives.calls, 0);
    EXPECT_EQ(paths->PictureArchive.str(), Demo("Pomu.BMX"));
    EXPECT_EQ(paths->VoicePack.str(), Demo("Pomu.VPK"));
    EXPECT_EQ(paths->MusicFile.str(), Demo("Pomu.MZS"));
}

struct TPictureEntry {
    const char* archive;
    const char* entry; // UTF-8
    int32_t width, height;
};

TEST(DemoData, PicturesDecode) {
    const TPictureEntry pictures[] = {
        {"Pomu.BMX", "SYS\\タイトル", 800, 600},
        {"Pomu.BMX", "BG\\空", 800, 600},
        {"Pomu.ARC", "DATA\\MainWin.bmp", 798, 138},
    };
    TFakeMessages messages;
    for (const TPictureEntry& p : pictures) {
        SCOPED_TRACE(p.entry);
        TArcLoad arc(messages);
        ASSERT_TRUE(arc.OpenArchive(Demo(p.archive)));
        std::optional<TReadStream> entry = arc.OpenStream(Sjis(p.entry));
        ASSERT_TRUE(entry);
        TDIBUnit unit;
        ASSERT_TRUE(unit.LoadFromStream(*entry));
        EXPECT_EQ(unit.Width, p.width);
        EXPECT_EQ(unit.Height, p.height);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// The records of a scenario: a length byte counting the whole record, then
// the opcode; a zero length byte ends the scenario.
std::vector<std::vector<uint8_t>> Records(const std::vector<uint8_t>& script) {
    std::vector<std::vector<uint8_t>> records;
    size_t pos = 0;
    while (pos < script.size() && script[pos] != 0) {
        size_t length = script[pos];
        if (length < 2 || pos + length > script.size())
            break;
        records.emplace_back(script.begin() + pos, script.begin() + pos + length);
        pos += length;
    }
    return records;
}

TEST(DemoData, TheTitleScenarioAndTheNameTablesLoad) {
    TFakeMessages messages;
    TFakeClock clock;
    TScnPlay player({clock, messages});
    player.ScenarioArchive = std::make_unique<TArcLoad>(messages);
    ASSERT_TRUE(player.ScenarioArchive->OpenArchive(Demo("Pomu.SCB")));
    EXPECT_GE(player.FindScenario(Sjis("タイトル")), 0);
    player.LoadVariableNames();
    EXPECT_NE(player.FindRegister(Sjis("SYS.日付")), nullptr);
    EXPECT_NE(player.FindRegister(Sjis("SYS.曜日")), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(DemoData, EveryVoiceRecordPointsAtAVoiceOfThePack) {
    TFakeMessages messages;
    TArcLoad arc(messages);
    ASSERT_TRUE(arc.OpenArchive(Demo("Pomu.SCB")));
    std::optional<TReadStream> entry = arc.OpenStream(Sjis("タイトル"));
    ASSERT_TRUE(entry);
    std::vector<uint8_t> script(static_cast<size_t>(entry->Size()));
    ASSERT_EQ(entry->Read(script.data(), script.size()), script.size());

    int voices = 0;
    for (const std::vector<uint8_t>& r : Records(script)) {
        if (r[1] != '#')
            continue;
        ++voices;
        ASSERT_GE(r.size(), 2u + 20u);
        const uint8_t* operands = r.data() + 2;
        EXPECT_NE(operands[10], 0xFF) << "a voice of the pack, not a loose file";
        const uint32_t size = LoadLE32(operands + 12);
        const uint32_t offset = LoadLE32(operands + 16);
        EXPECT_NE(offset, 0u) << "an offset of 0 reads as no voice";
        TBlob blob = ReadFileRange(Demo("Pomu.VPK"), "voice", offset, size);
        ASSERT_TRUE(blob);
        EXPECT_TRUE(OpenSoundDecoder(blob, Demo("Pomu.VPK"), "voice"));
    }
    EXPECT_GT(voices, 0);
}

TEST(DemoData, TheTitleMusicDecodes) {
    TMzsFile music;
    ASSERT_TRUE(music.Load(Demo("Pomu.MZS")));
    const TMzsTrack* track = music.Find(1);
    ASSERT_NE(track, nullptr);
    TBlob blob = ReadFileRange(Demo("Pomu.MZS"), "track 1", track->offset, track->size);
    ASSERT_TRUE(blob);
    EXPECT_TRUE(OpenSoundDecoder(blob, Demo("Pomu.MZS"), "track 1"));
}

} // namespace
