// Builds the demo game's five data files and its movies: the scenario
// archive from the scripts in the source folder's "scenario" folder (the
// assembler's text form, tools/scnasm/README.md, with voice references,
// DemoSounds.h), the system and picture archives from the pictures drawn in
// DemoPictures.cpp and the menus of DemoMenus.cpp, the music file and the
// voice pack from the tones of DemoSounds.cpp, the movies of DemoMovies.cpp.
#pragma once

#include <string>

// Writes the files into the output folder (made when missing); false with a
// message naming what failed.
bool BuildDemoData(const std::string& sourceFolder, const std::string& outputFolder,
                   std::string& error);
