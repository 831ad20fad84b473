/*
 * Opens an "ARCG" archive by checking its 32-byte header and copying its directory into memory;
 * every lookup then walks that copy, folder records first, then the found folder's file table. A
 * lookup gives an entry's place as a file offset and size. The two opening forms differ only in
 * what they hand back. Open and Locate keep a freshly opened handle, seeked to the entry, in
 * EntryHandle until Close, TakeEntry or Detach. OpenStream gives a stream cut to the entry and
 * stores no handle. FindIndex only reads the directory.
 */
#include "resource/Arcload.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"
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
    // For a folder record, `first` is the file offset of its file table and `second` its file
    // count; for a file record, they are the entry's file offset and size.
    std::string name;
    uint32_t first = 0;
    uint32_t second = 0;
    size_t next = 0;
};

// With L = 6 at pos 0, the numbers are read at 6 and 10, and the next record starts at 14.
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

// An entry handle still held has no other owner.
TArcLoad::~TArcLoad() {
    Close();
}

// The header holds the directory's file offset at byte 8 and its size at byte 12, both
// little-endian, and the folder count as a 16-bit number at byte 16.
uint32_t TArcLoad::DirectoryOffset() const {
    return LoadLE32(Header + 8);
}
uint16_t TArcLoad::FolderCount() const {
    return LoadLE16(Header + 16);
}

bool TArcLoad::OpenArchive(const std::string& path) {
    auto refuse = [&](const char* why) {
        LogRefusal(TLogCategory::Archive, path, {}, why);
        return false;
    };
    if (!FileExists(path))
        return refuse("no such file");
    // Every lookup that opens an entry reopens the archive by this path.
    ArchivePath = path;
    THandle h = FileOpen(path, fmOpenRead | fmShareDenyNone);
    if (h == kInvalidHandle)
        return refuse("cannot be opened");
    ArchiveDate = FileGetDate(h);
    // The stream takes over h, so the handle goes with `file`.
    TReadStream file = TReadStream::OverHandle(h, true);
    if (!file.ReadExactly(Header, kHeaderSize))
        return refuse("shorter than its header");
    if (std::memcmp(Header, "ARCG", 4) != 0 || LoadLE32(Header + 4) != kVersion)
        return refuse("not an ARCG archive of version 1.0");

    // The directory must lie inside the file: a damaged size must not make
    // us allocate or read past what is there.
    const uint32_t size = LoadLE32(Header + 12);
    // A range that runs past the file's end comes back shorter, which the size check catches.
    TReadStream dirStream = file.Range(DirectoryOffset(), size);
    if (dirStream.Size() != size)
        return refuse("directory runs past the end of the file");
    std::vector<uint8_t> dir(size);
    if (!dirStream.ReadExactly(dir.data(), size))
        return refuse("directory cannot be read");
    Directory = std::move(dir);
    opened_ = true;
    return true;
}

bool TArcLoad::Open(const std::string& name) {
    return Locate(name, true);
}

// No handle is kept here: the stream has its own file, and EntryHandle stays invalid after
// Describe's Close.
std::optional<TReadStream> TArcLoad::OpenStream(const std::string& name) {
    if (!Describe(name, true))
        return std::nullopt;
    std::optional<TReadStream> file = TReadStream::OpenFile(ArchivePath);
    if (!file) {
        CannotOpen(name, true);
        return std::nullopt;
    }
    return Bounded(file->Range(EntryOffset, EntrySize), name);
}

// For an entry of 1000 bytes with only 600 left in the file, the range holds 600 bytes; those are
// logged as "cut to 600 bytes" and still returned.
TReadStream TArcLoad::Bounded(TReadStream entry, const std::string& name) const {
    if (entry.Size() < EntrySize)
        LogRefusal(TLogCategory::Archive, ArchivePath, name,
                   "the entry runs past the end of the archive: cut to " +
                       std::to_string(entry.Size()) + " bytes");
    entry.SetNames(ArchivePath, name);
    return entry;
}

TReadStream TArcLoad::TakeEntry() {
    if (EntryHandle == kInvalidHandle)
        return TReadStream();
    // Earlier Read calls may have moved the handle, so it is put back at the entry's first byte.
    FileSeek(EntryHandle, EntryOffset, soFromBeginning);
    TReadStream entry = TReadStream::OverHandle(EntryHandle, true).Range(0, EntrySize);
    // Cleared so that Close and the destructor leave the handle to the stream.
    EntryHandle = kInvalidHandle;
    return Bounded(std::move(entry), LastName);
}

int TArcLoad::FindIndex(const std::string& name) const {
    const std::optional<TPlace> place = FindEntry(name, false);
    return place ? place->FileIndex : -1;
}

// Returns 0 both when no entry is open and on a read error, so a caller sees either case as the
// end.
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

// Forgets the handle without closing it, since its new owner closes it.
void TArcLoad::Detach() {
    EntryHandle = kInvalidHandle;
    EntrySize = 0;
    EntryOffset = 0;
}

// On a miss the handle is already closed and LastName changed, but the indices, offset and size of
// the previous entry stay.
bool TArcLoad::Describe(const std::string& name, bool showMessages) {
    Close();
    LastName = name;
    const std::optional<TPlace> place = FindEntry(name, showMessages);
    if (!place)
        return false;
    FolderIndex = place->FolderIndex;
    FileIndex = place->FileIndex;
    EntryOffset = place->Offset;
    EntrySize = place->Size;
    return true;
}

bool TArcLoad::Locate(const std::string& name, bool showMessages) {
    if (!Describe(name, showMessages))
        return false;
    EntryHandle = FileOpen(ArchivePath, fmOpenRead | fmShareDenyNone);
    if (EntryHandle == kInvalidHandle) {
        CannotOpen(name, showMessages);
        return false;
    }
    FileSeek(EntryHandle, EntryOffset, soFromBeginning);
    return true;
}

void TArcLoad::CannotOpen(const std::string& name, bool showMessages) const {
    LogRefusal(TLogCategory::Archive, ArchivePath, name, "the archive cannot be opened again");
    if (showMessages)
        messages_.ShowMessage(kCannotOpen + name);
}

std::optional<TArcLoad::TPlace> TArcLoad::FindEntry(const std::string& name,
                                                    bool showMessages) const {
    // A silent lookup asks whether the entry is there: its misses are answers.
    auto notFound = [&](const char* why) -> std::optional<TPlace> {
        if (showMessages) {
            LogRefusal(TLogCategory::Archive, ArchivePath, name, why);
            messages_.ShowMessage(kNotFound + name);
        }
        return std::nullopt;
    };

    // The name splits at its last backslash or colon: "a\b:c" gives folder "a\b" and file "c". A
    // name with neither is looked up in the folder whose name matches an empty one.
    size_t cut = LastDelimiter("\\:", name);
    std::string folder, file;
    if (cut == std::string::npos) {
        file = name;
    } else {
        folder = name.substr(0, cut);
        file = name.substr(cut + 1);
    }
    // Each part has room for 127 bytes and its terminator; a longer part
    // names nothing stored and is not found.
    if (!opened_)
        return notFound("not found: the archive was not opened");
    if (folder.size() >= kPartRoom || file.size() >= kPartRoom)
        return notFound("not found: a part of the name is longer than 127 bytes");

    TByteView dir(Directory);
    TRecord rec;
    size_t pos = 0;
    int folderIndex = -1;
    // Folder records sit one after another from the directory's start.
    for (int i = 0; i < FolderCount(); ++i) {
        if (!ReadRecord(dir, pos, rec))
            return notFound("not found: a folder record runs past the directory");
        if (CompareArcName(rec.name, folder) == 0) {
            folderIndex = i;
            break;
        }
        pos = rec.next;
    }
    if (folderIndex < 0)
        return notFound("not found: no such folder");

    // rec.first is a file offset: with the directory at 0x40 and a table at 0x90, the table starts
    // at 0x50 in Directory. The order check stops an offset below the directory from wrapping.
    uint32_t table = rec.first - DirectoryOffset();
    if (rec.first < DirectoryOffset() || table >= Directory.size())
        return notFound("not found: the folder's file table lies outside the directory");
    // A count above the int32 range turns negative, so no record is read and the file is not
    // found.
    auto count = static_cast<int32_t>(rec.second);
    pos = table;
    for (int32_t i = 0; i < count; ++i) {
        TRecord entry;
        if (!ReadRecord(dir, pos, entry))
            return notFound("not found: a file record runs past the directory");
        if (CompareArcName(entry.name, file) == 0)
            return TPlace{folderIndex, i, entry.first, entry.second};
        pos = entry.next;
    }
    return notFound("not found: no such file in the folder");
}
