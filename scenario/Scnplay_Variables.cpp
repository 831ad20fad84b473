// Flags, registers, their name tables, and the seen marks and read text
// that the player keeps across runs.
//
// Numbers come from scripts and tables, which are outside input: a flag or
// register outside 0..1023 and a seen-mark slot of 512 or above are left
// alone when written and read as clear or unseen.
#include "scenario/Scnplay.h"

#include "platform/ShiftJis.h"

namespace {

const char kFlagTable[] = "FlgTbl";
const char kRegisterTable[] = "RegTbl";

bool ValidVariable(int n) {
    return n >= 0 && n < TScnPlay::kVariableCount;
}

bool ValidSeenSlot(int n) {
    return n >= 0 && n < TScnPlay::kSeenMarkCount;
}

// One entry of a name table.
struct TNameRecord {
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
        const int len = static_cast<int8_t>(t[pos]);
        if (len < 1 + numberBytes + 1 || static_cast<size_t>(len) > t.size() - pos)
            return;
        const size_t nameStart = pos + 1 + static_cast<size_t>(numberBytes);
        const size_t end = pos + static_cast<size_t>(len);
        size_t nul = nameStart;
        while (nul < end && t[nul] != 0)
            ++nul;
        if (nul == end)
            return;
        int number = numberBytes == 1 ? static_cast<int8_t>(t[pos + 1])
                                      : static_cast<int16_t>(t[pos + 1] | t[pos + 2] << 8);
        TNameRecord rec{number,
                        std::string(reinterpret_cast<const char*>(&t[nameStart]), nul - nameStart)};
        if (!visit(rec))
            return;
        pos = end;
    }
}

// The number the first entry of that name stands for, or -1.
int LookUpName(const std::optional<std::vector<uint8_t>>& table, int numberBytes,
               const std::string& name) {
    int found = -1;
    WalkNameTable(table, numberBytes, [&](const TNameRecord& rec) {
        if (rec.name != name)
            return true;
        found = rec.number;
        return false;
    });
    return found;
}

int ListNames(const std::optional<std::vector<uint8_t>>& table, int numberBytes,
              std::vector<std::string>& list) {
    list.clear();
    WalkNameTable(table, numberBytes, [&](const TNameRecord& rec) {
        list.push_back(rec.name);
        return true;
    });
    return static_cast<int>(list.size());
}

} // namespace

uint8_t TScnPlay::SeenMark(int index, const std::string& name) {
    int32_t sum = index;
    for (char c : name)
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                                   static_cast<uint32_t>(static_cast<int32_t>(c)));
    const uint32_t u = static_cast<uint32_t>(sum);
    const uint8_t low = static_cast<uint8_t>(u);
    return low != 0 ? low : static_cast<uint8_t>(u >> 8);
}

void TScnPlay::ClearVariables() {
    Flags.fill(0);
    Registers.fill(0);
}

void TScnPlay::LoadVariableNames() {
    if (!ScenarioArchive)
        return;
    if (!FlagNameTable && ScenarioArchive->Open(kFlagTable))
        FlagNameTable = ReadEntry(*ScenarioArchive);
    if (!RegisterNameTable && ScenarioArchive->Open(kRegisterTable))
        RegisterNameTable = ReadEntry(*ScenarioArchive);
}

uint8_t* TScnPlay::FindFlag(const std::string& name) {
    int n = LookUpName(FlagNameTable, 1, name);
    return ValidVariable(n) ? &Flags[static_cast<size_t>(n)] : nullptr;
}

int16_t* TScnPlay::FindRegister(const std::string& name) {
    int n = LookUpName(RegisterNameTable, 2, name);
    return ValidVariable(n) ? &Registers[static_cast<size_t>(n)] : nullptr;
}

int TScnPlay::GetFlagNames(std::vector<std::string>& list) const {
    return ListNames(FlagNameTable, 1, list);
}

int TScnPlay::GetRegisterNames(std::vector<std::string>& list) const {
    return ListNames(RegisterNameTable, 2, list);
}

void TScnPlay::CmdFlag(const TScriptRecord& rec) {
    const int n = rec.I16(3);
    if (!ValidVariable(n))
        return;
    Flags[static_cast<size_t>(n)] = rec.U8(2) == '-' ? 0 : 1;
    if (OnFlagChanged)
        Fire(OnFlagChanged, n);
}

void TScnPlay::CmdRegister(const TScriptRecord& rec) {
    const int r = rec.I16(3);
    if (!ValidVariable(r))
        return;
    int16_t& reg = Registers[static_cast<size_t>(r)];
    const int16_t v = rec.I16(5);
    switch (rec.U8(2)) {
    case '+':
        reg = static_cast<int16_t>(static_cast<uint16_t>(reg) + static_cast<uint16_t>(v));
        break;
    case '-':
        reg = static_cast<int16_t>(static_cast<uint16_t>(reg) - static_cast<uint16_t>(v));
        break;
    case '=':
        reg = v;
        break;
    default:
        break;
    }
    if (OnRegisterChanged)
        Fire(OnRegisterChanged, r);
}

void TScnPlay::MarkPictureSeen(const std::string& name, int index) {
    size_t cut = LastDelimiter("\\", name);
    std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    if (!AnsiSameText(folder, "EV\\") || !ValidSeenSlot(index))
        return;
    PictureSeen[static_cast<size_t>(index)] = SeenMark(index, AnsiUpperCase(name));
}

void TScnPlay::MarkScenarioSeen(const std::string& name, int index) {
    if (ValidSeenSlot(index))
        ScenarioSeen[static_cast<size_t>(index)] = SeenMark(index, name);
}

bool TScnPlay::IsPictureSeen(const std::string& name) {
    if (!PictureArchive)
        return false;
    int index = PictureArchive->FindIndex(name);
    if (index < 0)
        return false;
    PictureArchive->Close();
    return ValidSeenSlot(index) &&
           PictureSeen[static_cast<size_t>(index)] == SeenMark(index, AnsiUpperCase(name));
}

int TScnPlay::FindScenario(const std::string& name) {
    if (!ScenarioArchive)
        return -1;
    int index = ScenarioArchive->FindIndex(name);
    if (index >= 0)
        ScenarioArchive->Close();
    return index;
}

bool TScnPlay::IsScenarioSeen(const std::string& name) {
    int index = FindScenario(name);
    return ValidSeenSlot(index) &&
           ScenarioSeen[static_cast<size_t>(index)] == SeenMark(index, name);
}

// Empty until the script menus are built: disables the items of the first
// script menu that name pictures not yet seen.
void TScnPlay::GreyUnseenPictures() {}

// Empty until the script menus are built: the same for scenarios.
void TScnPlay::GreyUnseenScenarios() {}
