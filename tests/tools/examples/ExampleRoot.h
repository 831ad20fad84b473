// A stand-in for the repository's root, to run its command examples from:
// the source folders and files linked, and a build/normal whose entries are
// the tree under test's, linked, but for the demo data: a folder of its own
// holding links to the data files, so that what the game writes beside them
// (its saves) stays here. Whatever an example writes under build/ or the
// current folder lands in the stand-in, which goes with the object.
#pragma once

#include "tools/writers/TempDir.h"

#include <string>

class TExampleRoot {
public:
    TExampleRoot(const std::string& sourceDir, const std::string& buildDir);

    struct TRun {
        int Status = -1; // the exit code; -1 when it died of a signal or never ran
        std::string Out, Err;
    };
    // Runs a script with /bin/sh -e in the stand-in, with nothing on standard
    // input, the build's scnrun and scnasm on the PATH, no display, SDL's
    // dummy drivers, none of GoogleTest's settings (ctest's shares), and the
    // temporary and settings folders inside the stand-in's own folder.
    TRun Run(const std::string& script) const;

    std::string path() const { return dir_.file("root"); }

private:
    TTempDir dir_;
    std::string buildDir_;
};
