// "MBF0" image bank: an optional base image and named images (menu parts,
// window frames, buttons). Small banks are decoded whole; a bank file of
// 4.5 MiB or more is only indexed and decoded on demand, four images at most.
#pragma once

#include "platform/Files.h"
#include "platform/ReadStream.h"
#include "resource/Dibunit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct tagUNITCASH {
    std::unique_ptr<TDIBUnit> Unit; // null while not decoded (lazy banks)
    int32_t Index = 0;
    int32_t FileOffset = 0;
    std::string Name;
};

class TMBF {
public:
    static constexpr uint32_t kLazyThreshold = 0x480000;
    static constexpr int kSlots = 4;

    TMBF();
    ~TMBF();
    TMBF(const TMBF&) = delete;
    TMBF& operator=(const TMBF&) = delete;

    // Reads the bank at the stream's position. A lazy bank keeps a copy of
    // the stream to read its images from as they are fetched (for a stream
    // over a file, the file stays open as long as the bank).
    void LoadFromStream(TReadStream& in);
    // The same from the handle's position to the file's end; the handle is
    // the bank's to close (at once, or when a lazy bank goes).
    void Load(const std::string& path, THandle h);
    void LoadFromHandle(THandle h);
    int GetCount() const { return static_cast<int>(Entries.size()); }
    // The images belong to the bank; in a lazy bank a later fetch may
    // destroy one, so callers do not keep them across fetches.
    TDIBUnit* GetUnitByIndex(int index);
    TDIBUnit* GetUnitByName(const std::string& name);
    TDIBUnit* FetchEntry(int index, tagUNITCASH& entry);
    // Decodes every entry of a lazy bank and makes it an eager one, for
    // owners that keep pointers to its images.
    void DecodeAll();

    std::vector<tagUNITCASH> Entries;
    std::unique_ptr<TDIBUnit> BaseImage;
    std::string BankName;
    std::string Path;
    int32_t DecodedCount = 0;
    int32_t Slots[kSlots] = {-1, -1, -1, -1};
    bool Lazy = false;
    uint32_t LazyThreshold = kLazyThreshold;

private:
    std::unique_ptr<TDIBUnit> Decode(const tagUNITCASH& entry) const;

    std::optional<TReadStream> records_; // a lazy bank's own stream
};
