/*
 * Forks, runs fn in the child, and passes its report back through a pipe. The parent reads until
 * end of file and then waits for the child.
 */
#include "InChild.h"

#include <sys/wait.h>
#include <unistd.h>

std::string InChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid < 0)
        return "no child process";
    if (pid == 0) {
        close(fds[0]);
        std::string report = fn();
        ssize_t ignored = write(fds[1], report.data(), report.size());
        (void)ignored;
        _exit(report.empty() ? 0 : 1);
    }
    // The parent closes its write end, or read would never see end of file.
    close(fds[1]);
    std::string report;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        report.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "the child process died";
    if (WEXITSTATUS(status) != 0 && report.empty())
        return "the child process failed";
    return report;
}
