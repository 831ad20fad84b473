/*
 * Reads an "MBF0" image bank: a 32-byte header, a name table, an optional base image, then one
 * bitmap record per entry. LoadFromStream gives each record the next name from the table. Below
 * the header's size threshold every image is decoded at once. Above it, only each record's offset
 * is kept, along with a copy of the stream. Lookups go through FetchEntry, which in a lazy bank
 * decodes on demand and keeps at most kSlots images, tracked in Slots and DecodedCount.
 */
#include "resource/Mbf.h"

#include "platform/ByteIO.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Walks the name table's records; a record that does not fit in the table
// ends it, and the names after it are empty.
class TNameTable {
public:
    explicit TNameTable(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Each record is a length byte counting the whole record, one more byte, then the name. For
    // example, bytes 6, x, 'a', 'b', 'c', 0 give "abc" and move pos_ to 6. A zero length or a
    // record past the table's end sets done_, so every later call also returns an empty string.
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
    THandleStream in(h, true);
    LoadFromStream(*in);
}

void TMBF::LoadFromStream(TReadStream& in) {
    std::fill(std::begin(Slots), std::end(Slots), -1);
    // Copied before the header is read: FileOffset is origin plus position, and Decode reads each
    // record back from this copy.
    const TReadStream bank = in;
    auto refuse = [&](const char* why) { LogRefusal(TLogCategory::Bank, in, why); };
    uint8_t header[32];
    if (!in.ReadExactly(header, 32) || std::memcmp(header, "MBF0", 4) != 0)
        return refuse("no \"MBF0\" image bank");
    uint32_t count = LoadLE32(header + 4);
    const uint32_t headerAndNames = LoadLE32(header + 8);
    const uint32_t flags = LoadLE32(header + 12);
    // The header's word at offset 16 picks the mode, not the stream's real size.
    Lazy = LoadLE32(header + 16) >= LazyThreshold;
    Entries.clear();
    BaseImage.reset();
    records_.reset();
    DecodedCount = 0;

    // Sizes come from the file: the table and the entries must fit in it.
    if (headerAndNames < 32 || headerAndNames - 32 > in.Remaining())
        return refuse("the name table runs past the end");
    std::vector<uint8_t> table(headerAndNames - 32);
    if (!in.ReadExactly(table.data(), table.size()))
        return refuse("the name table cannot be read");
    TNameTable names(std::move(table));

    if (flags & 1) {
        BaseImage = std::make_unique<TDIBUnit>();
        BaseImage->LoadFromStream(in, false);
        // The base image takes the table's first name, so entry names start at its second record.
        names.Next();
    }
    // Every record has at least its 14-byte file header.
    if (count > in.Remaining() / 14) {
        // For example, with 100 bytes left, at most 7 entries are kept.
        refuse("more images than the bank has room for: the rest are left out");
        count = static_cast<uint32_t>(in.Remaining() / 14);
    }
    Entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tagUNITCASH e;
        e.Index = static_cast<int32_t>(i);
        e.FileOffset = static_cast<int32_t>(in.Origin() + in.Tell());
        e.Name = names.Next();
        if (Lazy) {
            uint8_t rec[14];
            if (!in.ReadExactly(rec, 14)) {
                refuse("an image record runs past the end: the rest are left out");
                break;
            }
            uint32_t bfSize = LoadLE32(rec + 2);
            // bfSize counts the 14 bytes just read, so 1078 skips 1064. A failed skip moves to the
            // end, so the next record read fails and ends the loop.
            if (!in.Skip(bfSize > 14 ? bfSize - 14 : 0))
                in.Seek(in.Size());
        } else {
            e.Unit = std::make_unique<TDIBUnit>();
            e.Unit->LoadFromStream(in, false);
            e.Unit->Name = e.Name;
        }
        Entries.push_back(std::move(e));
    }
    // A lazy bank reads its records again as they are fetched.
    if (Lazy)
        records_ = bank;
}

TDIBUnit* TMBF::GetUnitByIndex(int index) {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return FetchEntry(index, Entries[index]);
}

TDIBUnit* TMBF::GetUnitByName(const std::string& name) {
    // With duplicate names, the first entry wins.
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
    std::unique_ptr<TDIBUnit> unit = Decode(entry);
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

std::unique_ptr<TDIBUnit> TMBF::Decode(const tagUNITCASH& entry) const {
    auto unit = std::make_unique<TDIBUnit>();
    if (records_) {
        TReadStream record = records_->From(entry.FileOffset - records_->Origin());
        unit->LoadFromStream(record, false);
    }
    unit->Name = entry.Name;
    return unit;
}

void TMBF::DecodeAll() {
    if (!Lazy)
        return;
    for (tagUNITCASH& e : Entries) {
        if (e.Unit)
            continue;
        e.Unit = Decode(e);
    }
    // With Lazy false, FetchEntry only returns stored units, so none is destroyed before the bank.
    Lazy = false;
    records_.reset();
    DecodedCount = 0;
    std::fill(std::begin(Slots), std::end(Slots), -1);
}
