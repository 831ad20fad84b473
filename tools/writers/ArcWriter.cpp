/*
 * Collects folders and files in memory and lays them out as an "ARCG" archive: a 32-byte header,
 * all file data, the folder records, then each folder's file records. Build patches the
 * directory's offset and size into the header last, once the directory is written.
 */
#include "tools/writers/ArcWriter.h"

#include "platform/ByteIO.h"
#include "platform/ShiftJis.h"

#include <cstdio>

int TArcWriter::AddFolder(const std::string& sjisName, int pad) {
    folders_.push_back({sjisName, pad, {}});
    return static_cast<int>(folders_.size()) - 1;
}

void TArcWriter::AddFile(int folder, const std::string& sjisName, std::vector<uint8_t> data,
                         int pad) {
    // at() throws for a folder index that AddFolder never returned.
    folders_.at(folder).files.push_back({sjisName, std::move(data), pad});
}

void TArcWriter::Add(const std::string& sjisPath, std::vector<uint8_t> data) {
    // Splits at the last backslash: "a\b\c.txt" gives folder "a\b" and file "c.txt"; a path
    // without one goes to the folder named "".
    size_t cut = LastDelimiter("\\", sjisPath);
    std::string folder = cut == std::string::npos ? std::string() : sjisPath.substr(0, cut);
    std::string file = cut == std::string::npos ? sjisPath : sjisPath.substr(cut + 1);
    int index = -1;
    for (size_t i = 0; i < folders_.size() && index < 0; ++i)
        if (CompareArcName(folders_[i].name, folder) == 0)
            index = static_cast<int>(i);
    if (index < 0)
        index = AddFolder(folder);
    AddFile(index, file, std::move(data));
}

std::vector<uint8_t> TArcWriter::Build() const {
    TByteWriter out;
    out.Str("ARCG").U32(0x00010000).U32(0).U32(0).U16(static_cast<uint16_t>(folders_.size()));
    out.Zeros(14);

    std::vector<std::vector<uint32_t>> offsets;
    for (const Folder& f : folders_) {
        offsets.emplace_back();
        for (const File& file : f.files) {
            // File offsets count from the start of the archive; the data follows the header back
            // to back, in folder and file order.
            offsets.back().push_back(static_cast<uint32_t>(out.size()));
            out.Bytes(file.data);
        }
    }

    auto recordSize = [](const std::string& name, int pad) {
        // A record is a length byte, the name, its terminator, the padding, then two 32-bit
        // numbers; "a" with no padding takes 11 bytes.
        return 1 + name.size() + 1 + pad + 8;
    };
    const uint32_t dirOffset = static_cast<uint32_t>(out.size());
    size_t folderBytes = 0;
    for (const Folder& f : folders_)
        folderBytes += recordSize(f.name, f.pad);

    // Folder records first, then each folder's file table.
    uint32_t table = dirOffset + static_cast<uint32_t>(folderBytes);
    for (const Folder& f : folders_) {
        // The length byte counts the name, its terminator and the padding, not itself or the two
        // numbers; "bg" gives 3.
        out.U8(static_cast<uint8_t>(1 + f.name.size() + 1 + f.pad)).Str(f.name).U8(0).Zeros(f.pad);
        out.U32(table).U32(static_cast<uint32_t>(f.files.size()));
        for (const File& file : f.files)
            table += static_cast<uint32_t>(recordSize(file.name, file.pad));
    }
    for (size_t i = 0; i < folders_.size(); ++i) {
        const Folder& f = folders_[i];
        for (size_t j = 0; j < f.files.size(); ++j) {
            const File& file = f.files[j];
            out.U8(static_cast<uint8_t>(1 + file.name.size() + 1 + file.pad)).Str(file.name).U8(0);
            out.Zeros(file.pad).U32(offsets[i][j]).U32(static_cast<uint32_t>(file.data.size()));
        }
    }
    out.PatchU32(8, dirOffset);
    // The directory size covers the folder records and all file tables.
    out.PatchU32(12, static_cast<uint32_t>(out.size()) - dirOffset);
    return std::move(out.bytes());
}

bool TArcWriter::Write(const std::string& nativePath) const {
    return WriteBytesFile(nativePath, Build());
}

bool WriteBytesFile(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(nativePath.c_str(), "wb");
    if (!f)
        return false;
    // Empty bytes write nothing but still create the file; a failing close also counts as failure.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
