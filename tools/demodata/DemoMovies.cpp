#include "tools/demodata/DemoMovies.h"

#include "tools/writers/MovieWriter.h"

#include <filesystem>

namespace {

struct TDemoMovie {
    const char* file; // as the game looks it up
    TMovieRecipe::TKind kind;
    int32_t frames; // at 25 a second
};

// The in-game movies are raw video, the others program streams with sound.
const TDemoMovie kMovies[] = {
    {"pomu_op.mpg", TMovieRecipe::TKind::ProgramStream, 75},
    {"pomu_i1.m1v", TMovieRecipe::TKind::RawVideo, 50},
    {"pomu_ed.mpg", TMovieRecipe::TKind::ProgramStream, 75},
    {"pomu_ed2.mpg", TMovieRecipe::TKind::ProgramStream, 75},
};

} // namespace

bool WriteDemoMovies(const std::string& outputFolder, std::string& error) {
    for (const TDemoMovie& m : kMovies) {
        TMovieRecipe recipe;
        recipe.Kind = m.kind;
        recipe.Width = 160;
        recipe.Height = 120;
        recipe.Frames = m.frames;
        const std::string path = (std::filesystem::path(outputFolder) / m.file).string();
        if (!WriteMovieFile(path, recipe)) {
            error = "cannot write the movie " + path;
            return false;
        }
    }
    return true;
}
