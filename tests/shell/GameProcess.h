// The built program started on a private X server with its own runtime and
// settings folders, killed when the object goes unless it ended.
#pragma once

#include "support/Xvfb.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

class TGameProcess {
public:
    // `more` holds further NAME=VALUE entries of its environment.
    TGameProcess(const TXvfb& x, const std::string& home, const std::string& data,
                 const std::vector<std::string>& more = {}) {
        std::vector<std::string> env = {"DISPLAY=" + x.Display(),     "SDL_VIDEODRIVER=x11",
                                        "SDL_AUDIODRIVER=dummy",      "XDG_RUNTIME_DIR=" + home,
                                        "XDG_CONFIG_HOME=" + home,    "HOME=" + home,
                                        "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "DISPLAY" && name != "SDL_VIDEODRIVER" && name != "SDL_AUDIODRIVER" &&
                name.rfind("XDG_", 0) != 0 && name != "HOME" && name != "ASAN_OPTIONS")
                env.push_back(entry);
        }
        for (const std::string& entry : more) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = POMU_PROGRAM, argument = data;
        char* argv[] = {program.data(), argument.data(), nullptr};
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, envp.data()) != 0)
            pid_ = -1;
    }
    ~TGameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    // The exit code once it ended within the time; -1 while it runs, -2 when
    // it died of a signal.
    int WaitExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }

private:
    pid_t pid_ = -1;
};
