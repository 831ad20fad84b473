// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes: for tests, and for the files the scenario
// runner makes for a run. Throws std::runtime_error when it cannot be made.
#pragma once

#include <string>

class TTempDir {
public:
    explicit TTempDir(const std::string& prefix = "pomu-test");
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
