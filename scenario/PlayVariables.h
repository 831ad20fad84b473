// The script's variables and the player's memory across runs: 1024 flags and
// 1024 registers, the flag and register name tables read from the scenario
// archive, the seen marks of pictures and scenarios and the bitmap of the
// messages ever shown.
//
// Numbers come from scripts and tables, which are outside input: a flag or
// register outside 0..1023 and a seen-mark slot of 512 or above are left
// alone when written and read as clear or unseen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TPlayVariables {
public:
    static constexpr int kVariableCount = 1024;
    static constexpr int kSeenMarkCount = 512;
    static constexpr int kReadMapSize = 8192;
    static constexpr uint32_t kMessageIdCount = kReadMapSize * 8u;

    // The areas as the save image (flags, registers) and the system file
    // (marks, read map) store them, copied whole by the shell.
    std::array<int16_t, kVariableCount> Registers{};
    std::array<uint8_t, kVariableCount> Flags{};
    std::array<uint8_t, kSeenMarkCount> ScenarioSeen{};
    std::array<uint8_t, kSeenMarkCount> PictureSeen{};
    std::array<uint8_t, kReadMapSize> ReadMap{};

    // Whether n numbers a flag or a register.
    static constexpr bool IsVariable(int n) { return n >= 0 && n < kVariableCount; }
    // Zeroes the flags and the registers.
    void ClearVariables();
    // Flag n and register n; a number outside reads as 0.
    uint8_t FlagAt(int n) const { return IsVariable(n) ? Flags[static_cast<size_t>(n)] : 0; }
    int16_t RegisterAt(int n) const {
        return IsVariable(n) ? Registers[static_cast<size_t>(n)] : 0;
    }
    // Sets or clears flag n; false (nothing changed) for a number outside.
    bool SetFlag(int n, bool set);
    // "+", "-" or "=" the value to register r in 16-bit wrapping arithmetic;
    // any other operation leaves it. False for a number outside.
    bool ChangeRegister(int r, uint8_t operation, int16_t value);

    // The name tables, copies of "FlgTbl" and "RegTbl"; absent until given.
    bool HasFlagNames() const { return flagNames_.has_value(); }
    bool HasRegisterNames() const { return registerNames_.has_value(); }
    void SetFlagNames(std::vector<uint8_t> table) { flagNames_ = std::move(table); }
    void SetRegisterNames(std::vector<uint8_t> table) { registerNames_ = std::move(table); }
    // The variable that the first entry of that exact name stands for, or
    // null (no such entry, the number -1, or a number outside).
    uint8_t* FindFlag(const std::string& name);
    int16_t* FindRegister(const std::string& name);
    // Every name of a table in table order; the list's count.
    int FlagNames(std::vector<std::string>& list) const;
    int RegisterNames(std::vector<std::string>& list) const;

    // The seen mark of an archive entry: its file index plus its name's
    // bytes read as signed, the low byte, or bits 8-15 when that is 0.
    static uint8_t SeenMark(int index, const std::string& name);
    // Pictures are marked only in the folder "EV\" and by their upper-cased
    // name; scenarios by their exact name.
    void MarkPictureSeen(const std::string& name, int index);
    void MarkScenarioSeen(const std::string& name, int index);
    // Whether the entry of that index and name is marked.
    bool IsPictureSeenAt(int index, const std::string& name) const;
    bool IsScenarioSeenAt(int index, const std::string& name) const;

    // Whether message id was read; nothing for ids beyond the bitmap.
    std::optional<bool> IsMessageRead(uint32_t id) const;
    void MarkMessageRead(uint32_t id);

private:
    std::optional<std::vector<uint8_t>> flagNames_;
    std::optional<std::vector<uint8_t>> registerNames_;
};
