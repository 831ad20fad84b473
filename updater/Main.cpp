// The program Pomu_update.
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/ProgramFile.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "updater/Update.h"

#include <iostream>

// Builds the update environment from the system's message boxes, a TXdgOpen shell opener, standard
// error and the platform's program, settings and game-lock paths, then returns WinMain's result as
// the exit code.
int main() {
    TSystemMessages messages("Pomu_update");
    TXdgOpen shell;
    TUpdateEnvironment env{.messages = messages,
                           .shell = shell,
                           .errors = std::cerr,
                           .programFile = ProgramFileName(),
                           .settingsFile = RegistryFilePath(),
                           .lockFile = InstanceLockPath(kInstanceLockName)};
    return WinMain(env);
}
