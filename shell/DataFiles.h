// Where the game's data files are. The scenario and system archives must lie
// in the data folder; the picture archive, the voice pack, the music file and
// the movies may also lie in the install folder or on a disc mounted now.
// The start-up check finds them all once, asking for the disc while the
// pictures or the voices are missing; movies are looked up when they play.
#pragma once

#include "platform/NativePath.h"

#include <optional>
#include <string_view>

class TClock;
class TMessages;
class TOpticalDrives;

namespace DataFileName {
// Shift-JIS, case as the game writes them; the file system is searched
// without regard to case.
inline constexpr std::string_view kScenarioArchive = "Pomu.SCB";
inline constexpr std::string_view kSystemArchive = "Pomu.ARC";
inline constexpr std::string_view kPictureArchive = "Pomu.BMX";
inline constexpr std::string_view kVoicePack = "Pomu.VPK";
inline constexpr std::string_view kMusicFile = "Pomu.MZS";
} // namespace DataFileName

// What the start-up check found: where each file lies, as a path the system
// opens. The voice pack's path may name a file that is not there (taken on
// trust from the picture archive's disc); the player then goes without
// voices.
struct TDataFilePaths {
    TNativePath ScenarioArchive;
    TNativePath SystemArchive;
    TNativePath PictureArchive;
    TNativePath VoicePack;
    TNativePath MusicFile;
    // The disc whose root the check remembered (the picture archive's, else
    // the music file's); empty when no file came from a disc.
    TNativePath DiscRoot;
};

class TDataFiles {
public:
    // The data folder is the folder the program made current (empty: the
    // current folder, whatever it is), the install folder the one the
    // settings named; they differ only when the install folder could not be
    // entered. The question's retry sleeps on the clock.
    TDataFiles(TMessages& messages, TClock& clock, TOpticalDrives& drives, TNativePath dataFolder,
               TNativePath installFolder);

    // The start-up check: the paths when the program can go on; nothing when
    // it must end, after a message that says why or the user's Cancel.
    std::optional<TDataFilePaths> CheckDataFiles();
    // The path under which the file lies in the data folder, the install
    // folder or on a disc, looked for in that order; empty when none has it.
    TNativePath LocateFile(std::string_view sjisName);
    // The root of the first disc (in mount-point order) that holds the
    // file; empty when none does. The drive list is read afresh each time,
    // since a disc may have been inserted since the last search.
    TNativePath FindOnDisc(std::string_view sjisName);

private:
    // The file in the data folder, else in the install folder; empty when
    // neither has it.
    TNativePath InFolders(std::string_view sjisName) const;
    // Searches the discs for the file, asking for the disc after each
    // search that fails; false after Cancel. `discRoot` is the root of the
    // disc that holds it.
    bool WaitForDisc(std::string_view sjisName, const std::string& sjisQuestion,
                     TNativePath& discRoot);

    TMessages& messages_;
    TClock& clock_;
    TOpticalDrives& drives_;
    TNativePath dataFolder_;
    TNativePath installFolder_;
};
