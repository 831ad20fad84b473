// The game program's services, all of them fakes: what the headless game,
// its tests and the program's benchmark run the window on. The present
// target is the caller's (the headless game drops what is shown, the
// benchmark counts it).
#pragma once

#include "shell/ShellServices.h"
#include "tools/fakes/FakeDisplay.h"
#include "tools/fakes/FakeDrives.h"
#include "tools/fakes/FakeEvents.h"
#include "tools/fakes/FakeMessages.h"
#include "tools/runner/RunLines.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/FakeGlyphs.h"
#include "tools/writers/FakeSound.h"

#include <string>
#include <vector>

struct TFakeShell {
    TFakeClock clock;
    TFakeDisplay display;
    TFakeCursors cursors;
    TFixedOpticalDrives drives;
    TReplayEvents events;
    TFakeMessages messages;
    TFakeSound sound;
    TFakeGlyphs glyphs;
    TNoWindow movies;

    // The program lies at programFile, is given args, reads the registry
    // from settingsFile and takes its guard at lockFile; drawn glyphs unless
    // realFonts; the fake clock unless another is given.
    TShellServices Services(TPresentTarget& window, const std::string& programFile,
                            std::vector<std::string> args, const std::string& settingsFile,
                            const std::string& lockFile, bool realFonts = false,
                            TClock* otherClock = nullptr) {
        return TShellServices{
            .Events = events,
            .Window = window,
            .MovieWindow = &movies,
            .Display = display,
            .Cursors = cursors,
            .Drives = drives,
            .Clock = otherClock ? *otherClock : clock,
            .Messages = messages,
            .Sound = &sound.Table(),
            .Glyphs = realFonts ? nullptr : &glyphs,
            .WindowHandle = nullptr,
            .ProgramFile = TNativePath(programFile),
            .Args = std::move(args),
            .SettingsFile = settingsFile,
            .InstanceLockFile = lockFile,
            .ShowWindow = {},
        };
    }
};
