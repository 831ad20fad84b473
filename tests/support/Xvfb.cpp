/*
 * Runs Xvfb and its clients through posix_spawnp, with standard input and error on /dev/null. The
 * constructor learns the display number from the -displayfd pipe. Start builds each client's
 * environment from the process's own, with DISPLAY and the caller's entries put in. Run, Read and
 * Screenshot wait for the child they start; Read collects its output through a pipe. Screenshot
 * has import write a PPM into a fresh folder and reads it back as 8-bit RGB. TUseXDisplay sets two
 * variables and restores or removes them on destruction.
 */
#include "Xvfb.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long a starting server may take to name its display.
constexpr int kStartTimeoutMs = 15000;

// Its standard output goes to outputFd, or nowhere when that is -1.
pid_t Spawn(const std::vector<std::string>& args, int keepFd, std::string& problem,
            char** env = environ, int outputFd = -1) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)keepFd; // inherited: it is opened without close-on-exec
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno, hence strerror(rc).
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        problem = args[0] + " cannot be started: " + std::strerror(rc);
        return -1;
    }
    return pid;
}

bool ReadPpm(const std::string& path, TXvfb::TShot& shot) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    int w = 0, h = 0, maxval = 0;
    char magic[3] = {};
    // %2s takes at most two characters into the three-byte buffer; only binary P6 with 8- or
    // 16-bit samples and a positive size passes.
    bool ok = std::fscanf(f, "%2s %d %d %d", magic, &w, &h, &maxval) == 4 &&
              std::strcmp(magic, "P6") == 0 && (maxval == 255 || maxval == 65535) && w > 0 && h > 0;
    if (ok) {
        std::fgetc(f); // the one white-space byte after the header
        const size_t sample = maxval == 255 ? 1 : 2;
        // A 2 x 1 image at 16 bits is 2 * 1 * 3 * 2 = 12 raw bytes, of which the loop keeps every
        // second one, starting at 0.
        std::vector<uint8_t> raw(size_t(w) * h * 3 * sample);
        ok = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
        shot.Width = w;
        shot.Height = h;
        shot.Rgb.resize(size_t(w) * h * 3);
        for (size_t i = 0; ok && i < shot.Rgb.size(); ++i)
            shot.Rgb[i] = raw[i * sample]; // the high byte of a 16-bit sample
    }
    std::fclose(f);
    return ok;
}

} // namespace

TXvfb::TXvfb(int width, int height, bool whiteRoot) {
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "no pipe for Xvfb";
        return;
    }
    // Only the read end is kept from Xvfb; the write end stays inheritable because its number is
    // given to the server on the command line.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          screen,
                                     "-nolisten", "tcp",        "-noreset"};
    if (whiteRoot)
        args.push_back("-wr");
    pid_ = Spawn(args, fds[1], problem_);
    // The parent's copy of the write end must close so that read sees end of file if the server
    // exits without writing.
    close(fds[1]);
    if (pid_ <= 0) {
        pid_ = -1;
        close(fds[0]);
        return;
    }
    // The server writes its display number and a newline once it accepts
    // clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        int r = poll(&p, 1, kStartTimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        char buf[32];
        // A timeout (r == 0) or a poll error makes n 0, which ends the loop with whatever was
        // read.
        ssize_t n = r > 0 ? read(fds[0], buf, sizeof buf) : 0;
        if (n <= 0)
            break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    // For example, "12\n" trims to "12" and becomes ":12"; an empty result or one holding any
    // non-digit counts as a failed start, and the server is stopped.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        problem_ = "Xvfb did not start (no display number within " +
                   std::to_string(kStartTimeoutMs / 1000) + " s)";
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
}

TXvfb::~TXvfb() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool TXvfb::Screenshot(TShot& shot) {
    if (pid_ <= 0)
        return false;
    char dir[] = "/tmp/pomu-shot-XXXXXX";
    if (!mkdtemp(dir)) {
        problem_ = "no folder for the screenshot";
        return false;
    }
    const std::string file = std::string(dir) + "/screen.ppm";
    pid_t pid =
        Spawn({"import", "-display", display_, "-window", "root", "-depth", "8", "ppm:" + file}, -1,
              problem_);
    int status = 0;
    // && short-circuits, so the PPM is read only after import has exited with status 0.
    bool ok = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0 && ReadPpm(file, shot);
    // A problem that Spawn has already set is kept in place of this general one.
    if (!ok && problem_.empty())
        problem_ = "import could not take a screenshot of " + display_;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

pid_t TXvfb::Start(const std::vector<std::string>& args, const std::vector<std::string>& more,
                   int outputFd) {
    if (pid_ <= 0 || args.empty())
        return -1;
    std::vector<std::string> env = {"DISPLAY=" + display_};
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // name keeps the '=', so "PATH=/bin" gives "PATH=" and a variable PATHX is not taken for
        // PATH.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(more.begin(), more.end(), [&](const std::string& m) {
            return std::string_view(m).substr(0, m.find('=') + 1) == name;
        });
        // Inherited DISPLAY and any name the caller passes in more are dropped, so each appears
        // once: DISPLAY first, the caller's entries last.
        if (name != "DISPLAY=" && !replaced)
            env.emplace_back(entry);
    }
    env.insert(env.end(), more.begin(), more.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    return Spawn(args, -1, problem_, envp.data(), outputFd);
}

bool TXvfb::Run(const std::vector<std::string>& args) {
    std::string printed;
    return Read(args, printed);
}

bool TXvfb::Read(const std::vector<std::string>& args, std::string& printed) {
    printed.clear();
    int fds[2];
    if (pid_ <= 0 || args.empty() || pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = Start(args, {}, fds[1]);
    // Closing the parent's write end lets read reach end of file once the child exits, or at once
    // if Start failed.
    close(fds[1]);
    for (;;) {
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        printed.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    // Problem() is set here only when a child ran; a failed spawn has already set it.
    const bool ok =
        pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok && pid > 0)
        problem_ = args[0] + " failed on " + display_;
    return ok;
}

TUseXDisplay::TUseXDisplay(const TXvfb& x) {
    const std::pair<const char*, std::string> values[] = {{"DISPLAY", x.Display()},
                                                          {"SDL_VIDEODRIVER", "x11"}};
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name);
        // Whether the variable was set is saved along with its value, so the destructor can tell
        // an empty value from an absent one.
        saved_.push_back({name, old != nullptr, old ? old : ""});
        setenv(name, value.c_str(), 1);
    }
}

TUseXDisplay::~TUseXDisplay() {
    for (const TSaved& s : saved_) {
        if (s.had)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}
