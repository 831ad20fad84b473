// Runs the built Pomu_update as a user would, with the settings file, the
// lock and the text viewer found through the environment. Without a display
// its boxes go to standard error and the confirmation is answered with
// Cancel.
#include "UpdaterTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

struct TProgramRun {
    int exitCode = -1;
    std::string errors;
};

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() {
        for (const std::string& d : {install, source, bin, runtime, config + "/Pomu"})
            std::filesystem::create_directories(d);
        std::filesystem::copy_file(POMU_UPDATE_PROGRAM, source + "/Pomu_update");
        // Stands in for xdg-open: notes what it was asked to open.
        WriteFile(bin + "/xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root.file("opened") + "\"\nexit 0\n");
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }

    TProgramRun Run() { return RunFrom(source); }

    TProgramRun RunFrom(const std::string& folder) {
        std::vector<std::string> env = {
            "PATH=" + bin + ":/usr/bin:/bin", "HOME=" + root.path(),   "XDG_CONFIG_HOME=" + config,
            "XDG_RUNTIME_DIR=" + runtime,     "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = folder + "/Pomu_update";
        std::vector<char*> argv = {program.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string errFile = root.file("stderr");
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addchdir_np(&actions, root.path().c_str());
        pid_t pid = 0;
        TProgramRun run;
        int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return run;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        run.errors = ReadText(errFile);
        return run;
    }

    void SetInstallValue(const std::string& value) {
        WriteFile(config + "/Pomu/registry.ini",
                  "[Software\\Brix\\POMU-LAREMI]\nInstPath=" + value + "\n");
    }

    TTempDir root;
    std::string install = root.file("install");
    std::string source = root.file("source");
    std::string bin = root.file("bin");
    std::string runtime = root.file("run");
    std::string config = root.file("config");
};

TEST_F(ProgramRun, WithoutADisplayTheQuestionIsCancelledAndNothingChanges) {
    WriteFile(install + "/Pomu", "old program");
    WriteFile(install + "/Pomu.SCB", "old scenario");
    WriteFile(source + "/Pomu.scb", "new scenario");
    WriteFile(source + "/update.txt", "notes");
    SetInstallValue(install);

    // The settings file and the lock are found (the program gets as far as
    // its question); with nobody to answer, it is not taken as a yes.
    TProgramRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(ReadText(install + "/Pomu"), "old program");
    EXPECT_EQ(ReadText(install + "/Pomu.SCB"), "old scenario");
    EXPECT_FALSE(std::filesystem::exists(root.file("opened")));
    EXPECT_NE(run.errors.find(Seen::kCaption + ": " + Seen::kConfirm), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find(Seen::kScenarioDone), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(Seen::kFinished), std::string::npos) << run.errors;
}

TEST_F(ProgramRun, RefusesWhileTheGameHoldsItsLock) {
    WriteFile(install + "/Pomu", "old program");
    WriteFile(source + "/Pomu", "new program");
    SetInstallValue(install);
    TLockHolderProcess game(runtime + "/POMULAREMI-BRIX.lock");
    ASSERT_TRUE(game.taken());

    TProgramRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find(Seen::kRunning), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(Seen::kConfirm), std::string::npos) << run.errors;
    EXPECT_EQ(ReadText(install + "/Pomu"), "old program");
    EXPECT_FALSE(std::filesystem::exists(root.file("opened")));
}

// The program's own folder comes from the system as it is named there, not
// through Shift-JIS: started from a folder Shift-JIS cannot name, it changes
// into it and gets as far as its question (a failed change would end it with
// 3 before asking). Without a display the question is cancelled, so nothing
// is copied; which files a confirmed run takes is checked through the fakes.
TEST_F(ProgramRun, RunsFromAFolderShiftJisCannotName) {
    std::string downloads = root.file("Téléchargements");
    std::filesystem::create_directories(downloads);
    std::filesystem::copy_file(POMU_UPDATE_PROGRAM, downloads + "/Pomu_update");
    WriteFile(install + "/Pomu", "old program");
    WriteFile(install + "/Pomu.SCB", "old scenario");
    WriteFile(downloads + "/Pomu", "new program");
    WriteFile(downloads + "/update.txt", "notes");
    WriteFile(root.file("Pomu"), "unrelated program");
    WriteFile(root.file("Pomu.SCB"), "unrelated scenario");
    SetInstallValue(install);

    TProgramRun run = RunFrom(downloads);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find(Seen::kCaption + ": " + Seen::kConfirm), std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadText(install + "/Pomu"), "old program");
    EXPECT_EQ(ReadText(install + "/Pomu.SCB"), "old scenario");
}

TEST_F(ProgramRun, SaysWhyWhenTheLockCannotBeMade) {
    WriteFile(install + "/Pomu", "old program");
    WriteFile(source + "/Pomu", "new program");
    SetInstallValue(install);
    std::filesystem::remove_all(runtime);

    TProgramRun run = Run();
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.errors, "Pomu_update: cannot make the game's lock " + runtime +
                              "/POMULAREMI-BRIX.lock: No such file or directory\n");
    EXPECT_EQ(ReadText(install + "/Pomu"), "old program");
    EXPECT_FALSE(std::filesystem::exists(root.file("opened")));
}

} // namespace
