/*
 * Starts openbox as a client of a running TXvfb, with its own home and configuration folder, then
 * polls until it answers xdotool or the limit passes, leaving Problem() set on any failure. pid_
 * stays positive only while the process is up; Stop, shared by the timeout and the destructor,
 * terminates and reaps it.
 */
#include "WindowManager.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How long a starting window manager may take to take the screen over.
constexpr auto kStartLimit = 30s;

constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <keyboard></keyboard>
</openbox_config>
)";

} // namespace

TWindowManager::TWindowManager(TXvfb& x) {
    if (!x.Running()) {
        problem_ = "no X server for the window manager";
        return;
    }
    const std::string config = home_.file("rc.xml");
    std::ofstream(config) << kConfig;
    const std::string home = home_.path();
    // HOME and every XDG folder point at the temporary folder, so openbox reads and writes none of
    // the user's files.
    pid_ = x.Start({"openbox", "--sm-disable", "--config-file", config},
                   {"HOME=" + home, "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home,
                    "XDG_DATA_HOME=" + home});
    if (pid_ <= 0) {
        pid_ = -1;
        problem_ = "no window manager: " + x.Problem();
        return;
    }
    // It has taken the screen over once it names its desktops on the root
    // window.
    const auto end = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < end) {
        if (x.Run({"xdotool", "get_num_desktops"}))
            return;
        int status = 0;
        // WNOHANG reaps a process that has already ended, so a crash is reported at once instead
        // of after kStartLimit.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "the window manager ended as it started";
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    Stop();
    problem_ = "the window manager did not take the screen over within " +
               std::to_string(kStartLimit.count()) + " s";
}

TWindowManager::~TWindowManager() {
    Stop();
}

void TWindowManager::Stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
