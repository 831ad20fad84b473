// The program Pomu_update.
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/ProgramFile.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "updater/Update.h"

int main() {
    TSystemMessages messages("Pomu_update");
    TXdgOpen shell;
    TUpdateEnvironment env{messages, shell, ProgramFileName(), RegistryFilePath(),
                           InstanceLockPath(kInstanceLockName)};
    return WinMain(env);
}
