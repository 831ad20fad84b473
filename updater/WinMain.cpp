#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "updater/Update.h"
#include "updater/UpdateTexts.h"

int WinMain(const TUpdateEnvironment& env) {
    // The updater takes the game's own lock and keeps it to the end of the
    // run, so the game cannot start on a half-copied program or archive.
    TInstanceLock lock(env.lockFile);
    if (lock.State() == TLockState::Unavailable)
        return kExitUpdated;
    if (lock.State() == TLockState::HeldElsewhere) {
        env.messages.ShowMessage(UpdateText::GameRunning());
        return kExitNotRun;
    }

    // The new files and the release notes lie beside the updater.
    SetCurrentDir(ExtractFilePath(env.programFile));

    std::string installFolder;
    {
        TRegIniFile registry(UpdateText::kRegistryKey, env.settingsFile);
        installFolder =
            registry.ReadString(UpdateText::kRegistrySection, UpdateText::kRegistryValue, "");
    }
    if (installFolder.empty() || !FileExists(JoinPath(installFolder, UpdateText::kProgramFile))) {
        env.messages.ShowMessage(UpdateText::NotInstalled());
        return kExitNotRun;
    }

    if (env.messages.Box(UpdateText::ConfirmStart(), UpdateText::ConfirmCaption(),
                         TMsgButtons::OkCancel, TMsgIcon::None) != TMsgResult::Ok)
        return kExitNotRun;

    // A failed run has shown its own message.
    if (RunUpdate(env, installFolder) != 0)
        return kExitCopyFailed;
    env.messages.ShowMessage(UpdateText::Finished());
    return kExitUpdated;
}
