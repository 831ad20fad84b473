#include "shell/DataFiles.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/OpticalDrives.h"
#include "shell/ShellTexts.h"

namespace {

// The pause before the discs are searched again after the user's OK, so
// that a disc just inserted has time to be mounted.
constexpr uint32_t kDiscRetryMs = 500;

} // namespace

TDataFiles::TDataFiles(TMessages& messages, TClock& clock, TOpticalDrives& drives,
                       TNativePath dataFolder, TNativePath installFolder)
    : messages_(messages), clock_(clock), drives_(drives), dataFolder_(std::move(dataFolder)),
      installFolder_(std::move(installFolder)) {}

TNativePath TDataFiles::FindOnDisc(std::string_view sjisName) {
    // Reading the mount table touches no drive, so an empty drive raises no
    // question of the system's own.
    for (const TOpticalDrive& drive : drives_.List()) {
        TNativePath root(drive.MountPoint);
        if (FileExists(JoinPath(root, sjisName)))
            return root;
    }
    return {};
}

TNativePath TDataFiles::InFolders(std::string_view sjisName) const {
    for (const TNativePath* folder : {&dataFolder_, &installFolder_}) {
        TNativePath path = JoinPath(*folder, sjisName);
        if (FileExists(path))
            return path;
    }
    return {};
}

TNativePath TDataFiles::LocateFile(std::string_view sjisName) {
    TNativePath path = InFolders(sjisName);
    if (!path.empty())
        return path;
    TNativePath root = FindOnDisc(sjisName);
    return root.empty() ? TNativePath() : JoinPath(root, sjisName);
}

bool TDataFiles::WaitForDisc(std::string_view sjisName, const std::string& sjisQuestion,
                             TNativePath& discRoot) {
    for (;;) {
        discRoot = FindOnDisc(sjisName);
        if (!discRoot.empty())
            return true;
        if (!messages_.AskOkCancel(sjisQuestion, ShellText::Caption()))
            return false;
        clock_.Sleep(kDiscRetryMs);
    }
}

std::optional<TDataFilePaths> TDataFiles::CheckDataFiles() {
    TDataFilePaths paths;

    // The two archives every run reads: one message covers both.
    paths.ScenarioArchive = JoinPath(dataFolder_, DataFileName::kScenarioArchive);
    paths.SystemArchive = JoinPath(dataFolder_, DataFileName::kSystemArchive);
    if (!FileExists(paths.ScenarioArchive) || !FileExists(paths.SystemArchive)) {
        messages_.ShowMessage(ShellText::MissingRequiredFiles());
        return std::nullopt;
    }

    paths.PictureArchive = InFolders(DataFileName::kPictureArchive);
    if (paths.PictureArchive.empty()) {
        if (!WaitForDisc(DataFileName::kPictureArchive, ShellText::InsertDiscForPictures(),
                         paths.DiscRoot))
            return std::nullopt;
        paths.PictureArchive = JoinPath(paths.DiscRoot, DataFileName::kPictureArchive);
    }

    // The voices come with the pictures: when these came from a disc, the
    // voice pack is taken to be on the same disc, without a look.
    paths.VoicePack = InFolders(DataFileName::kVoicePack);
    if (paths.VoicePack.empty()) {
        TNativePath root = paths.DiscRoot; // a disc of the voices is not remembered
        if (root.empty() &&
            !WaitForDisc(DataFileName::kVoicePack, ShellText::InsertDiscForVoices(), root))
            return std::nullopt;
        paths.VoicePack = JoinPath(root, DataFileName::kVoicePack);
    }

    // The music has no retry: it is in a folder, on the remembered disc or
    // on the first disc that holds it, or the program ends.
    paths.MusicFile = InFolders(DataFileName::kMusicFile);
    if (paths.MusicFile.empty()) {
        if (paths.DiscRoot.empty())
            paths.DiscRoot = FindOnDisc(DataFileName::kMusicFile);
        TNativePath onDisc = JoinPath(paths.DiscRoot, DataFileName::kMusicFile);
        if (!paths.DiscRoot.empty() && FileExists(onDisc))
            paths.MusicFile = std::move(onDisc);
    }
    if (paths.MusicFile.empty()) {
        messages_.ShowMessage(ShellText::MissingMusicFile());
        return std::nullopt;
    }
    return paths;
}
