// scnrun itself, run on files the test writes: its lines on stdout, the PNG
// files it writes and how it refuses a bad command line.
#include "support/TestSupport.h"
#include "tools/writers/PngFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Status stays -1 when popen fails or the program does not exit normally.
struct TProgramRun {
    int Status = -1;
    std::vector<std::string> Lines; // stdout and stderr, as they came
};

// Runs the built program through the shell with stderr joined to stdout, so args are shell words
// and quotes in them group an option's value; all output is read before pclose, then split into
// lines.
TProgramRun Scnrun(const std::string& args) {
    TProgramRun run;
    const std::string command = SCNRUN_PATH " " + args + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return run;
    std::string all;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        all.append(buffer, n);
    const int status = pclose(out);
    // WEXITSTATUS is read only for a normal exit; a signal leaves -1.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        run.Lines.push_back(line);
    return run;
}

TEST(Scnrun, PrintsTheRunAndWritesTheBackBufferAsked) {
    TTempDir dir;
    WriteFile(dir.file("story.scn"), "scenario start\n> \"Hello\"\nM 'x' 0\n> \"Bye\"\n@\n");
    const TProgramRun run =
        Scnrun(dir.file("story.scn") + " --frames 20 --png 1:" + dir.file("one.png") +
               " --input \"10:click 400 300; 12:key RETURN\"");
    // Only frame 1 is written; the click and key at frames 10 and 12 come after the end at frame 3
    // and add no lines.
    EXPECT_EQ(run.Status, 0);
    // The start clears the screen, which tells the shell the window is off.
    EXPECT_EQ(run.Lines,
              (std::vector<std::string>{"0 window-show 0", "0 state 1", "1 host-command Hello",
                                        "2 host-command Bye", "2 state 99", "3 end"}));
    TRgbImage png;
    ASSERT_TRUE(ReadPng(dir.file("one.png"), png));
    EXPECT_EQ(png.Width, 800);
    EXPECT_EQ(png.Height, 600);
}

TEST(Scnrun, RefusesABadCommandLineWithItsReason) {
    TTempDir dir;
    WriteFile(dir.file("story.scn"), "scenario start\n@\n");
    const std::string story = dir.file("story.scn");
    // Exit status 2 marks a bad command line and 1 marks data that cannot be used, such as an
    // unreadable file or a missing start scenario; --help exits 0.
    const struct {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"", 2, "no scenarios given"},
        {story + " --frames", 2, "--frames needs a number"},
        {story + " --frames -3", 2, "whole number from 0"},
        {story + " --input \"5:dance\"", 2, "unknown action 'dance'"},
        {story + " --png out.png", 2, "FRAME:PATH"},
        {story + " --bogus", 2, "unknown option --bogus"},
        {dir.file("none.scn"), 1, "cannot read"},
        {story + " --start nowhere", 1, "no scenario nowhere"},
    };
    for (const auto& c : cases) {
        const TProgramRun run = Scnrun(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args;
        bool found = false;
        // The message may be on any line, from stdout or stderr.
        for (const std::string& l : run.Lines)
            found = found || l.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.args << " should say " << c.message;
    }
    EXPECT_EQ(Scnrun("--help").Status, 0);
}

} // namespace
