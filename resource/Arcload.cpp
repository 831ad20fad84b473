#include "resource/Arcload.h"

#include "platform/ByteIO.h"
#include "platform/ShiftJis.h"

#include <cstring>

namespace {

const char kNotFound[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
                         "\x82\xDC\x82\xB9\x82\xF1:"; // "ファイルが見つかりません:"
const char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9"
    "\x82\xF1:"; // "ファイルが開けません:"

// One folder or file record of the directory: u8 L, the zero-terminated name,
// and two u32 numbers at L. False when any of it lies outside the directory.
struct TRecord {
    std::string name;
    uint32_t first = 0;
    uint32_t second = 0;
    size_t next = 0;
};

bool ReadRecord(const TByteView& dir, size_t pos, TRecord& rec) {
    uint8_t len;
    if (!dir.U8(pos, len) || !dir.CString(pos + 1, dir.size(), rec.name))
        return false;
    if (!dir.U32(pos + len, rec.first) || !dir.U32(pos + len + 4, rec.second))
        return false;
    rec.next = pos + len + 8;
    return true;
}

} // namespace

TArcLoad::TArcLoad(TMessages& messages) : messages_(messages) {}

// The entry handle belongs to whoever looked it up: it is not closed here.
TArcLoad::~TArcLoad() = default;

uint32_t TArcLoad::DirectoryOffset() const {
    return LoadLE32(Header + 8);
}
uint16_t TArcLoad::FolderCount() const {
    return LoadLE16(Header + 16);
}

bool TArcLoad::OpenArchive(const std::string& path) {
    if (!FileExists(path))
        return false;
    ArchivePath = path;
    TFileHandle file(FileOpen(path, fmOpenRead | fmShareDenyNone));
    if (!file.valid())
        return false;
    ArchiveDate = FileGetDate(file.get());
    if (FileRead(file.get(), Header, kHeaderSize) != static_cast<int>(kHeaderSize))
        return false;
    if (std::memcmp(Header, "ARCG", 4) != 0 || LoadLE32(Header + 4) != kVersion)
        return false;

    // The directory must lie inside the file: a damaged size must not make
    // us allocate or read past what is there.
    uint32_t offset = DirectoryOffset();
    uint32_t size = LoadLE32(Header + 12);
    int64_t fileSize = FileSize(file.get());
    if (fileSize < 0 || offset > fileSize || size > fileSize - offset)
        return false;
    std::vector<uint8_t> dir(size);
    if (FileSeek(file.get(), offset, soFromBeginning) != offset ||
        FileRead(file.get(), dir.data(), static_cast<int>(size)) != static_cast<int>(size))
        return false;
    Directory = std::move(dir);
    opened_ = true;
    return true;
}

bool TArcLoad::Open(const std::string& name) {
    return Locate(name, true);
}

int TArcLoad::FindIndex(const std::string& name) {
    return Locate(name, false) ? FileIndex : -1;
}

int TArcLoad::Read(void* buffer, int count) {
    if (EntryHandle == kInvalidHandle)
        return 0;
    int r = FileRead(EntryHandle, buffer, count);
    return r < 0 ? 0 : r;
}

void TArcLoad::Close() {
    if (EntryHandle != kInvalidHandle) {
        FileClose(EntryHandle);
        EntryHandle = kInvalidHandle;
    }
}

void TArcLoad::Detach() {
    EntryHandle = kInvalidHandle;
    EntrySize = 0;
    EntryOffset = 0;
}

bool TArcLoad::Locate(const std::string& name, bool showMessages) {
    LastName = name;
    auto notFound = [&] {
        if (showMessages)
            messages_.ShowMessage(kNotFound + name);
        return false;
    };

    size_t cut = LastDelimiter("\\:", name);
    std::string folder, file;
    if (cut == std::string::npos) {
        file = name;
    } else {
        folder = name.substr(0, cut);
        file = name.substr(cut + 1);
    }
    // The parts live in 128-byte buffers in the original; a longer part
    // cannot name anything stored.
    if (!opened_ || folder.size() >= kPartRoom || file.size() >= kPartRoom)
        return notFound();

    TByteView dir(Directory);
    TRecord rec;
    size_t pos = 0;
    int folderIndex = -1;
    for (int i = 0; i < FolderCount(); ++i) {
        if (!ReadRecord(dir, pos, rec))
            return notFound();
        if (CompareArcName(rec.name, folder) == 0) {
            folderIndex = i;
            break;
        }
        pos = rec.next;
    }
    if (folderIndex < 0)
        return notFound();
    FolderIndex = folderIndex;

    uint32_t table = rec.first - DirectoryOffset();
    if (rec.first < DirectoryOffset() || table >= Directory.size())
        return notFound();
    auto count = static_cast<int32_t>(rec.second);
    pos = table;
    for (int32_t i = 0; i < count; ++i) {
        TRecord entry;
        if (!ReadRecord(dir, pos, entry))
            return notFound();
        if (CompareArcName(entry.name, file) == 0) {
            FileIndex = i;
            EntryOffset = entry.first;
            EntrySize = entry.second;
            EntryHandle = FileOpen(ArchivePath, fmOpenRead | fmShareDenyNone);
            if (EntryHandle == kInvalidHandle) {
                if (showMessages)
                    messages_.ShowMessage(kCannotOpen + name);
                return false;
            }
            FileSeek(EntryHandle, EntryOffset, soFromBeginning);
            return true;
        }
        pos = entry.next;
    }
    return notFound();
}
