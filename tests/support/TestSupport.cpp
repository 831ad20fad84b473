/*
 * Gives tests whole-file reads and writes through stdio, and a forked child that takes the
 * instance lock of a lock file. Parent and child talk through two close-on-exec pipes: the child
 * sends one byte on ready saying whether it got the lock, then blocks on release until the parent
 * closes its end, which the destructor does before reaping the child.
 */
#include "TestSupport.h"

#include "platform/InstanceLock.h"
#include "platform/ShiftJis.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// An unopenable file and an empty one both give an empty vector; a read error ends the loop just
// as end of file does.
std::vector<uint8_t> ReadWholeFile(const std::string& nativePath) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

void WriteFile(const std::string& nativePath, const std::string& content) {
    FILE* f = std::fopen(nativePath.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + nativePath);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

TLockHolderProcess::TLockHolderProcess(const std::string& lockFile) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(ready[0]);
        close(release[1]);
        TInstanceLock lock(lockFile);
        char said = lock.Taken() ? '1' : '0';
        (void)!write(ready[1], &said, 1);
        char c;
        // Blocks until the parent closes release_, when read returns 0; only EINTR makes it read
        // again.
        while (read(release[0], &c, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    pid_ = pid;
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    // Stays '0' if the child ends before writing, because read then returns 0 at end of file.
    char said = '0';
    while (read(ready[0], &said, 1) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    taken_ = said == '1';
}

TLockHolderProcess::~TLockHolderProcess() {
    if (release_ >= 0)
        close(release_);
    if (pid_ > 0) {
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void TLockHolderProcess::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
