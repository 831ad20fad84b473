// Writes "MBF0" image banks: an optional base image, named image records
// ("BM" or "BC" picture files), and a total-size field that can be set by
// hand so that the lazy reading of big banks is testable with small files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TMbfWriter {
public:
    void SetBase(std::vector<uint8_t> record, std::string name = "BASE") {
        base_ = Entry{std::move(name), std::move(record)};
    }
    void Add(std::string name, std::vector<uint8_t> record) {
        entries_.push_back({std::move(name), std::move(record)});
    }
    // The value of the total-size field; by default the file's real size.
    void SetTotalSize(uint32_t size) { totalSize_ = size; }
    std::vector<uint8_t> Build() const;

private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> record;
    };
    std::optional<Entry> base_;
    std::vector<Entry> entries_;
    std::optional<uint32_t> totalSize_;
};
