/*
 * Tests the diagnostic log. A comma-separated category list in POMU_LOG selects which categories
 * write lines to standard error, and each line names the category, the file, the entry and the
 * reason. Because the variable is read once per process, one test starts the test program again as
 * a child with a chosen environment and compares its standard error. The other tests parse
 * category lists directly or collect lines in the process with TLogCapture.
 */
#include "platform/Log.h"
#include "platform/ReadStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Started again by ReadsTheVariableOnceAndWritesToStandardError with
// POMU_LOG_PROBE set, the test program writes a few lines as the game would
// and ends before any test runs.
const bool kProbe = [] {
    // Only the child started by RunProbe has this variable; in a normal run the probe does
    // nothing.
    if (!std::getenv("POMU_LOG_PROBE"))
        return false;
    LogRefusal(TLogCategory::Picture, "Pomu.BMX", "bg\\01.bmp", "refused");
    LogRefusal(TLogCategory::Sound, "Pomu.arc", "se", "a category that is off");
    // The line after this one is still expected in the output, which shows that the variable is
    // not read again.
    setenv("POMU_LOG", "", 1); // read once: changing it now changes nothing
    LogRejectedRecord("start", 16, 0x21, "too short");
    std::fflush(stderr);
    // _exit ends the child before any test runs and without running exit handlers.
    _exit(0);
}();

// What the test program writes to standard error when run with `env` added.
std::string RunProbe(const std::vector<std::string>& env) {
    std::vector<std::string> all = env;
    all.push_back("POMU_LOG_PROBE=1");
    // Inherited POMU_LOG variables are dropped, so only the ones given here reach the child; rfind
    // at position 0 is a prefix test.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("POMU_LOG", 0) != 0)
            all.push_back(*e);
    std::vector<char*> envp;
    for (std::string& s : all)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error goes into the pipe's write end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so read reports end of file once the child is
    // done.
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    // The pipe is drained before rc is checked, so a failed spawn still closes both ends.
    if (rc != 0)
        return "no child process";
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

TEST(Log, ReadsTheVariableOnceAndWritesToStandardError) {
    // Category names ignore case and surrounding spaces; sound is not listed, so its line is
    // missing.
    EXPECT_EQ(RunProbe({"POMU_LOG=picture, SCRIPT"}),
              "pomu[picture] Pomu.BMX: bg\\01.bmp: refused\n"
              "pomu[script] start: record at 16 (opcode 0x21): too short\n");
    EXPECT_EQ(RunProbe({"POMU_LOG=all"}),
              "pomu[picture] Pomu.BMX: bg\\01.bmp: refused\n"
              "pomu[sound] Pomu.arc: se: a category that is off\n"
              "pomu[script] start: record at 16 (opcode 0x21): too short\n");
    EXPECT_EQ(RunProbe({}), "") << "off without the variable";
}

TEST(Log, CategoryNames) {
    struct Case {
        const char* categories;
        uint32_t mask;
    } cases[] = {
        {"", 0},
        {"archive", 1},
        {"picture,bank", 2 | 4},
        {" Bundle , script,sound ", 8 | 16 | 32},
        {"shell", 64},
        {"all", 127},
        {"nothing,picturex,,", 0},
        {"sound,all", 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLogCategories(c.categories), c.mask) << c.categories;
}

TEST(Log, LinesNameTheFileTheEntryAndTheReason) {
    TLogCapture capture("archive,bank");
    EXPECT_TRUE(LogEnabled(TLogCategory::Bank));
    EXPECT_FALSE(LogEnabled(TLogCategory::Picture));
    LogRefusal(TLogCategory::Archive, "Pomu.scb", "scn\\\x83\x41", "not found: no such file");
    LogRefusal(TLogCategory::Picture, "Pomu.BMX", "bg", "a category that is off");
    LogRefusal(TLogCategory::Archive, "Pomu.arc", "", "no entry");
    // A stream over memory with no names is reported as (memory) with its start offset, here 40.
    TReadStream entry = TReadStream::OverMemory(std::vector<uint8_t>(100)).Range(40, 10);
    LogRefusal(TLogCategory::Bank, entry, "a stream made for no entry");
    entry.SetNames("Pomu.arc", "data\\Btn.mbf");
    LogRefusal(TLogCategory::Bank, entry, "a stream of an entry");
    // The picture line is missing because only archive and bank are on, and an empty entry name is
    // left out of the line.
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "pomu[archive] Pomu.scb: scn\\ア: not found: no such file",
                                   "pomu[archive] Pomu.arc: no entry",
                                   "pomu[bank] (memory): at byte 40: a stream made for no entry",
                                   "pomu[bank] Pomu.arc: data\\Btn.mbf: a stream of an entry",
                               }));
}

} // namespace
