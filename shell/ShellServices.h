// What the game program is given to show, hear, wait and ask with: the real
// platform in the program, fakes in the tests and the headless runner. The
// entry builds it once; the main window hands each part what it needs.
#pragma once

#include "platform/NativePath.h"

#include <functional>
#include <string>
#include <vector>

class TClock;
class TCursors;
class TDisplay;
class TEventSource;
class TFrameSink;
class TGlyphSource;
class TMessages;
class TOpticalDrives;
class TPresentTarget;
struct TSoundTable;

struct TShellServices {
    TEventSource& Events;
    TPresentTarget& Window;  // where the back buffer is shown
    TFrameSink* MovieWindow; // where movie frames go; null: movies are not shown
    TDisplay& Display;
    TCursors& Cursors;
    TOpticalDrives& Drives;
    TClock& Clock;
    TMessages& Messages;
    const TSoundTable* Sound;      // null: silent
    TGlyphSource* Glyphs;          // null: the installed fonts
    void* WindowHandle = nullptr;  // what the sound library is started with
    TNativePath ProgramFile;       // the running program, as the system names it
    std::vector<std::string> Args; // the command line after the program's name
    std::string SettingsFile;      // the registry's settings file
    std::string InstanceLockFile;  // the single-instance guard's lock
    // Shows the window once it is built; nothing before.
    std::function<void()> ShowWindow;
};
