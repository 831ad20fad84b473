// Writes the movie fuzz target's seeds with the movie writer: a program
// stream with sound and a raw picture stream, both tiny.
#include "tools/writers/MovieWriter.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::filesystem::create_directories(argv[1]);
    std::string dir = argv[1];
    TMovieSpec spec;
    spec.Width = 16;
    spec.Height = 16;
    spec.Frames = 3;
    spec.SampleRate = 22050;
    bool ok = WriteMovieFile(dir + "/tiny.mpg", spec);
    spec.Kind = TMovieSpec::TKind::RawVideo;
    ok = WriteMovieFile(dir + "/tiny.m1v", spec) && ok;
    return ok ? 0 : 1;
}
