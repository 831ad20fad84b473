// Fakes and helpers shared by the tests.
#pragma once

#include "tools/fakes/FakeMessages.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/TempDir.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A child process that takes the instance lock of a lock file and holds it
// until the object goes or Kill ends the child.
class TLockHolderProcess {
public:
    explicit TLockHolderProcess(const std::string& lockFile);
    ~TLockHolderProcess();
    TLockHolderProcess(const TLockHolderProcess&) = delete;
    TLockHolderProcess& operator=(const TLockHolderProcess&) = delete;

    // The child said it took the lock.
    bool taken() const { return taken_; }
    // Ends the child without letting it clean up, and waits for it.
    void Kill();

private:
    int pid_ = -1;
    int release_ = -1;
    bool taken_ = false;
};

std::vector<uint8_t> ReadWholeFile(const std::string& nativePath);
// Writes (or truncates) a file at a native path; throws when it cannot.
void WriteFile(const std::string& nativePath, const std::string& content = {});
