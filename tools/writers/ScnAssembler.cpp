/*
 * Turns the text assembly form into scenario record bytes and name-table entries held in
 * TScnAssembler, then hands them to a TArcWriter. AssembleFrom reads the source line by line, and
 * Tokenize splits each line, with ReadString turning quoted UTF-8 into Shift-JIS. Section lines
 * decide where the following lines go: record lines pass through AssembleRecord onto the last
 * scenario's bytes, and name lines pass through ParseNameEntry into FlagNames or RegisterNames.
 * The members keep what every call added, so several Assemble calls build one archive, and AddTo
 * or WriteArchive serializes the lot, building the tables with BuildTable only then.
 */
#include "tools/writers/ScnAssembler.h"

#include "platform/ShiftJis.h"
#include "scenario/ScriptRecords.h"
#include "tools/writers/ArcWriter.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace {

// One token of a line. A quoted token's text is already converted, so AssembleFrom never takes it
// as a keyword and AssembleRecord reads it as text before any other form.
struct TToken {
    std::string text;    // as written, or the Shift-JIS bytes of a string
    bool quoted = false; // a "..." string
};

// Thrown by the parsing helpers here and caught as such only in AssembleFrom, which adds the line
// number. Because it derives from std::runtime_error, WriteArchive can catch BuildTable's throws
// as std::exception.
class TSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the value of one hexadecimal digit of either case, or -1, which every caller turns into
// an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A "..." string at s[i] (the opening quote): UTF-8 turned into Shift-JIS,
// with \\, \", \n, \t and \xHH (one raw byte) as escapes.
std::string ReadString(std::string_view s, size_t& i) {
    // out holds finished Shift-JIS bytes, and utf8 gathers the text since the last conversion.
    std::string out, utf8;
    auto flush = [&] {
        out += Utf8ToSjis(utf8);
        utf8.clear();
    };
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // On return i points just past the closing quote, where Tokenize carries on.
            ++i;
            flush();
            return out;
        }
        if (c != '\\') {
            utf8.push_back(c);
            continue;
        }
        // A backslash as the last character leaves the loop and ends in the missing-quote error
        // below.
        if (++i >= s.size())
            break;
        switch (s[i]) {
        case '\\':
            utf8.push_back('\\');
            break;
        case '"':
            utf8.push_back('"');
            break;
        case 'n':
            utf8.push_back('\n');
            break;
        case 't':
            utf8.push_back('\t');
            break;
        case 'x': {
            int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                throw TSyntaxError("bad \\x escape");
            // The text before a \xHH is converted first, and the byte itself goes straight into
            // out without passing through Utf8ToSjis. For example, "a\x81" gives the conversion of
            // "a" followed by the byte 0x81.
            flush();
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Steps over the two digits; the loop's ++i then moves past the second one.
            i += 2;
            break;
        }
        default:
            throw TSyntaxError(std::string("unknown escape \\") + s[i]);
        }
    }
    throw TSyntaxError("string without its closing quote");
}

// Splits a line into tokens; ";" outside a string starts a comment.
std::vector<TToken> Tokenize(std::string_view line) {
    std::vector<TToken> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A ';' starts a comment only at the start of a token. Inside a bare word such as a;b it
        // stays part of the word.
        if (c == ';')
            break;
        if (c == '"') {
            tokens.push_back({ReadString(line, i), true});
            continue;
        }
        size_t start = i;
        // A quoted character is exactly three characters, so ' ' and ';' can be written this way.
        // AssembleRecord recognises it by that size and its leading quote.
        if (c == '\'') {
            // A quoted character: 'x'.
            if (i + 2 >= line.size() || line[i + 2] != '\'')
                throw TSyntaxError("a character is written 'x'");
            i += 3;
        } else {
            // A bare word runs to the next whitespace, so a '"' inside it does not open a string.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
        }
        tokens.push_back({std::string(line.substr(start, i - start)), false});
    }
    return tokens;
}

// Parses the whole token with strtoll in base 0, so 0x1F is 31, a leading 0 means octal (010 is
// 8), and a sign is allowed. The range lo..hi is inclusive.
long long ParseNumber(const std::string& s, long long lo, long long hi) {
    // An empty text would otherwise parse as 0 with nothing left over.
    if (s.empty())
        throw TSyntaxError("number expected");
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    // Trailing characters, as in 12ab, are rejected rather than ignored.
    if (*end != 0)
        throw TSyntaxError("bad number '" + s + "'");
    // A value too large for long long comes back clamped by strtoll and then fails this check,
    // since every range passed here is narrower.
    if (v < lo || v > hi)
        throw TSyntaxError("number out of range: " + s);
    return v;
}

// Appends the low `bytes` bytes of v, least significant first. A negative number cast to unsigned
// gives its two's complement, so -1 written with two bytes is FF FF.
void PutLE(std::vector<uint8_t>& out, unsigned long long v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record form by the word the record table gives it; any other single
// character or 0xNN byte is written as it stands, for opcodes the player
// passes over.
int OpcodeOf(const std::string& t) {
    // The record table is asked first, so a record word of one character wins over its literal
    // character code.
    if (const TRecordForm* form = FindRecordWord(t))
        return static_cast<uint8_t>(form->Opcode);
    if (t.size() == 1)
        return static_cast<uint8_t>(t[0]);
    // 0xNN takes exactly two hex digits; for example, 0x1F gives 31.
    if (t.size() == 4 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') && HexDigit(t[2]) >= 0 &&
        HexDigit(t[3]) >= 0)
        return HexDigit(t[2]) * 16 + HexDigit(t[3]);
    throw TSyntaxError("unknown operation '" + t + "'");
}

// One record line: operation, operands, and the damage attributes.
std::vector<uint8_t> AssembleRecord(const std::vector<TToken>& tokens) {
    // Tokens after the operation are read in order. A quoted string becomes its bytes plus a NUL,
    // and numbers become little-endian bytes: b: is one byte, w: or a bare number is two, and d:
    // is four. For example, an operation followed by b:1 w:2 gives the body 01 02 00 and the
    // length byte 5.
    std::vector<uint8_t> body;
    int lengthOverride = -1;
    bool noTerminator = false;
    size_t lastTextEnd = 0; // where the last text's terminator lies, +1
    // tokens is never empty here, because AssembleFrom skips lines without tokens.
    int opcode = OpcodeOf(tokens[0].text);
    for (size_t k = 1; k < tokens.size(); ++k) {
        const TToken& t = tokens[k];
        const std::string& s = t.text;
        if (t.quoted) {
            body.insert(body.end(), s.begin(), s.end());
            body.push_back(0);
            lastTextEnd = body.size();
        } else if (s.rfind("len=", 0) == 0) {
            // len= and noterm add no bytes, and a later len= replaces an earlier one.
            lengthOverride = static_cast<int>(ParseNumber(s.substr(4), 0, 255));
        } else if (s == "noterm") {
            noTerminator = true;
        } else if (s.size() == 3 && s[0] == '\'') {
            body.push_back(static_cast<uint8_t>(s[1]));
        } else if (s.rfind("b:", 0) == 0) {
            PutLE(body, static_cast<unsigned long long>(ParseNumber(s.substr(2), -128, 255)), 1);
        } else if (s.rfind("w:", 0) == 0) {
            PutLE(body, static_cast<unsigned long long>(ParseNumber(s.substr(2), -32768, 65535)),
                  2);
        } else if (s.rfind("d:", 0) == 0) {
            PutLE(body,
                  static_cast<unsigned long long>(
                      ParseNumber(s.substr(2), -2147483648LL, 4294967295LL)),
                  4);
        } else if (s.rfind("z:", 0) == 0) {
            // At most 253 zeros are allowed, so a record holding only them still fits the 255-byte
            // length.
            body.insert(body.end(), static_cast<size_t>(ParseNumber(s.substr(2), 0, 253)), 0);
        } else if (s.rfind("x:", 0) == 0) {
            std::string hex = s.substr(2);
            if (hex.size() % 2)
                throw TSyntaxError("x: wants pairs of hex digits");
            for (size_t i = 0; i < hex.size(); i += 2) {
                int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                if (hi < 0 || lo < 0)
                    throw TSyntaxError("bad hex digits '" + hex + "'");
                body.push_back(static_cast<uint8_t>(hi * 16 + lo));
            }
        } else {
            // Any other word is read as a 16-bit number from -32768 to 65535.
            PutLE(body, static_cast<unsigned long long>(ParseNumber(s, -32768, 65535)), 2);
        }
    }
    if (noTerminator) {
        if (lastTextEnd == 0)
            throw TSyntaxError("noterm without a text");
        // Only the NUL of the last quoted string is removed. lastTextEnd - 1 is its index, and any
        // bytes after it shift down by one.
        body.erase(body.begin() + static_cast<std::ptrdiff_t>(lastTextEnd) - 1);
    }
    // The length counts the length byte and the opcode as well as the body.
    size_t length = body.size() + 2;
    // With len= the real size is not checked, and only the given byte is written.
    if (lengthOverride < 0 && length > 255)
        throw TSyntaxError("record longer than 255 bytes");
    std::vector<uint8_t> rec;
    rec.push_back(static_cast<uint8_t>(lengthOverride >= 0 ? lengthOverride : length));
    rec.push_back(static_cast<uint8_t>(opcode));
    rec.insert(rec.end(), body.begin(), body.end());
    return rec;
}

// One name-table line: number, "name", and the damage attributes.
TNameEntry ParseNameEntry(const std::vector<TToken>& tokens, long long lo, long long hi) {
    // The number must be a bare token and the name a quoted one, so the name is already Shift-JIS.
    if (tokens.size() < 2 || tokens[0].quoted || !tokens[1].quoted)
        throw TSyntaxError("a name is written: number \"name\"");
    TNameEntry e;
    e.Number = static_cast<int>(ParseNumber(tokens[0].text, lo, hi));
    e.SjisName = tokens[1].text;
    for (size_t k = 2; k < tokens.size(); ++k) {
        const std::string& s = tokens[k].text;
        if (s.rfind("len=", 0) == 0)
            e.LengthOverride = static_cast<int>(ParseNumber(s.substr(4), -128, 255));
        else if (s == "noterm")
            e.NoTerminator = true;
        else
            throw TSyntaxError("unexpected '" + s + "'");
    }
    return e;
}

std::vector<uint8_t> BuildTable(const std::vector<TNameEntry>& entries, int numberBytes,
                                bool terminate) {
    std::vector<uint8_t> out;
    for (const TNameEntry& e : entries) {
        // The length counts its own byte, the number bytes, the name, and the NUL unless noterm is
        // set. A flag entry with a two-byte name is 1 + 1 + 2 + 1 = 5.
        size_t length = 1 + numberBytes + e.SjisName.size() + (e.NoTerminator ? 0 : 1);
        // An override skips the 127 limit and is written as given.
        if (!e.LengthOverride && length > 127)
            throw TSyntaxError("name-table entry longer than 127 bytes");
        out.push_back(static_cast<uint8_t>(e.LengthOverride ? *e.LengthOverride : length));
        PutLE(out, static_cast<unsigned long long>(e.Number), numberBytes);
        out.insert(out.end(), e.SjisName.begin(), e.SjisName.end());
        if (!e.NoTerminator)
            out.push_back(0);
    }
    // Adds a single zero byte after the last entry; it is left out when the section had noend.
    if (terminate)
        out.push_back(0);
    return out;
}

} // namespace

// Flag numbers take one byte.
std::vector<uint8_t> BuildFlagTable(const std::vector<TNameEntry>& entries, bool terminate) {
    return BuildTable(entries, 1, terminate);
}

// Register numbers take two bytes.
std::vector<uint8_t> BuildRegisterTable(const std::vector<TNameEntry>& entries, bool terminate) {
    return BuildTable(entries, 2, terminate);
}

// Starts outside any section, so the source must give a section line before its first record.
bool TScnAssembler::Assemble(std::string_view source, std::string* error) {
    return AssembleFrom(source, error, false);
}

bool TScnAssembler::AssembleRecords(std::string_view source, const std::string& sjisName,
                                    std::string* error) {
    // The new scenario is last, so the records of source land in it. AssembleFrom adds its end
    // byte unless the source says noend.
    Scenarios.push_back({sjisName, {}});
    return AssembleFrom(source, error, true);
}

bool TScnAssembler::AssembleFrom(std::string_view source, std::string* error, bool inScenario) {
    enum class TSection {
        None,
        Scenario,
        Flags,
        Registers
    } section = inScenario ? TSection::Scenario : TSection::None;
    // scenarioEnds is local, so noend for a scenario holds only within this call, while the table
    // flags stay set on the object.
    bool scenarioEnds = true;
    // Closes the open scenario with its zero end byte. It is called before each section switch and
    // after the last line, so a scenario gets at most one end byte.
    auto finishScenario = [&] {
        if (section == TSection::Scenario && scenarioEnds)
            Scenarios.back().Bytes.push_back(0);
    };
    int lineNo = 0;
    size_t pos = 0;
    try {
        // pos goes past the end only after the last line, so a final line without a newline, or
        // the empty line after a trailing newline, is still read. For example, "a\nb" gives the
        // lines a and b, and "a\n" gives a and an empty line.
        while (pos <= source.size()) {
            size_t nl = source.find('\n', pos);
            std::string_view line = source.substr(
                pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
            // lineNo counts from 1 and is the number that error messages name.
            ++lineNo;
            std::vector<TToken> tokens = Tokenize(line);
            if (tokens.empty())
                continue;
            const TToken& head = tokens[0];
            if (!head.quoted && head.text == "scenario") {
                if (tokens.size() != 2)
                    throw TSyntaxError("scenario wants one name");
                finishScenario();
                section = TSection::Scenario;
                scenarioEnds = true;
                // A quoted name is already Shift-JIS; a bare name is converted here.
                std::string name = tokens[1].quoted ? tokens[1].text : Utf8ToSjis(tokens[1].text);
                Scenarios.push_back({name, {}});
                continue;
            }
            // Extra tokens after flags or registers are ignored. The section is marked as given
            // even if no entry follows, so an empty table holding only its end byte is still
            // written.
            if (!head.quoted && (head.text == "flags" || head.text == "registers")) {
                finishScenario();
                section = head.text == "flags" ? TSection::Flags : TSection::Registers;
                (section == TSection::Flags ? HasFlagTable : HasRegisterTable) = true;
                continue;
            }
            // noend changes the section that is open now.
            if (!head.quoted && head.text == "noend") {
                if (section == TSection::Scenario)
                    scenarioEnds = false;
                else if (section == TSection::Flags)
                    FlagTableEnds = false;
                else if (section == TSection::Registers)
                    RegisterTableEnds = false;
                else
                    throw TSyntaxError("noend outside a section");
                continue;
            }
            switch (section) {
            case TSection::None:
                throw TSyntaxError("a record before the first section");
            case TSection::Scenario: {
                if (head.quoted)
                    throw TSyntaxError("a record starts with its operation");
                std::vector<uint8_t> rec = AssembleRecord(tokens);
                // Records go to the scenario opened last, which may come from an earlier call.
                std::vector<uint8_t>& bytes = Scenarios.back().Bytes;
                bytes.insert(bytes.end(), rec.begin(), rec.end());
                break;
            }
            case TSection::Flags:
                FlagNames.push_back(ParseNameEntry(tokens, -128, 255));
                break;
            case TSection::Registers:
                RegisterNames.push_back(ParseNameEntry(tokens, -32768, 65535));
                break;
            }
        }
        finishScenario();
    } catch (const TSyntaxError& e) {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + e.what();
        return false;
    }
    return true;
}

void TScnAssembler::AddTo(TArcWriter& writer) const {
    // Scenarios are added first in source order, then FlgTbl and RegTbl. BuildTable can throw here
    // for an entry that is too long.
    for (const TScenario& s : Scenarios)
        writer.Add(s.SjisName, s.Bytes);
    if (HasFlagTable)
        writer.Add("FlgTbl", BuildFlagTable(FlagNames, FlagTableEnds));
    if (HasRegisterTable)
        writer.Add("RegTbl", BuildRegisterTable(RegisterNames, RegisterTableEnds));
}

bool TScnAssembler::WriteArchive(const std::string& nativePath, std::string* error) const {
    TArcWriter writer;
    // Catches the table errors from AddTo as std::exception, so a bad table gives false with its
    // message rather than an exception.
    try {
        AddTo(writer);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    if (!writer.Write(nativePath)) {
        if (error)
            *error = "cannot write " + nativePath;
        return false;
    }
    return true;
}

std::vector<uint8_t> AssembleScenario(std::string_view source) {
    TScnAssembler a;
    std::string error;
    // The name only labels the scenario and is not part of the returned bytes. If the source has
    // scenario lines, back() is the last scenario they opened.
    if (!a.AssembleRecords(source, "x", &error))
        throw std::runtime_error(error);
    return a.Scenarios.back().Bytes;
}
