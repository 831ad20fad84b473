// A data folder the whole program starts on: the five data files made by
// the writers, with the system archive's menus (the title's among them),
// window frames and wait marks, the title picture, scenarios of the test's
// own and, when the test adds them, movies.
#pragma once

#include "shell/SysSave.h"
#include "tools/runner/GameRunner.h"
#include "tools/writers/Picture.h"
#include "tools/writers/TempDir.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A scenario "start" that types a line and waits at its page end, a title
// scenario that ends at once, and the name tables every scenario archive of
// the game holds.
extern const char* const kWaitingScenario;
// A game whose scenario "game" opens the game's message window and waits at
// a page of unread text; the date registers are named.
extern const char* const kGameWindowScenario;

// The system archive's entries the fixture can leave out.
struct TGameDataParts {
    bool Menus = true;     // the system menu, the window bar, the scroll bar
    bool WaitMarks = true; // "data\cursor.bal"
    bool Dialogs = true;   // the exit and the back-to-the-title dialogs
    // Entries of the test's own, added after the fixture's.
    using TEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    TEntries System = {};
    TEntries Pictures = {};
    bool SaveFrame = true; // the save/load screen's frame bank
    int SavePages = 12;    // its page banks, from page 1
    bool Config = true;    // the config screen's bank (ConfigBank.h)
};

// The window bar's date parts in the fixture: blocks of 10 x 10 in a row at
// kDatePartsY, each of its own colour.
struct TDatePart {
    std::string Name; // Shift-JIS
    TBgr Colour;
    int32_t X;
};
inline constexpr int32_t kDatePartsY = 520;
extern const std::vector<TDatePart> kDateParts;

// The dialogs' buttons in the fixture: yes at (300, 300), no at (340, 300).
inline constexpr int32_t kDialogYesX = 315, kDialogNoX = 355, kDialogButtonY = 315;

class TGameFixture {
public:
    using TParts = TGameDataParts;

    explicit TGameFixture(const std::string& scenarios = kWaitingScenario, TParts parts = {});

    // The data folder, and a folder beside it for whatever the test needs.
    std::string Data() const { return root.file("data"); }
    std::string Other(const std::string& name) const;
    // A system file of the data folder holding the image.
    void WriteSystemFile(const tagSYSSAVE& image) const;
    // A movie of the data folder (raw video for ".m1v", else a program
    // stream) of that many frames at 25 a second.
    void AddMovie(const std::string& name, int frames = 10) const;
    // The options of a run on the data folder, of a few frames.
    TGameOptions Options(int frames = 4) const;

    TTempDir root{"pomu-game-test"};
};

// kGameWindowScenario's game started in frame 2, as the title's start item
// starts it, waits at its page from kGamePageFrame: `look` sees the window
// then (after checking that it waits there), `later` at every later frame.
inline constexpr int kGamePageFrame = 10;
TGameResult RunToThePage(TGameFixture& game, const std::function<void(TMainForm&)>& look,
                         const std::string& input = "", int frames = kGamePageFrame,
                         const std::function<void(TMainForm&, int)>& later = nullptr);
// The same with the runner itself, for looks at its fakes too.
TGameResult RunToThePage(TGameFixture& game, const std::function<void(TGameRunner&)>& look,
                         const std::string& input = "", int frames = kGamePageFrame,
                         const std::function<void(TGameRunner&, int)>& later = nullptr);

// The lines of the kinds given ("screen", "exit" ...), in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& kinds);
