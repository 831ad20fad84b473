// scnrun: runs scenarios headless and prints one line per event that matters
// (tools/scnrun/README.md).
#include "sound/SoundTable.h"
#include "tools/runner/CommandLine.h"
#include "tools/runner/GameRunner.h"
#include "tools/runner/ScnRunner.h"

#include <cstdio>

int main(int argc, char** argv) {
    TCommandLine line;
    std::string error;
    // The arguments go without the program's name; a parse error prints the usage after the error
    // and exits with 2.
    if (!ParseCommandLine({argv + 1, argv + argc}, line, &error)) {
        std::fprintf(stderr, "scnrun: %s\n%s", error.c_str(), kScnrunUsage);
        return 2;
    }
    if (line.Help) {
        std::fputs(kScnrunUsage, stdout);
        return 0;
    }
    // Whole-game mode runs RunGame instead of the scenario runner and prints its lines even when
    // it fails.
    if (line.WholeGame) {
        const TGameResult game = RunGame(std::move(line.Game));
        for (const std::string& l : game.Lines)
            std::printf("%s\n", l.c_str());
        if (!game.Ok) {
            std::fprintf(stderr, "scnrun: %s\n", game.Error.c_str());
            return 1;
        }
        return 0;
    }
    // The real sound library's table replaces whatever table the parsed options hold.
    if (line.RealSound)
        line.Options.Sound = &MoruneSoundTable();
    const TRunResult result = RunScenario(std::move(line.Options));
    // Lines go to standard output and the error to standard error, so a failed run still shows
    // what it did.
    for (const std::string& l : result.Lines)
        std::printf("%s\n", l.c_str());
    if (!result.Ok) {
        std::fprintf(stderr, "scnrun: %s\n", result.Error.c_str());
        return 1;
    }
    return 0;
}
