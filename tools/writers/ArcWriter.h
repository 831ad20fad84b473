// Writes "ARCG" archives for tests, fuzz seeds and the demo data, including
// the odd shapes real archives may have: nested folder names, an empty folder
// name, duplicate folder records, empty entries, records padded past their name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TArcWriter {
public:
    // Adds a folder record (always a new one, even when the name is taken);
    // `pad` extra bytes stand between the name's terminator and its numbers.
    int AddFolder(const std::string& sjisName, int pad = 0);
    void AddFile(int folder, const std::string& sjisName, std::vector<uint8_t> data, int pad = 0);
    // Adds "folder\file" to the first folder of that name, creating it.
    void Add(const std::string& sjisPath, std::vector<uint8_t> data);
    void Add(const std::string& sjisPath, const std::string& data) {
        Add(sjisPath, std::vector<uint8_t>(data.begin(), data.end()));
    }

    std::vector<uint8_t> Build() const;
    bool Write(const std::string& nativePath) const;

private:
    struct File {
        std::string name;
        std::vector<uint8_t> data;
        int pad;
    };
    struct Folder {
        std::string name;
        int pad;
        std::vector<File> files;
    };
    std::vector<Folder> folders_;
};

// Writes bytes to a native path; false on failure.
bool WriteBytesFile(const std::string& nativePath, const std::vector<uint8_t>& bytes);
