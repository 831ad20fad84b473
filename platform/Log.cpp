/*
 * A single state, created on first use and seeded from POMU_LOG, holds the enabled mask, a mutex,
 * and the capture switch and list. Each logging call checks the mask first. It then builds
 * "pomu[category] file: entry: reason" and hands the line to Write, which appends it to the
 * capture list or prints it to standard error. TLogCapture swaps in its own mask while it lives
 * and puts the saved one back at its end.
 */
#include "platform/Log.h"

#include "platform/ReadStream.h"
#include "platform/ShiftJis.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The order must match TLogCategory, because a category's value is both its bit index and its
// index here.
constexpr std::array<std::string_view, 7> kNames{"archive", "picture", "bank", "bundle",
                                                 "script",  "sound",   "shell"};
// Seven names give 0x7F.
constexpr uint32_t kAll = (1u << kNames.size()) - 1;

struct TLogState {
    // Atomic so that LogEnabled can read it without taking the lock.
    std::atomic<uint32_t> mask{0};
    std::mutex lock;
    bool capturing = false;
    uint32_t maskBefore = 0;
    std::vector<std::string> captured;
};

// Process-wide and never destroyed, so that a line written while the program
// ends still finds it.
TLogState& State() {
    // It is allocated on the heap and never deleted, and the lambda runs once, reading the
    // environment at the first use.
    static TLogState& state = []() -> TLogState& {
        auto* s = new TLogState;
        const char* categories = std::getenv("POMU_LOG");
        s->mask = categories ? ParseLogCategories(categories) : 0;
        return *s;
    }();
    return state;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a is lowered, so b must already be lower case: "Script" and "ALL" match "script"
        // and "all".
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void Write(std::string line) {
    TLogState& s = State();
    // Holding the lock keeps lines from interleaving and from racing a capture starting or ending.
    std::lock_guard guard(s.lock);
    if (s.capturing) {
        s.captured.push_back(std::move(line));
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

uint32_t ParseLogCategories(std::string_view categories) {
    uint32_t mask = 0;
    while (!categories.empty()) {
        size_t comma = categories.find(',');
        // With no comma, substr takes the rest of the text. For "archive, Picture,foo" bits 0 and
        // 1 are set and "foo" adds nothing; empty words between commas are ignored.
        std::string_view word = Trimmed(categories.substr(0, comma));
        categories =
            comma == std::string_view::npos ? std::string_view() : categories.substr(comma + 1);
        // "all" sets every bit, and no later word can clear one.
        if (SameLetters(word, "all"))
            mask = kAll;
        for (size_t i = 0; i < kNames.size(); ++i)
            if (SameLetters(word, kNames[i]))
                mask |= 1u << i;
    }
    return mask;
}

bool LogEnabled(TLogCategory category) {
    return (State().mask.load(std::memory_order_relaxed) >> static_cast<unsigned>(category)) & 1;
}

void LogRefusal(TLogCategory category, std::string_view file, std::string_view entry,
                std::string_view reason) {
    if (!LogEnabled(category))
        return;
    std::string line = "pomu[";
    line += kNames[static_cast<size_t>(category)];
    line += "] ";
    if (!file.empty())
        line += SjisToUtf8(file) + ": ";
    if (!entry.empty())
        line += SjisToUtf8(entry) + ": ";
    line += reason;
    Write(std::move(line));
}

void LogRefusal(TLogCategory category, const TReadStream& in, std::string_view reason) {
    if (!LogEnabled(category))
        return;
    std::string entry = in.EntryName();
    // For a stream with no entry name, a nonzero start in its file is logged instead, as "at byte
    // 512".
    if (entry.empty() && in.Origin() != 0)
        entry = "at byte " + std::to_string(in.Origin());
    LogRefusal(category, in.FileName(), entry, reason);
}

void LogRejectedRecord(std::string_view scenario, int64_t offset, int opcode,
                       std::string_view reason) {
    if (!LogEnabled(TLogCategory::Script))
        return;
    char where[64];
    // Only the opcode's low byte is printed, so 0x1A3 shows as 0xA3.
    std::snprintf(where, sizeof where, "record at %lld (opcode 0x%02X)",
                  static_cast<long long>(offset), static_cast<unsigned>(opcode) & 0xFFu);
    LogRefusal(TLogCategory::Script, scenario, where, reason);
}

TLogCapture::TLogCapture(std::string_view categories) {
    TLogState& s = State();
    std::lock_guard guard(s.lock);
    s.capturing = true;
    s.captured.clear();
    // Only one earlier mask is saved, which is why captures go one at a time.
    s.maskBefore = s.mask;
    s.mask = ParseLogCategories(categories);
}

TLogCapture::~TLogCapture() {
    TLogState& s = State();
    std::lock_guard guard(s.lock);
    s.capturing = false;
    s.captured.clear();
    s.mask = s.maskBefore;
}

std::vector<std::string> TLogCapture::Lines() const {
    TLogState& s = State();
    std::lock_guard guard(s.lock);
    // Returns a copy taken under the lock.
    return s.captured;
}
