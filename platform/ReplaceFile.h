// Files replaced whole or not at all. The new content is written beside the
// old file under a temporary name, flushed to the disc, and only then renamed
// over it, so a failure or a kill at any point leaves the old file as it was
// (and at worst a temporary file behind, which RemoveLeftoverReplacements
// clears).
#pragma once

#include "platform/NativePath.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

class TReplacementFile {
public:
    // Opens a new temporary file in the folder of the file that `path` names
    // (when `path` is a link, the file it leads to is the one replaced, where
    // it lies), named "." + that file's name + `tag` + six letters or digits.
    // Not open when the old file is no regular file, a link cannot be
    // followed, or the folder takes no new file.
    TReplacementFile(const TNativePath& path, std::string_view tag);
    // Removes the temporary file unless Commit renamed it.
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Whether a file stood at the path when the replacement was opened.
    bool ReplacesAFile() const { return replaces_; }
    // The mode the new file gets: by default the old file's (a read-only
    // file is replaced all the same), for a new file what the umask leaves.
    void SetMode(mode_t mode) {
        mode_ = mode;
        setMode_ = true;
    }

    // Appends bytes; false when not all of them could be written.
    bool Write(const void* data, size_t size);
    // Gives the file its mode, flushes it to the disc, closes it and renames
    // it over the old one. False when any step fails: the old file is then
    // untouched and the temporary file is gone.
    bool Commit();

private:
    std::string folder_; // ends in '/'
    std::string name_;
    std::string temp_; // empty when there is none to remove
    int fd_ = -1;
    bool replaces_ = false;
    bool setMode_ = false;
    mode_t mode_ = 0;
};

// Removes the temporary files that replacements of `path` with `tag` left
// behind when they were killed: regular files whose names are exactly those
// TReplacementFile makes. Call it only while no replacement of the file is
// under way.
void RemoveLeftoverReplacements(const TNativePath& path, std::string_view tag);
// The same for the replacements with `tag` of any file of the folder, for a
// program that sweeps its own folder at start: regular files named "." + a
// name + `tag` + six letters or digits. Call it only while no replacement in
// the folder is under way.
void RemoveLeftoverReplacementsIn(const TNativePath& folder, std::string_view tag);
