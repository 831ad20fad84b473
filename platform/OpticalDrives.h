// The disc drives the game searches for its data: on Linux, the optical
// media mounted now (iso9660 and udf file systems), found in the process's
// mount table. The game reads them through TOpticalDrives, so tests hand in
// their own list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TOpticalDrive {
    std::string MountPoint; // native path, escapes of the mount table undone
    std::string FileSystem; // "iso9660" or "udf"
    bool operator==(const TOpticalDrive&) const = default;
};

class TOpticalDrives {
public:
    virtual ~TOpticalDrives() = default;
    // The discs mounted now, ordered by mount point, so that a search that
    // takes the first disc holding a file always takes the same one.
    virtual std::vector<TOpticalDrive> List() = 0;
};

// The real side: reads the mount table at every call, since a disc may be
// inserted between two searches (the insert-the-disc question retries).
class TMountedOpticalDrives : public TOpticalDrives {
public:
    explicit TMountedOpticalDrives(std::string mountTable = "/proc/self/mounts")
        : mountTable_(std::move(mountTable)) {}
    // Empty when the table cannot be read.
    std::vector<TOpticalDrive> List() override;

private:
    std::string mountTable_;
};

// The optical entries of a mount table's text (lines of device, mount point,
// type, options, ...; names with "\ooo" octal escapes). A later mount on the
// same point hides the earlier ones, so only the last entry of a point counts.
std::vector<TOpticalDrive> ParseOpticalMounts(std::string_view table);
