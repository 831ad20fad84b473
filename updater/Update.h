// Pomu_update: replaces the installed game program and scenario archive with
// the copies that lie beside the updater, after checking that the game is
// installed and not running and asking the user.
#pragma once

#include "platform/Messages.h"
#include "platform/ShellOpen.h"

#include <string>
#include <string_view>

// What the updater takes from the system; the program's main fills it with
// the real pieces, tests with fakes and temporary folders.
struct TUpdateEnvironment {
    TMessages& messages;
    TShellOpen& shell;
    std::string programFile;  // the updater's own file (Shift-JIS); its folder holds the new files
    std::string settingsFile; // the registry's settings file (native path)
    std::string lockFile;     // the game's instance lock (native path)
};

// Exit codes of the whole run.
enum : int {
    kExitUpdated = 0,    // an update ran (also when the guard cannot be made)
    kExitNotRun = 1,     // the game runs, is not installed, or the user cancelled
    kExitCopyFailed = 2, // a copy failed; what was copied before stays
};

// The entry: checks, confirmation, the update run and its final message.
int WinMain(const TUpdateEnvironment& env);

// Opens the release notes and copies the new program and scenario archive
// from the current folder into the install folder; 0 done, 1 a copy failed.
int RunUpdate(const TUpdateEnvironment& env, const std::string& installFolder);

// Replaces destination by a copy of source, whole or not at all.
bool CopyOver(std::string_view source, std::string_view destination);

// The folder and the name with one delimiter between them.
std::string JoinPath(std::string_view folder, std::string_view name);
