// Pomu: the game on the real platform: its window (which is also its
// display, cursors and event source), the system clock and message boxes,
// the mounted discs and the sound library.
#include "platform/Clock.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/OpticalDrives.h"
#include "platform/ProgramFile.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "shell/Main.h"
#include "sound/SoundTable.h"

#include <cstdio>

int main(int argc, char** argv) {
    const std::string title = TProgram::Title();
    TGameWindow window;
    TSystemMessages messages(title);
    if (!window.Create(title, false)) {
        std::fprintf(stderr, "Pomu: no display for the game's window (is DISPLAY or "
                             "WAYLAND_DISPLAY set?)\n");
        return 1;
    }
    TSystemClock clock;
    TMountedOpticalDrives drives;
    TShellServices services{
        .Events = window,
        .Window = window,
        .MovieWindow = &window,
        .Display = window,
        .Cursors = window,
        .Drives = drives,
        .Clock = clock,
        .Messages = messages,
        .Sound = &MoruneSoundTable(),
        .Glyphs = nullptr,
        .WindowHandle = &window,
        .ProgramFile = ProgramFileName(),
        .Args = {argv + 1, argv + argc},
        .SettingsFile = RegistryFilePath(),
        .InstanceLockFile = InstanceLockPath(kInstanceLockName),
        .ShowWindow = [&window] { window.Show(); },
    };
    return WinMain(services);
}
