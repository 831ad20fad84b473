// Fakes and helpers shared by the tests.
#pragma once

#include "platform/Messages.h"
#include "tools/writers/FakeClock.h"
#include "tools/writers/TempDir.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Records every box (texts converted to UTF-8 for readable assertions) and
// answers from a script; with the script empty it answers OK or Yes.
class TFakeMessages : public TMessages {
public:
    struct Shown {
        std::string text; // UTF-8
        std::string caption;
        TMsgButtons buttons;
        TMsgIcon icon;
    };
    TMsgResult Box(const std::string& sjisText, const std::string& sjisCaption, TMsgButtons buttons,
                   TMsgIcon icon) override;
    // The texts shown, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& m : shown)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<Shown> shown;
    std::deque<TMsgResult> answers;
};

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
