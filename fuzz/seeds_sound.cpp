// Writes the seed corpus of fuzz_sound: short waves of each sample kind, an
// Ogg Vorbis stream and a music file.
#include "tools/writers/ArcWriter.h"
#include "tools/writers/MzsWriter.h"
#include "tools/writers/OggVorbisWriter.h"
#include "tools/writers/Pcm.h"
#include "tools/writers/WavWriter.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    const TPcmData mono = MakeTone(440, 20, 8000);
    const TPcmData stereo = MakeTone(440, 20, 11025, 2);
    int n = 0;
    auto put = [&](const std::vector<uint8_t>& bytes) {
        WriteBytesFile(dir + "/seed" + std::to_string(n++), bytes);
    };
    for (TWavSample s :
         {TWavSample::U8, TWavSample::S16, TWavSample::S24, TWavSample::S32, TWavSample::F32})
        put(BuildWav(mono, {s}));
    put(BuildWav(stereo, {TWavSample::S16, true, true}));
    put(BuildOggVorbis(mono));
    TMzsWriter mzs;
    mzs.AddTrack(1, BuildWav(mono), 10);
    mzs.AddTrack(2, BuildWav(stereo));
    put(mzs.Build());
    return 0;
}
