// The demo's movies, made by the movie writer: the opening, an in-game movie
// and the two endings, each a few seconds of changing colours.
#pragma once

#include <string>

// Writes them into the output folder; false with the name of the one that
// failed.
bool WriteDemoMovies(const std::string& outputFolder, std::string& error);
