// The game names files the Windows way, in Shift-JIS ("Saves\POMU1.Sav").
// These map such names to the file system, where the data's names may differ
// in case from what the program asks for. Folders that come from the system
// are native paths (NativePath.h) and are joined with the game's names there.
#pragma once

#include "platform/NativePath.h"

#include <string>
#include <string_view>

// Turns a Windows-style Shift-JIS path into a native UTF-8 path: backslashes
// become slashes and every component that exists is matched without regard to
// case. Components that do not exist yet are kept as given, so the result also
// serves to create files. A relative path is taken under the current folder.
std::string NativePath(std::string_view sjisPath);

// The run-time's path functions, aware of double-byte characters: a 0x5C that
// is the second byte of a character is no delimiter.
std::string ExtractFilePath(std::string_view path); // up to and including the last '\', '/' or ':'
std::string ExtractFileName(std::string_view path); // after it
std::string ExtractFileExt(std::string_view path);  // from the last '.' of the name on
std::string IncludeTrailingBackslash(std::string_view path);

bool DirectoryExists(std::string_view sjisPath);
bool ForceDirectories(std::string_view sjisPath);
// Makes the folder the system named (its parent must exist); true when it
// is a folder afterwards, whether made now or before.
bool CreateFolder(const TNativePath& folder);
// The current folder, in Shift-JIS, without a trailing delimiter; a folder
// Shift-JIS cannot spell comes back with '?' in it, so this is for showing,
// never for finding files again.
std::string GetCurrentDir();
bool SetCurrentDir(std::string_view sjisPath);
// Makes a folder the system named the current one; false with errno set when
// it cannot be entered (the empty path cannot), and the current folder stays.
bool SetCurrentDir(const TNativePath& folder);
