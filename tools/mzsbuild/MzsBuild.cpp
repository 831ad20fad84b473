// mzsbuild OUTPUT.mzs INPUT...
//
// Builds the music file "MZS" (sound/MZS.md) from numbered sound files. An
// INPUT is a file or a folder (every file in it whose name starts with a
// digit). A file's track number is the decimal number its name starts with
// ("01.ogg", "7_title.wav"); a file given as FILE:FRAME loops back to sample
// frame FRAME after its end instead of to its start. Every file must be a
// RIFF WAVE or Ogg Vorbis stream the sound library can decode.
#include "sound/Decoder.h"
#include "tools/writers/MzsWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TInput {
    fs::path file;
    uint32_t loopStart = 0;
};

bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The number a file name starts with; -1 when it does not start with one.
long TrackNumber(const fs::path& file) {
    std::string name = file.filename().string();
    size_t n = 0;
    while (n < name.size() && n < 9 && std::isdigit(static_cast<unsigned char>(name[n])))
        ++n;
    return n == 0 ? -1 : std::stol(name.substr(0, n));
}

bool ReadFile(const fs::path& file, std::vector<uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Collect(const std::string& arg, std::vector<TInput>& inputs) {
    TInput input;
    std::string path = arg;
    if (size_t colon = arg.rfind(':');
        colon != std::string::npos && AllDigits(arg.substr(colon + 1))) {
        path = arg.substr(0, colon);
        input.loopStart = static_cast<uint32_t>(std::stoul(arg.substr(colon + 1)));
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file() && TrackNumber(entry.path()) >= 0)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            inputs.push_back({f, 0});
        return true;
    }
    input.file = path;
    inputs.push_back(input);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mzsbuild OUTPUT.mzs INPUT[:LOOPFRAME]...\n");
        return 2;
    }
    std::vector<TInput> inputs;
    for (int i = 2; i < argc; ++i)
        Collect(argv[i], inputs);

    std::map<long, TInput> tracks;
    for (const TInput& in : inputs) {
        long number = TrackNumber(in.file);
        if (number <= 0) {
            std::fprintf(stderr, "mzsbuild: %s: the name must start with a track number above 0\n",
                         in.file.c_str());
            return 1;
        }
        if (tracks.count(number)) {
            std::fprintf(stderr, "mzsbuild: %s: track %ld is given twice\n", in.file.c_str(),
                         number);
            return 1;
        }
        tracks[number] = in;
    }

    TMzsWriter mzs;
    for (const auto& [number, in] : tracks) {
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        if (!ReadFile(in.file, *bytes)) {
            std::fprintf(stderr, "mzsbuild: %s: cannot be read\n", in.file.c_str());
            return 1;
        }
        if (!OpenDecoder(bytes)) {
            std::fprintf(stderr, "mzsbuild: %s: not a RIFF WAVE or Ogg Vorbis sound\n",
                         in.file.c_str());
            return 1;
        }
        mzs.AddTrack(static_cast<int32_t>(number), *bytes, in.loopStart);
    }
    if (!mzs.Write(argv[1])) {
        std::fprintf(stderr, "mzsbuild: %s: cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("mzsbuild: %s: %zu tracks\n", argv[1], tracks.size());
    return 0;
}
