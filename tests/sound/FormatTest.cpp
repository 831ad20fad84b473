// The formats a sound may come in, told apart by their magic bytes: RIFF
// WAVE of every common sample kind and Ogg Vorbis, at any rate, mono or
// stereo, each heard at its pitch and for its length.
#include "OfflineSound.h"

#include "sound/Decoder.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

using FormatTest = OfflineSound;

// Every case is written to the same file name and played as a voice, so the decoder can only tell
// the formats apart by their bytes.
TEST_F(FormatTest, EachFormatPlaysAtItsPitchForItsLength) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The floors are lower for 8-bit samples, the 8000 Hz rate and Ogg Vorbis, whose coarser
        // or lossy samples carry less of the pure tone.
        double minLevel;
    };
    const TPcmData mono = MakeTone(440, 200);
    const TPcmData stereo = MakeTone(440, 200, kRate, 2);
    const Case cases[] = {
        {"8-bit", BuildWav(mono, {TWavSample::U8}), 0.3},
        {"16-bit", BuildWav(mono, {TWavSample::S16}), 0.45},
        {"24-bit", BuildWav(mono, {TWavSample::S24}), 0.45},
        {"32-bit", BuildWav(mono, {TWavSample::S32}), 0.45},
        {"float", BuildWav(mono, {TWavSample::F32}), 0.45},
        {"extensible", BuildWav(stereo, {TWavSample::S16, true}), 0.45},
        {"with a LIST chunk", BuildWav(mono, {TWavSample::S16, false, true}), 0.45},
        {"stereo", BuildWav(stereo), 0.45},
        {"22050 Hz", BuildWav(MakeTone(440, 200, 22050)), 0.45},
        {"48000 Hz", BuildWav(MakeTone(440, 200, 48000, 2)), 0.45},
        {"8000 Hz", BuildWav(MakeTone(440, 200, 8000)), 0.4},
        {"Ogg Vorbis mono", BuildOggVorbis(mono), 0.4},
        {"Ogg Vorbis stereo 48000 Hz", BuildOggVorbis(MakeTone(440, 200, 48000, 2)), 0.4},
        {"Ogg Vorbis 22050 Hz", BuildOggVorbis(MakeTone(440, 200, 22050)), 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(PlayVoiceFile(Put("v.snd", c.bytes)), 0);
        auto s = Listen(180);
        EXPECT_GE(ToneLevel(s, Frames(20), Frames(180), 440), c.minLevel);
        // A tone played as if its rate were half the true one would land at 880 Hz, twice the
        // pitch, so almost nothing may sound there.
        EXPECT_LT(ToneLevel(s, Frames(20), Frames(180), 880), 0.02);
        EXPECT_NE(MR_IsVoicePlaying(), 0);
        // Forty more milliseconds take the listening to 220 ms, past the 200 ms tone: the voice
        // must report its end, and 25 to 40 ms here, 205 to 220 ms overall, must be exactly
        // silent.
        s = Listen(40);
        EXPECT_EQ(MR_IsVoicePlaying(), 0);
        EXPECT_EQ(Rms(s, Frames(25), Frames(40)), 0.0);
    }
}

TEST_F(FormatTest, StereoChannelsStaySeparate) {
    TPcmData pcm = MakeTone(440, 100, kRate, 2);
    // Interleaved stereo puts the right channel on every odd sample, so zeroing those leaves the
    // tone on the left only.
    for (size_t i = 1; i < pcm.samples.size(); i += 2)
        pcm.samples[i] = 0; // right silent
    ASSERT_EQ(PlayVoiceFile(Put("v.wav", BuildWav(pcm))), 0);
    auto s = Listen(90);
    double right = 0;
    // The largest right-channel magnitude must be exactly 0: any leak of the left tone into the
    // right would raise it.
    for (size_t i = 1; i < s.size(); i += 2)
        right = std::max(right, std::abs(s[i] / 32768.0));
    EXPECT_TRUE(Hears(s, 0, Frames(90), 440));
    EXPECT_EQ(right, 0.0);
}

TEST(SoundFormat, MagicBytesDecideNotNames) {
    std::vector<uint8_t> wav = ToneWav(440, 10);
    std::vector<uint8_t> ogg = ToneOgg(440, 10);
    std::vector<uint8_t> riffOther = wav;
    // Bytes 8 to 11 of a RIFF file name its form; "AVI " there keeps the RIFF header but must not
    // be taken as a wave, and a view of 11 bytes ends before that form is complete.
    std::copy_n("AVI ", 4, riffOther.begin() + 8);
    EXPECT_EQ(DetectSoundFormat(TByteView(wav)), TSoundFormat::Wave);
    EXPECT_EQ(DetectSoundFormat(TByteView(ogg)), TSoundFormat::Vorbis);
    EXPECT_EQ(DetectSoundFormat(TByteView(riffOther)), TSoundFormat::Unknown);
    EXPECT_EQ(DetectSoundFormat(TByteView(wav.data(), 11)), TSoundFormat::Unknown);
    EXPECT_EQ(OpenDecoder(nullptr), nullptr);
}

TEST(SoundFormat, DamagedWavesAreRefused) {
    const std::vector<uint8_t> good = ToneWav(440, 10);
    // Offsets in the plain 16-bit mono file the writer makes.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(at));
        return std::make_shared<const std::vector<uint8_t>>(v);
    };
    struct Case {
        const char* what;
        TBlob blob;
    };
    // The offsets are the plain header's fields: 12 the first chunk id, 16 the fmt size, 20 the
    // format tag, 22 channels, 24 rate, 32 block size, 34 bits per sample, 40 the data size.
    const Case cases[] = {
        {"format tag 2 (ADPCM)", with(20, {2, 0})},
        {"no channels", with(22, {0, 0})},
        {"rate 0", with(24, {0, 0, 0, 0})},
        {"12 bits", with(34, {12, 0})},
        {"block size not channels x bytes", with(32, {3, 0})},
        {"fmt chunk too short", with(16, {8, 0, 0, 0})},
        {"data before fmt", with(12, {'d', 'a', 't', 'a'})},
        {"data of no whole frame", with(40, {1, 0, 0, 0})},
        {"chunk size past the end", with(16, {0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenDecoder(c.blob), nullptr);
    }
    // A data chunk claiming more than the file holds plays what is there.
    auto longer = with(40, {0xFF, 0xFF, 0xFF, 0xFF});
    auto d = OpenDecoder(longer);
    ASSERT_NE(d, nullptr);
    std::vector<float> out(2 * 1000);
    // The 10 ms tone holds 441 frames, so the decoder stops at the file's end instead of the
    // claimed size; the buffer has room for 1000 frames of up to two channels.
    EXPECT_EQ(d->Read(out.data(), 1000), 441);
}

TEST(SoundFormat, CutOggStreamsPlayWhatIsThere) {
    std::vector<uint8_t> ogg = ToneOgg(440, 500);
    auto cut = std::make_shared<const std::vector<uint8_t>>(
        ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
    auto d = OpenDecoder(cut);
    if (d) { // whether half a stream still opens depends on where the cut falls
        std::vector<float> out(2 * 4096);
        int total = 0;
        // Reading goes on until Read returns 0, and whatever was decoded must fall short of the
        // whole 500 ms.
        for (int n; (n = d->Read(out.data(), 4096)) > 0;)
            total += n;
        EXPECT_LT(total, static_cast<int>(Frames(500)));
    }
    auto headerOnly = std::make_shared<const std::vector<uint8_t>>(ogg.begin(), ogg.begin() + 200);
    // The first 200 bytes alone must not open a decoder.
    EXPECT_EQ(OpenDecoder(headerOnly), nullptr);
}

} // namespace
