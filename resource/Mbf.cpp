#include "resource/Mbf.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <cstring>

namespace {

// Walks the name table's records; a record that does not fit in the table
// ends it, and the names after it are empty.
class TNameTable {
public:
    explicit TNameTable(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::string Next() {
        TByteView v(bytes_);
        uint8_t len;
        if (done_ || !v.U8(pos_, len) || len == 0 || !v.Fits(pos_, len)) {
            done_ = true;
            return {};
        }
        std::string name;
        if (len > 2 && !v.CString(pos_ + 2, len - 2u, name)) {
            // No terminator inside the record: the record's bytes are the name.
            name.assign(reinterpret_cast<const char*>(bytes_.data() + pos_ + 2), len - 2u);
        }
        pos_ += len;
        return name;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    bool done_ = false;
};

} // namespace

TMBF::TMBF() = default;
TMBF::~TMBF() = default;

void TMBF::Load(const std::string& path, THandle h) {
    Path = path;
    LoadFromHandle(h);
}

void TMBF::LoadFromHandle(THandle h) {
    TFileHandle file(h);
    std::fill(std::begin(Slots), std::end(Slots), -1);
    uint8_t header[32];
    if (FileRead(h, header, 32) != 32 || std::memcmp(header, "MBF0", 4) != 0)
        return;
    uint32_t count = LoadLE32(header + 4);
    const uint32_t headerAndNames = LoadLE32(header + 8);
    const uint32_t flags = LoadLE32(header + 12);
    Lazy = LoadLE32(header + 16) >= LazyThreshold;
    Entries.clear();
    BaseImage.reset();
    DecodedCount = 0;

    // Sizes come from the file: the table and the entries must fit in it.
    const int64_t size = FileSize(h);
    int64_t pos = FileSeek(h, 0, soFromCurrent);
    if (headerAndNames < 32 || pos < 0 || size < pos || headerAndNames - 32 > size - pos)
        return;
    std::vector<uint8_t> table(headerAndNames - 32);
    if (!table.empty() &&
        FileRead(h, table.data(), static_cast<int>(table.size())) != static_cast<int>(table.size()))
        return;
    TNameTable names(std::move(table));

    if (flags & 1) {
        BaseImage = std::make_unique<TDIBUnit>();
        BaseImage->LoadFromHandle(h);
        names.Next();
    }
    // Every record has at least its 14-byte file header.
    pos = FileSeek(h, 0, soFromCurrent);
    count = static_cast<uint32_t>(std::min<int64_t>(count, std::max<int64_t>(0, size - pos) / 14));
    Entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tagUNITCASH e;
        e.Index = static_cast<int32_t>(i);
        e.FileOffset = static_cast<int32_t>(FileSeek(h, 0, soFromCurrent));
        e.Name = names.Next();
        if (Lazy) {
            uint8_t rec[14];
            if (FileRead(h, rec, 14) != 14)
                break;
            uint32_t bfSize = LoadLE32(rec + 2);
            FileSeek(h, bfSize > 14 ? bfSize - 14 : 0, soFromCurrent);
        } else {
            e.Unit = std::make_unique<TDIBUnit>();
            e.Unit->LoadFromHandle(h);
            e.Unit->Name = e.Name;
        }
        Entries.push_back(std::move(e));
    }
}

TDIBUnit* TMBF::GetUnitByIndex(int index) {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return FetchEntry(index, Entries[index]);
}

TDIBUnit* TMBF::GetUnitByName(const std::string& name) {
    for (tagUNITCASH& e : Entries)
        if (e.Name == name)
            return FetchEntry(e.Index, e);
    return nullptr;
}

TDIBUnit* TMBF::FetchEntry(int index, tagUNITCASH& entry) {
    if (!Lazy)
        return entry.Unit.get();
    if (entry.Unit) {
        for (int k = 0; k < kSlots; ++k)
            if (Slots[k] == index) {
                std::swap(Slots[0], Slots[k]);
                break;
            }
        return entry.Unit.get();
    }
    auto unit = std::make_unique<TDIBUnit>();
    THandle h = FileOpen(Path, fmOpenRead);
    if (h != kInvalidHandle) {
        FileSeek(h, entry.FileOffset, soFromBeginning);
        unit->LoadFromHandleAndClose(h);
    }
    unit->Name = entry.Name;
    if (DecodedCount >= kSlots) {
        int dropped = Slots[kSlots - 1];
        if (dropped >= 0 && dropped < GetCount())
            Entries[dropped].Unit.reset();
        Slots[kSlots - 1] = index;
    } else {
        Slots[DecodedCount++] = index;
    }
    entry.Unit = std::move(unit);
    return entry.Unit.get();
}

void TMBF::DecodeAll() {
    if (!Lazy)
        return;
    for (tagUNITCASH& e : Entries) {
        if (e.Unit)
            continue;
        e.Unit = std::make_unique<TDIBUnit>();
        THandle h = FileOpen(Path, fmOpenRead);
        if (h != kInvalidHandle) {
            FileSeek(h, e.FileOffset, soFromBeginning);
            e.Unit->LoadFromHandleAndClose(h);
        }
        e.Unit->Name = e.Name;
    }
    Lazy = false;
    DecodedCount = 0;
    std::fill(std::begin(Slots), std::end(Slots), -1);
}
