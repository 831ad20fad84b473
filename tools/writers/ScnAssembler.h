// The script assembler: turns the readable text form of scenarios and of the
// flag and register name tables (tools/scnasm/README.md) into the bytes the
// player reads, and writes them into a scenario archive. It can also write
// damaged records on purpose (a wrong length, a text without its
// terminator, a scenario or table without its end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TArcWriter;

// One entry of a name table: the number, the Shift-JIS name and, when set,
// the length byte to write instead of the computed one.
struct TNameEntry {
    TNameEntry() = default;
    TNameEntry(int number, std::string sjisName, std::optional<int> length = {},
               bool noTerminator = false)
        : Number(number), SjisName(std::move(sjisName)), LengthOverride(length),
          NoTerminator(noTerminator) {}

    int Number = 0;
    std::string SjisName;
    std::optional<int> LengthOverride;
    bool NoTerminator = false;
};

// "FlgTbl": length (signed byte), flag number (signed byte), name, NUL.
std::vector<uint8_t> BuildFlagTable(const std::vector<TNameEntry>& entries, bool terminate = true);
// "RegTbl": length (signed byte), register number (i16), name, NUL.
std::vector<uint8_t> BuildRegisterTable(const std::vector<TNameEntry>& entries,
                                        bool terminate = true);

class TScnAssembler {
public:
    struct TScenario {
        std::string SjisName;
        std::vector<uint8_t> Bytes;
    };

    // Assembles a source with its section lines; sections add up over
    // several calls. False with a message naming the line on the first error.
    bool Assemble(std::string_view source, std::string* error = nullptr);
    // Record lines only, as the body of a new scenario of that name.
    bool AssembleRecords(std::string_view source, const std::string& sjisName,
                         std::string* error = nullptr);
    // Adds every scenario and the name tables that were given to an archive.
    void AddTo(TArcWriter& writer) const;
    bool WriteArchive(const std::string& nativePath, std::string* error = nullptr) const;

    std::vector<TScenario> Scenarios;
    std::vector<TNameEntry> FlagNames;
    std::vector<TNameEntry> RegisterNames;
    bool HasFlagTable = false;
    bool HasRegisterTable = false;
    bool FlagTableEnds = true;
    bool RegisterTableEnds = true;

private:
    bool AssembleFrom(std::string_view source, std::string* error, bool inScenario);
};

// The records of one scenario (no section lines) assembled into its bytes;
// throws std::runtime_error on a bad source. For tests and seeds.
std::vector<uint8_t> AssembleScenario(std::string_view source);
