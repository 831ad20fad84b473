// Writes the movie test_movie_loading plays into the folder it is given.
#include "tools/writers/MovieWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_loading_movies FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    // 10 frames at 25 a second with sound: over a little after 400 ms.
    if (!WriteMovieFile(std::string(argv[1]) + "/Late.mpg", TMovieRecipe{})) {
        std::fprintf(stderr, "write_loading_movies: cannot write %s/Late.mpg\n", argv[1]);
        return 1;
    }
    return 0;
}
