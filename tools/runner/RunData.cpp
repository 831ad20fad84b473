/*
 * Prepares the files a run needs as archives the game's loader can open. A folder is packed with
 * PackFolder and text scenarios are assembled with TScnAssembler, both into archive files in the
 * scratch folder. OpenArchiveOrFolder then gives the archive a Shift-JIS path through GamePath and
 * opens it with TArcLoad. Each failure leaves a message in error when error is non-null.
 */
#include "tools/runner/RunData.h"

#include "platform/ShiftJis.h"
#include "resource/Arcload.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/ScnAssembler.h"
#include "tools/writers/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    // An empty file reads as empty text and still succeeds; only a failed open or a stream error
    // fails.
    return !in.bad();
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An archive's offsets and sizes are 32-bit.
constexpr uintmax_t kArchiveRoom = 0xF0000000u;

} // namespace

bool IsArchiveFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and counts as no archive.
    return in.read(magic, 4) && std::equal(magic, magic + 4, "ARCG");
}

bool PackFolder(const std::string& folder, const std::string& archivePath, std::string* error) {
    std::error_code ec;
    std::vector<fs::path> files;
    // Errors during the walk end the loop and are reported after it instead of throwing.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
        return Fail(error, "cannot read the folder " + folder + ": " + ec.message());
    // Sorting gives the archive the same file order from run to run, whatever order the directory
    // listing gives.
    std::sort(files.begin(), files.end());

    TArcWriter writer;
    uintmax_t total = 0;
    for (const fs::path& file : files) {
        const uintmax_t size = fs::file_size(file, ec);
        // The running total is checked after each file, so the first file that takes the sum past
        // kArchiveRoom stops the packing.
        if (ec || (total += size) > kArchiveRoom)
            return Fail(error, "the files of " + folder + " do not fit an archive");
        std::string name;
        // Each part of the relative path is converted to Shift-JIS separately and the parts are
        // joined with backslashes: folder/EV/a.bmp gives "EV\a.bmp".
        for (const fs::path& part : file.lexically_relative(folder))
            name += (name.empty() ? "" : "\\") + Utf8ToSjis(part.string());
        writer.Add(name, ReadBytes(file));
    }
    if (!writer.Write(archivePath))
        return Fail(error, "cannot write " + archivePath);
    return true;
}

bool GamePath(const std::string& nativePath, const std::string& copyName, TTempDir& scratch,
              std::string& sjisPath, std::string* error) {
    const std::string sjis = Utf8ToSjis(nativePath);
    // Backslashes would read as folder marks in a game path.
    if (SjisToUtf8(sjis) == nativePath && nativePath.find('\\') == std::string::npos) {
        sjisPath = sjis;
        return true;
    }
    const std::string copy = scratch.file(copyName);
    std::error_code ec;
    fs::copy_file(nativePath, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return Fail(error, "cannot copy " + nativePath + ": " + ec.message());
    sjisPath = copy;
    return true;
}

std::unique_ptr<TArcLoad> OpenArchiveOrFolder(const std::string& nativePath,
                                              const std::string& packedName, TTempDir& scratch,
                                              TMessages& messages, std::string* error) {
    std::error_code ec;
    std::string file = nativePath;
    if (fs::is_directory(nativePath, ec)) {
        file = scratch.file(packedName);
        if (!PackFolder(nativePath, file, error))
            return nullptr;
    } else if (!IsArchiveFile(nativePath)) {
        Fail(error, nativePath + " is neither an archive nor a folder");
        return nullptr;
    }
    std::string sjis;
    if (!GamePath(file, packedName, scratch, sjis, error))
        return nullptr;
    auto arc = std::make_unique<TArcLoad>(messages);
    if (!arc->OpenArchive(sjis)) {
        Fail(error, "cannot open the archive " + nativePath);
        return nullptr;
    }
    return arc;
}

std::unique_ptr<TArcLoad> OpenScenarios(const std::vector<std::string>& files,
                                        const std::string& source, TTempDir& scratch,
                                        TMessages& messages, std::string* error) {
    // A single archive file with no inline source is opened directly; an archive given together
    // with anything else is refused in the loop below.
    if (files.size() == 1 && source.empty() && IsArchiveFile(files[0]))
        return OpenArchiveOrFolder(files[0], "Pomu.scb", scratch, messages, error);
    if (files.empty() && source.empty()) {
        Fail(error, "no scenarios given");
        return nullptr;
    }
    TScnAssembler assembler;
    std::string why;
    for (const std::string& path : files) {
        std::string text;
        if (IsArchiveFile(path)) {
            Fail(error, path + ": an archive goes alone, without text sources");
            return nullptr;
        }
        if (!ReadText(path, text)) {
            Fail(error, "cannot read " + path);
            return nullptr;
        }
        if (!assembler.Assemble(text, &why)) {
            Fail(error, path + ": " + why);
            return nullptr;
        }
    }
    // The inline source is assembled after all the files, into the same assembler.
    if (!source.empty() && !assembler.Assemble(source, &why)) {
        Fail(error, "scenario source: " + why);
        return nullptr;
    }
    const std::string archive = scratch.file("Pomu.scb");
    if (!assembler.WriteArchive(archive, &why)) {
        Fail(error, why);
        return nullptr;
    }
    // The assembled archive is opened like any other file, under the same scratch name.
    return OpenArchiveOrFolder(archive, "Pomu.scb", scratch, messages, error);
}
