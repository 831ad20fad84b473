// Paths as the system names them, and the one place where the game's own
// Shift-JIS names are put under them.
//
// Folders that come from the system (the program's own folder, the install
// folder in the settings file, a data folder on the command line, $HOME and
// the XDG folders) are kept as the bytes the system gave, UTF-8 as a rule,
// and never pass through Shift-JIS: many of them ("Téléchargements") have no
// Shift-JIS spelling. Only the names the game writes itself ("Pomu.SCB",
// "Saves\POMU1.Sav") are Shift-JIS; JoinPath converts them and puts them
// under such a folder.
#pragma once

#include <string>
#include <string_view>

class TNativePath {
public:
    // No path at all; joined with a name, the name alone (the current folder).
    TNativePath() = default;
    // A path as the system gave it. One holding a NUL byte cannot name a file
    // (the system would cut it there) and gives the empty path.
    explicit TNativePath(std::string native);

    const std::string& str() const { return path_; }
    const char* c_str() const { return path_.c_str(); }
    bool empty() const { return path_.empty(); }

    // The folder holding the last component: "/a/b" gives "/a", "/b" gives
    // "/", a bare name "." and the empty path the empty path.
    TNativePath Folder() const;

    bool operator==(const TNativePath&) const = default;

private:
    std::string path_;
};

// The game's name (Shift-JIS, '\' or '/' between its components) under the
// folder, with one delimiter between them. Each component of the name that
// exists is matched without regard to case (data copied from a CD may be in
// capitals), from the first that does not on the name is kept as given, so
// the result also serves to create files. The folder itself is taken as it
// is. An empty folder gives the name relative to the current folder.
TNativePath JoinPath(const TNativePath& folder, std::string_view sjisName);
