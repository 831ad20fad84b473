#include "ExampleRoot.h"

#include "support/TestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// POSIX leaves declaring environ to the program; Run copies the inherited variables from it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Links every entry of `from` into `to`, but the one `skip` names.
void LinkEntries(const fs::path& from, const fs::path& to, const std::string& skip) {
    // Creating the destination with its parents makes root/build/normal exist before the build
    // tree's entries are linked into it.
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from))
        if (e.path().filename() != skip)
            fs::create_symlink(e.path(), to / e.path().filename());
}

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

} // namespace

TExampleRoot::TExampleRoot(const std::string& sourceDir, const std::string& buildDir)
    : dir_("pomu-examples"), buildDir_(fs::absolute(buildDir).string()) {
    const fs::path root = path();
    LinkEntries(sourceDir, root, "build");
    LinkEntries(buildDir_, root / "build/normal", "demo");
    fs::create_directories(root / "build/normal/demo");
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(buildDir_) / "demo"))
        if (e.is_regular_file())
            fs::create_symlink(e.path(), root / "build/normal/demo" / e.path().filename());
    fs::create_directories(dir_.file("tmp"));
    fs::create_directories(dir_.file("config"));
}

TExampleRoot::TRun TExampleRoot::Run(const std::string& script) const {
    TRun run;
    const std::string scriptFile = dir_.file("example.sh");
    const std::string outFile = dir_.file("out.txt"), errFile = dir_.file("err.txt");
    WriteFile(scriptFile, script);

    // The overridden variables come first. With buildDir_ /b and an inherited PATH of /usr/bin,
    // PATH becomes /b/tools/scnrun:/b/tools/scnasm:/usr/bin.
    std::vector<std::string> env = {
        "PATH=" + buildDir_ + "/tools/scnrun:" + buildDir_ +
            "/tools/scnasm:" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
        "TMPDIR=" + dir_.file("tmp"), "XDG_CONFIG_HOME=" + dir_.file("config"),
        "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Drops each inherited variable set above, every SDL_ and GTEST_ one (rfind at 0 is a
        // prefix test) and the display names, so none appears twice.
        if (name != "PATH" && name != "TMPDIR" && name != "XDG_CONFIG_HOME" &&
            name.rfind("SDL_", 0) != 0 && name.rfind("GTEST_", 0) != 0 && name != "DISPLAY" &&
            name != "WAYLAND_DISPLAY")
            env.push_back(entry);
    }
    // envp points into env's strings, so env must not change before posix_spawn returns.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string root = path();
    posix_spawn_file_actions_addchdir_np(&files, root.c_str());
    std::string shell = "/bin/sh", stop = "-e", file = scriptFile;
    char* argv[] = {shell.data(), stop.data(), file.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] is the absolute /bin/sh.
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    // On a failed spawn, Status stays -1 and Out and Err stay empty.
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The output files are read only after waitpid, when the child has finished writing them.
    run.Out = ReadText(outFile);
    run.Err = ReadText(errFile);
    return run;
}
