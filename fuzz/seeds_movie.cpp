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
    TMovieRecipe recipe;
    recipe.Width = 16;
    recipe.Height = 16;
    recipe.Frames = 3;
    recipe.SampleRate = 22050;
    bool ok = WriteMovieFile(dir + "/tiny.mpg", recipe);
    recipe.Kind = TMovieRecipe::TKind::RawVideo;
    ok = WriteMovieFile(dir + "/tiny.m1v", recipe) && ok;
    return ok ? 0 : 1;
}
