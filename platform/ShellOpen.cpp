/*
 * Hands a document to the opener_ program as its one argument, started without a shell after the
 * name is made native and absolute, and waits for it: true only for exit status 0.
 */
#include "platform/ShellOpen.h"

#include "platform/Paths.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

bool TXdgOpen::Open(const std::string& sjisFile) {
    std::string file = NativePath(sjisFile);
    if (file.empty())
        return false;
    // An absolute name cannot be taken for an option or a URL.
    if (file[0] != '/') {
        std::vector<char> cwd(4096);
        if (!::getcwd(cwd.data(), cwd.size()))
            return false;
        file = std::string(cwd.data()) + "/" + file;
    }
    std::vector<char*> argv = {opener_.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // waitpid is retried only when a signal interrupted it; any other failure gives false.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
