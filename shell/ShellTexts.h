// The game's own file names, captions and message texts, in Shift-JIS.
#pragma once

#include <string>

namespace ShellText {

// The caption of the application's message boxes.
std::string Caption();

// The program's title, and the desktop too small for the game's screen.
std::string Title();
std::string DesktopTooSmall();
// The close query.
std::string QuitGame();

// The data-file check.
std::string MissingRequiredFiles();
std::string InsertDiscForPictures();
std::string InsertDiscForVoices();
std::string MissingMusicFile();

// The system file could not be written (the old one stays as it was).
std::string SystemFileNotWritten();

} // namespace ShellText
