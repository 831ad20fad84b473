/*
 * Holds the script's flags and registers, looks names up in the flag and register tables, and
 * works out the one-byte seen marks of pictures and scenarios and the read bits of messages. Every
 * access checks its number against its array first, so out-of-range numbers from scripts or tables
 * change nothing. One template walks both name tables, for lookup and for listing: flag tables
 * carry one-byte numbers and register tables two-byte ones. A seen mark is recomputed from the
 * index and name on each check and compared with the stored byte.
 */
#include "scenario/PlayVariables.h"

#include "platform/ShiftJis.h"

namespace {

bool ValidSeenSlot(int n) {
    return n >= 0 && n < TPlayVariables::kSeenMarkCount;
}

// One entry of a name table.
struct TTableEntry {
    int number;
    std::string name;
};

// Walks a name table: records of a signed length byte counting the whole
// record, a number of numberBytes bytes and a NUL-terminated name. A length
// of 0 ends the table, and so do a length that cannot hold the record, a
// record that runs past the data and a name without its terminator in the
// record. The visitor returns false to stop.
template <class F>
void WalkNameTable(const std::optional<std::vector<uint8_t>>& table, int numberBytes, F visit) {
    if (!table)
        return;
    const std::vector<uint8_t>& t = *table;
    for (size_t pos = 0; pos < t.size();) {
        // The length byte is read as signed, so bytes 0x80 to 0xFF give negative lengths and end
        // the table. The minimum covers the length byte, the number and a terminator: 3 for flags
        // and 4 for registers. The second test is written as a subtraction so it cannot overflow.
        const int len = static_cast<int8_t>(t[pos]);
        if (len < 1 + numberBytes + 1 || static_cast<size_t>(len) > t.size() - pos)
            return;
        const size_t nameStart = pos + 1 + static_cast<size_t>(numberBytes);
        const size_t end = pos + static_cast<size_t>(len);
        size_t nul = nameStart;
        while (nul < end && t[nul] != 0)
            ++nul;
        // A record whose name has no zero inside it ends the walk rather than being read past.
        if (nul == end)
            return;
        // Two-byte numbers are little-endian and signed: 0x05 0x01 gives 261, and 0xFF 0xFF gives
        // -1, which IsVariable then rejects.
        int number = numberBytes == 1 ? static_cast<int8_t>(t[pos + 1])
                                      : static_cast<int16_t>(t[pos + 1] | t[pos + 2] << 8);
        TTableEntry entry{
            number, std::string(reinterpret_cast<const char*>(&t[nameStart]), nul - nameStart)};
        if (!visit(entry))
            return;
        // Any bytes between the name's terminator and the record's end are skipped.
        pos = end;
    }
}

// The number the first entry of that name stands for, or -1.
int LookUpName(const std::optional<std::vector<uint8_t>>& table, int numberBytes,
               const std::string& name) {
    int found = -1;
    // Returning false on the first match means later duplicates of a name are never reached.
    WalkNameTable(table, numberBytes, [&](const TTableEntry& entry) {
        if (entry.name != name)
            return true;
        found = entry.number;
        return false;
    });
    return found;
}

int ListNames(const std::optional<std::vector<uint8_t>>& table, int numberBytes,
              std::vector<std::string>& list) {
    list.clear();
    WalkNameTable(table, numberBytes, [&](const TTableEntry& entry) {
        list.push_back(entry.name);
        return true;
    });
    return static_cast<int>(list.size());
}

} // namespace

void TPlayVariables::ClearVariables() {
    Flags.fill(0);
    Registers.fill(0);
}

bool TPlayVariables::SetFlag(int n, bool set) {
    if (!IsVariable(n))
        return false;
    Flags[static_cast<size_t>(n)] = set ? 1 : 0;
    return true;
}

bool TPlayVariables::ChangeRegister(int r, uint8_t operation, int16_t value) {
    if (!IsVariable(r))
        return false;
    int16_t& reg = Registers[static_cast<size_t>(r)];
    switch (operation) {
    case '+':
        // The sum is taken in unsigned 16 bits, so the wrap is defined: 32767 + 1 stores -32768.
        reg = static_cast<int16_t>(static_cast<uint16_t>(reg) + static_cast<uint16_t>(value));
        break;
    case '-':
        reg = static_cast<int16_t>(static_cast<uint16_t>(reg) - static_cast<uint16_t>(value));
        break;
    case '=':
        reg = value;
        break;
    // An unknown operation still reports success, because the register number was valid.
    default:
        break;
    }
    return true;
}

uint8_t* TPlayVariables::FindFlag(const std::string& name) {
    // A missing name gives -1, which fails IsVariable just as a negative table number does, so the
    // result is null.
    int n = LookUpName(flagNames_, 1, name);
    return IsVariable(n) ? &Flags[static_cast<size_t>(n)] : nullptr;
}

int16_t* TPlayVariables::FindRegister(const std::string& name) {
    int n = LookUpName(registerNames_, 2, name);
    return IsVariable(n) ? &Registers[static_cast<size_t>(n)] : nullptr;
}

int TPlayVariables::FlagNames(std::vector<std::string>& list) const {
    return ListNames(flagNames_, 1, list);
}

int TPlayVariables::RegisterNames(std::vector<std::string>& list) const {
    return ListNames(registerNames_, 2, list);
}

uint8_t TPlayVariables::SeenMark(int index, const std::string& name) {
    // The sum starts at the index and adds each character. For index 3 and the name "AB", 3 + 65 +
    // 66 = 134, which is the mark. When the low byte is 0, as for a sum of 256, bits 8-15 give the
    // mark 1.
    int32_t sum = index;
    for (char c : name)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                                   static_cast<uint32_t>(static_cast<int32_t>(c)));
    const uint32_t u = static_cast<uint32_t>(sum);
    const uint8_t low = static_cast<uint8_t>(u);
    return low != 0 ? low : static_cast<uint8_t>(u >> 8);
}

void TPlayVariables::MarkPictureSeen(const std::string& name, int index) {
    // The folder is everything up to and including the last backslash. "EV\X.BMP" gives "EV\",
    // while a name with no backslash gives an empty folder and is not marked.
    size_t cut = LastDelimiter("\\", name);
    std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    if (!AnsiSameText(folder, "EV\\") || !ValidSeenSlot(index))
        return;
    // The name is upper-cased here and in IsPictureSeenAt, so the mark matches whatever case the
    // name is given in.
    PictureSeen[static_cast<size_t>(index)] = SeenMark(index, AnsiUpperCase(name));
}

void TPlayVariables::MarkScenarioSeen(const std::string& name, int index) {
    if (ValidSeenSlot(index))
        ScenarioSeen[static_cast<size_t>(index)] = SeenMark(index, name);
}

bool TPlayVariables::IsPictureSeenAt(int index, const std::string& name) const {
    // This check does not look at the folder; only the index and the upper-cased name decide it.
    return ValidSeenSlot(index) &&
           PictureSeen[static_cast<size_t>(index)] == SeenMark(index, AnsiUpperCase(name));
}

bool TPlayVariables::IsScenarioSeenAt(int index, const std::string& name) const {
    return ValidSeenSlot(index) &&
           ScenarioSeen[static_cast<size_t>(index)] == SeenMark(index, name);
}

std::optional<bool> TPlayVariables::IsMessageRead(uint32_t id) const {
    if (id >= kMessageIdCount)
        return std::nullopt;
    // For example, id 10 is bit 2 of byte 1.
    return (ReadMap[id / 8] & (1u << (id & 7))) != 0;
}

void TPlayVariables::MarkMessageRead(uint32_t id) {
    if (id < kMessageIdCount)
        ReadMap[id / 8] |= static_cast<uint8_t>(1u << (id & 7));
}
