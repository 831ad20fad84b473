// Music, sound effects and voices as the scripts ask for them, seen as the
// calls the player makes on the sound table.
#include "PlayerFixture.h"

#include "platform/Log.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Pcm.h"
#include "tools/writers/WavWriter.h"

#include <algorithm>

namespace {

// The WAV bytes of a sine tone of `freq` hertz lasting `ms` milliseconds.
std::vector<uint8_t> Tone(double freq, int ms) {
    return BuildWav(MakeTone(freq, ms));
}

// Where the part's bytes lie in the file, found by their contents.
int32_t OffsetOf(const std::vector<uint8_t>& file, const std::vector<uint8_t>& part) {
    // std::search returns the first place where the part's bytes occur. If the part is absent, the
    // expectation fails and the result is the file's size.
    auto at = std::search(file.begin(), file.end(), part.begin(), part.end());
    EXPECT_NE(at, file.end());
    return static_cast<int32_t>(at - file.begin());
}

std::string N(int64_t v) {
    return std::to_string(v);
}

// A "#" record for a voice of the voice pack.
std::string PackVoice(int character, int64_t size, int64_t offset) {
    // In a pack voice record, the character number comes first. The two d: operands then give the
    // voice's size and its offset in the pack.
    return "# z:8 b:" + N(character) + " b:0 b:0 b:0 d:" + N(size) + " d:" + N(offset);
}

// A "#" record for a loose voice file.
std::string LooseVoice(int character, const std::string& path, const std::string& tail = {}) {
    // A loose voice record differs from a pack one in its third byte (0xFF instead of 0). It also
    // carries a size of 0 and a quoted path, and `tail` adds extra text after the path.
    return "# z:8 b:" + N(character) + " b:0 b:0xFF b:0 d:0 \"" + path + "\"" + tail;
}

// Each test gets a system archive holding "SE\beep" and "SE\click.wav", a voice pack with one
// voice, and a loose WAV file. These are the sources every expected call string points into.
class SoundTest : public PlayerFixture {
protected:
    SoundTest() {
        TArcWriter arc;
        arc.Add("SE\\beep", beep);
        arc.Add("SE\\click.wav", click);
        arcPath = dir.file("Pomu.arc");
        std::vector<uint8_t> arcBytes = arc.Build();
        WriteBytesFile(arcPath, arcBytes);
        // Both offsets are found from the built bytes, so the expected PlayWav strings follow the
        // archive's layout whatever it is.
        beepAt = OffsetOf(arcBytes, beep);
        clickAt = OffsetOf(arcBytes, click);
        auto system = std::make_unique<TArcLoad>(messages);
        EXPECT_TRUE(system->OpenArchive(arcPath));
        // The player takes ownership of the opened archive.
        player.SystemArchive = std::move(system);

        // The voice pack: voices one after another, addressed by offset and
        // size.
        voiceAt = 64;
        // The pack is 64 zero bytes followed by the voice, so the voice sits at offset 64 and a
        // record offset of 0 addresses only zeros.
        std::vector<uint8_t> pack(static_cast<size_t>(voiceAt) + voice.size(), 0);
        std::copy(voice.begin(), voice.end(), pack.begin() + voiceAt);
        packPath = dir.file("Pomu.VPK");
        WriteBytesFile(packPath, pack);
        // SetVoicePack keeps the path only when it names an existing file, as
        // TheVoicePackIsKeptOnlyWhenItExists shows.
        player.SetVoicePack(packPath);

        loosePath = dir.file("loose.wav");
        WriteBytesFile(loosePath, loose);
    }

    // Starts a scenario of the one record; `before` sets the player up for
    // it. The sound calls the record made.
    std::vector<std::string> Run(const std::string& record,
                                 const std::function<void()>& before = {}) {
        // Run returns only the sound calls made while the frames run. Because calls are cleared
        // after `before`, anything `before` triggers is not counted. The Running check requires
        // the one-record scenario to have finished within RunFrames.
        Scenarios("scenario start\n" + record + "\n");
        player.StartScenario("start");
        if (before)
            before();
        sound.calls.clear();
        RunFrames();
        EXPECT_FALSE(player.Running) << record;
        return sound.calls;
    }

    // This is the string the fake sound table records for a wave play. `at` and `size` locate the
    // wave inside arcPath, and `loop` is the count the record asked for.
    std::string PlayWav(const char* name, int32_t at, size_t size, int volume, int loop) const {
        return "PlayWav(" + arcPath + "," + name + "," + N(at) + "," + N(int64_t(size)) + "," +
               N(volume) + "," + N(loop) + ")";
    }
    // A pack voice always plays at volume 100 from voiceAt, with the voice's full size.
    std::string PlayPackVoice() const {
        return "PlayVoice(" + packPath + "," + N(voiceAt) + "," + N(int64_t(voice.size())) +
               ",100)";
    }
    // A loose voice plays from offset 0 of its own file, with that file's size.
    std::string PlayLoose(const std::string& path, size_t size) const {
        return "PlayVoice(" + path + ",0," + N(int64_t(size)) + ",100)";
    }

    // The four tones differ in pitch and length, so their byte strings differ in size. When a call
    // carries a size, that size shows which wave it was.
    const std::vector<uint8_t> beep = Tone(1000, 20);
    const std::vector<uint8_t> click = Tone(2000, 10);
    const std::vector<uint8_t> voice = Tone(440, 30);
    const std::vector<uint8_t> loose = Tone(660, 40);
    std::string arcPath, packPath, loosePath;
    int32_t beepAt = 0, clickAt = 0, voiceAt = 0;
};

// In every case, `before` sets the track to 9 first. The track left afterwards therefore shows
// what each record wrote: 'x' and '<' keep their number, while a '>' fade leaves 0.
TEST_F(SoundTest, MusicRecordsByModeAndTheTrackTheyLeave) {
    struct Case {
        const char* record;
        std::vector<std::string> calls;
        int32_t track;
    } cases[] = {
        {"M 'x' 7", {"PlayMZS(7)"}, 7},
        {"M '<' 5", {"FadeInMZS(5,2)"}, 5},
        {"M '>' 5", {"FadeMZS(100,0,-5)"}, 0},
        {"M '>' 0", {"StopMZS()"}, 0}, // track 0 stops, whatever the mode
        {"M '<' 0", {"StopMZS()"}, 0},
        {"M 'x' 0", {"StopMZS()"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.record, [&] { player.Sound.MusicTrack = 9; }), c.calls) << c.record;
        EXPECT_EQ(player.Sound.MusicTrack, c.track) << c.record;
    }
}

// StoreMusicTrack copies the current track into register 1023, and RestartStoredMusic reads it
// back. A stored 0 starts nothing and leaves the track that was already set (7). A stored 5 plays
// track 5 and makes it current.
TEST_F(SoundTest, Register1023CarriesTheTrackOfASaveImage) {
    Run("M 'x' 7");
    player.StoreMusicTrack();
    EXPECT_EQ(player.Registers[1023], 7);

    sound.calls.clear();
    player.Registers[1023] = 0;
    player.RestartStoredMusic();
    EXPECT_TRUE(sound.calls.empty()) << "no music saved: none starts";
    EXPECT_EQ(player.Sound.MusicTrack, 7);

    player.Registers[1023] = 5;
    player.RestartStoredMusic();
    EXPECT_EQ(sound.calls, std::vector<std::string>{"PlayMZS(5)"});
    EXPECT_EQ(player.Sound.MusicTrack, 5);
}

// The cases cover volume, skip and the effects switch. A volume of 250 plays at 100. A loop byte
// of 200 reads as a signed byte, giving 200 - 256 = -56. A volume of 0 stops all waves without
// asking the switch. A negative volume fades the named wave out by that amount.
TEST_F(SoundTest, SoundEffectRecordsByVolumeSkipAndSwitch) {
    struct Case {
        std::string record;
        uint8_t skip;
        int32_t enabled;
        std::vector<std::string> calls;
    } cases[] = {
        {"W 250 b:1 b:0 \"beep\"",
         0,
         1,
         {"GetWavEnabled()", PlayWav("beep", beepAt, beep.size(), 100, 1)}},
        {"W 50 b:3 b:0 \"beep\"",
         0,
         1,
         {"GetWavEnabled()", PlayWav("beep", beepAt, beep.size(), 50, 3)}},
        {"W 50 b:-1 b:0 \"beep\"",
         0,
         1,
         {"GetWavEnabled()", PlayWav("beep", beepAt, beep.size(), 50, -1)}},
        {"W 50 b:200 b:0 \"beep\"",
         0,
         1,
         {"GetWavEnabled()", PlayWav("beep", beepAt, beep.size(), 50, -56)}},
        {"W 0 b:1 b:0 \"beep\"", 0, 1, {"StopWavAll()"}},
        {"W -30 b:1 b:0 \"beep\"", 0, 1, {"GetWavEnabled()", "FadeOutWav(beep,100,0,-30)"}},
        // Skipping starts no wave, but fades and stops still happen.
        {"W 250 b:1 b:0 \"beep\"", 1, 1, {"GetWavEnabled()"}},
        {"W 50 b:1 b:0 \"beep\"", 1, 1, {"GetWavEnabled()"}},
        {"W 0 b:1 b:0 \"beep\"", 1, 1, {"StopWavAll()"}},
        {"W -30 b:1 b:0 \"beep\"", 1, 1, {"GetWavEnabled()", "FadeOutWav(beep,100,0,-30)"}},
        // With effects off nothing starts or fades; stopping needs no switch.
        {"W 50 b:1 b:0 \"beep\"", 0, 0, {"GetWavEnabled()"}},
        {"W -30 b:1 b:0 \"beep\"", 0, 0, {"GetWavEnabled()"}},
        {"W 0 b:1 b:0 \"beep\"", 0, 0, {"StopWavAll()"}},
    };
    for (const Case& c : cases) {
        // The switch is set before Run, so the GetWavEnabled answer for each case comes from
        // `enabled`.
        sound.wavEnabled = c.enabled;
        EXPECT_EQ(Run(c.record, [&] { player.SkipOn = c.skip; }), c.calls)
            << c.record << " skip " << int(c.skip) << " enabled " << c.enabled;
    }
    // None of these records names a missing wave, so no message appears.
    EXPECT_TRUE(messages.shown.empty());
}

// A name not in the archive shows exactly one message and plays nothing. With no system archive at
// all, "beep" plays nothing either.
TEST_F(SoundTest, AWaveMissingFromTheArchiveShowsItsMessageAndPlaysNothing) {
    EXPECT_EQ(Run("W 50 b:1 b:0 \"nosuch\""), std::vector<std::string>{"GetWavEnabled()"});
    EXPECT_EQ(messages.shown.size(), 1u);

    player.SystemArchive.reset();
    EXPECT_EQ(Run("W 50 b:1 b:0 \"beep\""), std::vector<std::string>{"GetWavEnabled()"});
}

// With RunToEnd set, none of the four sound records makes a call, and the voice record leaves no
// voice reference behind.
TEST_F(SoundTest, SoundRecordsArePassedOverWhileRunningToTheEnd) {
    for (const std::string& record :
         {std::string("M 'x' 7"), std::string("W 50 b:1 b:0 \"beep\""), std::string("W 0 b:0"),
          PackVoice(1, int64_t(voice.size()), voiceAt)}) {
        EXPECT_TRUE(Run(record, [&] { player.RunToEnd = 1; }).empty()) << record;
        EXPECT_FALSE(player.Sound.HasVoiceRef()) << record;
    }
}

// System sounds look up "SE\<name>.wav". A volume of 250 plays at 100, and the recorded name is
// "(null)". "beep" is stored without ".wav", so it is not found and shows one message.
TEST_F(SoundTest, SystemSoundsPlayOnceFromTheSeFolder) {
    struct Case {
        const char* name;
        int volume;
        int32_t enabled;
        std::vector<std::string> calls;
        size_t messages;
    } cases[] = {
        {"click", 60, 1, {"GetWavEnabled()", PlayWav("(null)", clickAt, click.size(), 60, 1)}, 0},
        {"click", 250, 1, {"GetWavEnabled()", PlayWav("(null)", clickAt, click.size(), 100, 1)}, 0},
        {"click", 60, 0, {"GetWavEnabled()"}, 0},
        {"beep", 60, 1, {"GetWavEnabled()"}, 1}, // looked for as "SE\beep.wav"
    };
    for (const Case& c : cases) {
        sound.calls.clear();
        messages.shown.clear();
        sound.wavEnabled = c.enabled;
        player.PlaySystemSound(c.name, c.volume);
        EXPECT_EQ(sound.calls, c.calls) << c.name << " " << c.volume;
        EXPECT_EQ(messages.shown.size(), c.messages) << c.name;
    }
}

// The fixture's pack exists and is kept. A missing file, a folder and an empty path each leave the
// pack path empty.
TEST_F(SoundTest, TheVoicePackIsKeptOnlyWhenItExists) {
    EXPECT_EQ(player.Sound.VoicePack, packPath);
    player.SetVoicePack(dir.file("none.VPK"));
    EXPECT_EQ(player.Sound.VoicePack, "");
    player.SetVoicePack(dir.path());
    EXPECT_EQ(player.Sound.VoicePack, "") << "a folder is no voice pack";
    player.SetVoicePack("");
    EXPECT_EQ(player.Sound.VoicePack, "");
}

// kUnchanged (7) is planted in VoicePlaying before each run. A case that leaves `playing` at 7
// therefore expects the flag untouched, while 1 or 0 shows the record set it. A refusal from the
// library (refused 1) still makes the call, but it leaves the flag at 0.
TEST_F(SoundTest, VoiceRecordsFromThePackAndFromLooseFiles) {
    const auto voiceSize = static_cast<int64_t>(voice.size());
    constexpr uint8_t kUnchanged = 7;
    struct Case {
        const char* what;
        std::string record;
        uint8_t skip = 0;
        int32_t enabled = 1;
        int32_t refused = 0; // what the library answers
        uint8_t muteByte1 = 0;
        bool pack = true;
        std::vector<std::string> calls;
        uint8_t playing = kUnchanged;
    } cases[] = {
        {"pack voice",
         PackVoice(3, voiceSize, voiceAt),
         0,
         1,
         0,
         0,
         true,
         {"GetVoiceEnabled()", PlayPackVoice()},
         1},
        {"the library refuses it",
         PackVoice(3, voiceSize, voiceAt),
         0,
         1,
         1,
         0,
         true,
         {"GetVoiceEnabled()", PlayPackVoice()},
         0},
        {"voices off", PackVoice(3, voiceSize, voiceAt), 0, 0, 0, 0, true, {"GetVoiceEnabled()"}},
        {"skipping", PackVoice(3, voiceSize, voiceAt), 1, 1, 0, 0, true, {}},
        {"character 9 muted by bit 1 of byte 1",
         PackVoice(9, voiceSize, voiceAt),
         0,
         1,
         0,
         2,
         true,
         {"GetVoiceEnabled()"}},
        {"character 8 is bit 0",
         PackVoice(8, voiceSize, voiceAt),
         0,
         1,
         0,
         2,
         true,
         {"GetVoiceEnabled()", PlayPackVoice()},
         1},
        {"size 0", PackVoice(3, 0, voiceAt), 0, 1, 0, 0, true, {"GetVoiceEnabled()"}},
        {"no voice pack",
         PackVoice(3, voiceSize, voiceAt),
         0,
         1,
         0,
         0,
         false,
         {"GetVoiceEnabled()"}},
        {"loose file",
         LooseVoice(3, loosePath),
         0,
         1,
         0,
         0,
         true,
         {"GetVoiceEnabled()", PlayLoose(loosePath, loose.size())},
         1},
        {"loose file: no pack, and mute bits are for the pack",
         LooseVoice(9, loosePath),
         0,
         1,
         0,
         2,
         false,
         {"GetVoiceEnabled()", PlayLoose(loosePath, loose.size())},
         1},
        {"loose file while skipping", LooseVoice(3, loosePath), 1, 1, 0, 0, true, {}},
        {"loose file, voices off",
         LooseVoice(3, loosePath),
         0,
         0,
         0,
         0,
         true,
         {"GetVoiceEnabled()"}},
        {"missing loose file",
         LooseVoice(3, dir.file("none.wav")),
         0,
         1,
         0,
         0,
         true,
         {"GetVoiceEnabled()"},
         0},
        {"a folder as loose file",
         LooseVoice(3, dir.path()),
         0,
         1,
         0,
         0,
         true,
         {"GetVoiceEnabled()"},
         0},
        {"an empty path", LooseVoice(3, ""), 0, 1, 0, 0, true, {"GetVoiceEnabled()"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the voice switch, the library's answer, the mute bits and the pack
        // afresh. This way no case inherits another case's settings.
        sound.voiceEnabled = c.enabled;
        sound.playVoiceResult = c.refused;
        player.VoiceMute.fill(0);
        // A byte-1 mute value of 2 sets bit 1, which mutes character 9 (9 / 8 = byte 1, 9 % 8 =
        // bit 1) but not character 8.
        player.VoiceMute[1] = c.muteByte1;
        player.SetVoicePack(c.pack ? packPath : std::string());
        EXPECT_EQ(Run(c.record,
                      [&] {
                          player.SkipOn = c.skip;
                          player.Sound.VoicePlaying = kUnchanged;
                      }),
                  c.calls);
        EXPECT_EQ(player.Sound.VoicePlaying, c.playing);

        // The operands are kept whether or not the voice played, with
        // zeros after them.
        std::vector<uint8_t> bytes = AssembleScenario(c.record);
        // The assembled record's first byte is its length, and its operands start at byte 2. So n
        // is the number of operand bytes that must appear at the start of VoiceData.
        const size_t n = bytes[0] - 2u;
        EXPECT_TRUE(
            std::equal(bytes.begin() + 2, bytes.begin() + 2 + n, player.Sound.VoiceData.begin()));
        EXPECT_TRUE(std::all_of(player.Sound.VoiceData.begin() + n, player.Sound.VoiceData.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

// The long path is played first so that its bytes fill VoiceData. The shorter path without a
// terminator must then play as exactly its own name.
TEST_F(SoundTest, ALoosePathEndsWithItsRecord) {
    // A longer path first: nothing of it may be left after a shorter one
    // that runs to the end of its record without a terminator.
    const std::string shortPath = dir.file("ab");
    WriteBytesFile(shortPath, loose);
    EXPECT_EQ(Run(LooseVoice(3, loosePath) + "\n" + LooseVoice(3, shortPath, " noterm")),
              (std::vector<std::string>{"GetVoiceEnabled()", PlayLoose(loosePath, loose.size()),
                                        "GetVoiceEnabled()", PlayLoose(shortPath, loose.size())}));
}

// 127 is the longest record length that still reads as positive in a signed byte. The path is
// padded to 109 bytes so that the record reaches exactly that length.
TEST_F(SoundTest, AVoiceRecordLongerThanItsRoomIsRefused) {
    // 127 bytes is the longest: a loose path of 109 bytes to the record's end.
    const std::string folder = dir.path() + "/";
    // The folder must leave room in the 109 bytes for at least some padding.
    ASSERT_LT(folder.size(), 100u);
    const std::string longPath = folder + std::string(109 - folder.size(), 'v');
    WriteBytesFile(longPath, loose);
    ASSERT_EQ(AssembleScenario(LooseVoice(3, longPath, " noterm"))[0], 127);
    EXPECT_EQ(Run(LooseVoice(3, longPath, " noterm")),
              (std::vector<std::string>{"GetVoiceEnabled()", PlayLoose(longPath, loose.size())}));

    // One byte more reads as a negative length.
    TLogCapture log("script");
    // The path gets one more byte, so the length byte becomes 128, which reads as -128.
    const std::string tooLong = LooseVoice(3, longPath + "v", " noterm");
    ASSERT_EQ(AssembleScenario(tooLong)[0], 128);
    // A voice reference is planted before the refused record runs. The refusal makes no sound
    // call, clears that reference, and logs one line.
    EXPECT_TRUE(Run(tooLong, [&] { player.Sound.VoiceData[TVoiceData::kOffset] = 1; }).empty());
    EXPECT_FALSE(player.Sound.HasVoiceRef()) << "the voice before it is no longer set";
    EXPECT_EQ(log.Lines().size(), 1u);
    // A record whose length operand alone exceeds the room is refused in the same way, adding a
    // second log line.
    EXPECT_TRUE(Run("# z:200").empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Character c's bit is bit c % 8 of byte c / 8. Byte 1 = 2 mutes 9 but not 8 or 10. Byte 31 = 0x80
// mutes 255 (bit 7) but not 254 (bit 6).
TEST_F(SoundTest, MuteBitsByCharacterNumber) {
    player.VoiceMute.fill(0);
    player.VoiceMute[1] = 2;
    player.VoiceMute[31] = 0x80;
    struct Case {
        int character;
        bool muted;
    } cases[] = {{9, true}, {8, false}, {10, false}, {1, false}, {255, true}, {254, false}};
    for (const Case& c : cases)
        EXPECT_EQ(player.IsVoiceMuted(c.character), c.muted) << c.character;
    // Even with every bit set, numbers outside 0 to 255 are never muted.
    player.VoiceMute.fill(0xFF);
    for (int outside : {-1, 256, 300})
        EXPECT_FALSE(player.IsVoiceMuted(outside)) << outside;
}

// The first kRefSize operand bytes are copied into VoiceData, just as the text history restores
// them. Replay plays only a pack voice with a nonzero offset and an existing pack. A loose
// record's path bytes count as no offset.
TEST_F(SoundTest, ReplayPlaysThePackVoiceWhateverTheSwitches) {
    const auto voiceSize = static_cast<int64_t>(voice.size());
    struct Case {
        const char* what;
        std::string record;
        bool pack = true;
        std::vector<std::string> calls;
    } cases[] = {
        {"pack voice", PackVoice(9, voiceSize, voiceAt), true, {PlayPackVoice()}},
        {"no voice pack", PackVoice(9, voiceSize, voiceAt), false, {}},
        {"no offset", PackVoice(9, voiceSize, 0), true, {}},
        {"a loose file's path is no offset in the pack", LooseVoice(9, loosePath), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored bytes, as the text history copies them back.
        std::vector<uint8_t> bytes = AssembleScenario(c.record);
        player.Sound.VoiceData.fill(0);
        std::copy_n(bytes.begin() + 2, TVoiceData::kRefSize, player.Sound.VoiceData.begin());
        player.SetVoicePack(c.pack ? packPath : std::string());
        // Neither skip, nor the switch, nor the mute bit holds a replay.
        player.SkipNow = 1;
        sound.voiceEnabled = 0;
        player.VoiceMute[1] = 2;
        player.Sound.VoicePlaying = 0;
        sound.calls.clear();
        player.ReplayVoice();
        EXPECT_EQ(sound.calls, c.calls);
        EXPECT_EQ(player.Sound.VoicePlaying, c.calls.empty() ? 0 : 1);
    }
}

// With voices off, StopVoice only asks the switch and leaves VoicePlaying at 1. IsVoicePlaying
// answers false and clears the speaker, even though the library reports a voice. With voices on,
// polling follows the library and clears VoicePlaying once the library stops. StopVoice then calls
// the library and clears the flag.
TEST_F(SoundTest, StopAndPollFollowTheVoiceSwitch) {
    player.Windows.Speaker = "speaker";
    player.Sound.VoicePlaying = 1;
    sound.voiceEnabled = 0;
    player.StopVoice();
    EXPECT_EQ(sound.calls, std::vector<std::string>{"GetVoiceEnabled()"});
    EXPECT_EQ(player.Sound.VoicePlaying, 1) << "voices off: nothing is stopped";
    sound.voicePlaying = 1;
    EXPECT_FALSE(player.IsVoicePlaying());
    EXPECT_EQ(player.Windows.Speaker, "") << "voices off end lip-sync";

    player.Windows.Speaker = "speaker";
    sound.voiceEnabled = 1;
    sound.calls.clear();
    EXPECT_TRUE(player.IsVoicePlaying());
    EXPECT_EQ(player.Windows.Speaker, "speaker");
    sound.voicePlaying = 0;
    EXPECT_FALSE(player.IsVoicePlaying());
    EXPECT_EQ(player.Sound.VoicePlaying, 0);
    sound.voicePlaying = 1;
    player.StopVoice();
    EXPECT_EQ(player.Sound.VoicePlaying, 0);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"GetVoiceEnabled()", "IsVoicePlaying()",
                                                     "GetVoiceEnabled()", "IsVoicePlaying()",
                                                     "GetVoiceEnabled()", "StopVoice()"}));
}

// With auto mode on, "C 0" stays in the message wait for five frames while the library reports a
// voice. When the voice stops, the next update moves on to the frame wait, with WaitCounter at 4.
TEST_F(SoundTest, TheMessageWaitDoesNotEndWhileAVoicePlays) {
    // "C 0" leaves the player in the message wait, which polls the voice.
    Scenarios("scenario start\n" + PackVoice(3, static_cast<int64_t>(voice.size()), voiceAt) +
              "\nC 0\n> \"after\"\n");
    player.StartScenario("start");
    player.AutoMode = 1;
    sound.voicePlaying = 1;
    for (int frame = 0; frame < 5; ++frame) {
        player.Update(true);
        EXPECT_EQ(player.State, TScnPlay::kStateMessageWait) << frame;
    }
    sound.voicePlaying = 0;
    player.Update(true);
    EXPECT_EQ(player.State, TScnPlay::kStateFrameWait) << "the voice ended, so does the wait";
    EXPECT_EQ(player.WaitCounter, 4);
}

// Stop silences music, waves and voice in that order. The voice stop goes through the voice switch
// as well.
TEST_F(SoundTest, StoppingThePlayerSilencesMusicEffectsAndVoice) {
    Scenarios("scenario start\n> \"probe\"\n");
    player.StartScenario("start");
    sound.calls.clear();
    player.Stop();
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"StopMZS()", "StopWavAll()",
                                                     "GetVoiceEnabled()", "StopVoice()"}));
}

// With no sound table, every sound entry point runs without one. The music track and the voice
// reference are still kept, and FadeOutMusic leaves track 0.
TEST(SilentPlayerTest, KeepsTheTrackAndTheVoiceWithoutASoundTable) {
    TFakeClock clock;
    TFakeMessages messages;
    TPlayServices services{clock, messages, nullptr};
    TScnPlay player(services);
    player.PlayMusic(4);
    EXPECT_EQ(player.Sound.MusicTrack, 4);
    TScriptRecord rec;
    std::vector<uint8_t> bytes = AssembleScenario(PackVoice(3, 100, 64));
    // The record's bytes, except the last, are copied into the script record that CmdVoice reads.
    std::copy(bytes.begin(), bytes.end() - 1, rec.Bytes.begin());
    player.CmdVoice(rec);
    EXPECT_TRUE(player.Sound.HasVoiceRef());
    player.ReplayVoice();
    player.CmdSound("beep", 50, 1);
    player.PlaySystemSound("click", 60);
    player.StopVoice();
    player.StopAllSounds();
    EXPECT_FALSE(player.IsVoicePlaying());
    player.FadeOutMusic();
    EXPECT_EQ(player.Sound.MusicTrack, 0);
}

} // namespace
