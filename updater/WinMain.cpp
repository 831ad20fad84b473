#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "updater/Update.h"
#include "updater/UpdateTexts.h"

#include <cerrno>
#include <cstring>

int WinMain(const TUpdateEnvironment& env) {
    // The updater takes the game's own lock and keeps it to the end of the
    // run, so the game cannot start on a half-copied program or archive.
    // Without it the game could start during the copies: nothing is done.
    TInstanceLock lock(env.lockFile);
    if (lock.State() == TLockState::Unavailable) {
        env.errors << "Pomu_update: cannot make the game's lock " << env.lockFile << ": "
                   << lock.Why() << "\n";
        return kExitCannotStart;
    }
    if (lock.State() == TLockState::HeldElsewhere) {
        env.messages.ShowMessage(UpdateText::GameRunning());
        return kExitNotRun;
    }

    // The new files and the release notes lie beside the updater. Going on
    // from any other folder would install whatever lies there.
    TNativePath ownFolder = env.programFile.Folder();
    if (!SetCurrentDir(ownFolder)) {
        int error = errno;
        env.errors << "Pomu_update: cannot enter its own folder "
                   << (ownFolder.empty() ? "(unknown)" : ownFolder.str()) << ": "
                   << std::strerror(error) << "\n";
        env.messages.ShowMessage(UpdateText::CopyError());
        return kExitCannotStart;
    }

    TNativePath installFolder;
    {
        TRegIniFile registry(UpdateText::kRegistryKey, env.settingsFile);
        installFolder = registry.ReadPath(UpdateText::kRegistrySection, UpdateText::kRegistryValue);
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
