// Pomu_update: replaces the installed game program and scenario archive with
// the copies that lie beside the updater, after checking that the game is
// installed and not running and asking the user.
#pragma once

#include "platform/Messages.h"
#include "platform/NativePath.h"
#include "platform/ShellOpen.h"

#include <ostream>
#include <string>

// What the updater takes from the system; the program's main fills it with
// the real pieces, tests with fakes and temporary folders.
struct TUpdateEnvironment {
    TMessages& messages;
    TShellOpen& shell;
    std::ostream& errors;     // why the updater could not start, for whoever ran it
    TNativePath programFile;  // the updater's own file; its folder holds the new files
    std::string settingsFile; // the registry's settings file (native path)
    std::string lockFile;     // the game's instance lock (native path)
};

// Exit codes of the whole run.
enum : int {
    kExitUpdated = 0,     // an update ran
    kExitNotRun = 1,      // the game runs, is not installed, or the user cancelled
    kExitCopyFailed = 2,  // a copy failed; what was copied before stays
    kExitCannotStart = 3, // no lock could be made, or the updater's own folder
                          // cannot be entered; the reason is on standard error
};

// The entry: checks, confirmation, the update run and its final message.
int WinMain(const TUpdateEnvironment& env);

// Opens the release notes and copies the new program and scenario archive
// from the current folder into the install folder; 0 done, 1 a copy failed.
int RunUpdate(const TUpdateEnvironment& env, const TNativePath& installFolder);

// Replaces destination by a copy of source, whole or not at all. Only a
// regular source is copied; the copy is written beside the file it replaces
// under a temporary name (see RemoveLeftoverCopies).
bool CopyOver(const TNativePath& source, const TNativePath& destination);

// Removes what a copy over destination that was killed before it ended left
// behind: its temporary files, recognised by their names. Only one updater
// runs at a time (it holds the game's lock), so none of them is in use.
void RemoveLeftoverCopies(const TNativePath& destination);
