// The shell's "open" verb: a document is handed to the desktop's handler for
// its type. The real side starts xdg-open; tests hand in a fake that opens
// nothing.
#pragma once

#include <string>

class TShellOpen {
public:
    virtual ~TShellOpen() = default;
    // Opens the document (a Shift-JIS path, relative to the current folder
    // or absolute); false when no handler could open it.
    virtual bool Open(const std::string& sjisFile) = 0;
};

class TXdgOpen : public TShellOpen {
public:
    // The opener is looked up in PATH when it holds no slash.
    explicit TXdgOpen(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    // Starts the opener directly (no shell: the file name is one argument)
    // and waits for its answer: true when it exits with 0.
    bool Open(const std::string& sjisFile) override;

private:
    std::string opener_;
};
