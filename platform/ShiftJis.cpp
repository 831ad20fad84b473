/*
 * Converts Shift-JIS text to UTF-8 and UTF-32 and back by walking it one character at a time and
 * handing each non-ASCII character alone to a per-thread iconv converter, so a failure costs only
 * that character. Comparison and upper-casing fold the character codes that NextCode reads; the
 * prefix and delimiter searches step over double-byte pairs, so they never cut or match inside
 * one.
 */
#include "platform/ShiftJis.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One iconv descriptor, opened once per thread and direction.
class TIconv {
public:
    // If iconv_open fails, cd_ holds (iconv_t)-1, ok() is false and every Convert fails, so
    // callers put in their replacements.
    TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~TIconv() {
        if (ok())
            iconv_close(cd_);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole character; false when it has no mapping.
    bool Convert(const char* in, size_t inLen, std::string& out) {
        if (!ok())
            return false;
        // Resets the converter's state so that a previous failed character cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in);
        char* dst = buf;
        size_t srcLeft = inLen, dstLeft = sizeof buf;
        // Input left over means only part of the character converted, which counts as no mapping.
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return false;
        out.append(buf, dst - buf);
        return true;
    }

private:
    iconv_t cd_;
};

TIconv& ToUtf8() {
    // Each thread opens its own descriptor on its first call, since an iconv descriptor keeps
    // state between calls.
    thread_local TIconv cv("UTF-8", "CP932");
    return cv;
}
TIconv& FromUtf8() {
    thread_local TIconv cv("CP932", "UTF-8");
    return cv;
}

// A continuation byte or an invalid lead counts as 1, so callers step past it one byte at a time.
size_t Utf8Length(uint8_t b) {
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    return 1;
}

char32_t DecodeUtf8(std::string_view s) {
    if (s.empty())
        return 0;
    auto b0 = static_cast<uint8_t>(s[0]);
    size_t n = Utf8Length(b0);
    if (n == 1 || s.size() < n)
        return b0 < 0x80 ? b0 : 0xFFFD;
    // For E3 81 82, n is 3 and the lead keeps its low 4 bits, 0x03; cp then becomes 0xC1 and
    // finally 0x3042.
    char32_t cp = b0 & (0x7F >> n);
    for (size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
    return cp;
}

// Folds one character (single byte or code) to upper case for comparison.
uint16_t FoldCode(uint16_t code) {
    if (code >= 'a' && code <= 'z')
        return code - 0x20;
    // For example, 0x8281 folds to 0x8260, and the range ends at 0x8279.
    if (code >= 0x8281 && code <= 0x829A) // full-width a-z
        return code - 0x21;
    return code;
}

// Reads the next character code at i; a lead byte at the end stands alone.
uint16_t NextCode(std::string_view s, size_t& i) {
    auto b = static_cast<uint8_t>(s[i++]);
    if (IsSjisLeadByte(b) && i < s.size())
        return static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(s[i++]));
    return b;
}

} // namespace

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    for (size_t i = 0; i < sjis.size();) {
        auto b = static_cast<uint8_t>(sjis[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // Bytes 0x80 and up that are not lead bytes go to iconv alone, as does a lead byte with
        // nothing after it.
        size_t n = (IsSjisLeadByte(b) && i + 1 < sjis.size()) ? 2 : 1;
        if (!ToUtf8().Convert(sjis.data() + i, n, out))
            out += "\xEF\xBF\xBD";
        i += n;
    }
    return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text is passed short and fails; a stray
        // continuation byte is passed alone.
        size_t n = std::min(Utf8Length(b), utf8.size() - i);
        if (!FromUtf8().Convert(utf8.data() + i, n, out))
            out.push_back('?');
        i += n;
    }
    return out;
}

char32_t SjisCodeToUtf32(uint16_t code) {
    char in[2];
    size_t n = 0;
    // A code above 0xFF needs a lead byte on top, so 0x1234 gives 0. Below 0x80 a code is its own
    // scalar, so 0x41 gives 0x41 without iconv.
    if (code > 0xFF) {
        in[n++] = static_cast<char>(code >> 8);
        if (!IsSjisLeadByte(static_cast<uint8_t>(in[0])))
            return 0;
    }
    in[n++] = static_cast<char>(code & 0xFF);
    if (n == 1 && code < 0x80)
        return code;
    std::string utf8;
    if (!ToUtf8().Convert(in, n, utf8))
        return 0;
    return DecodeUtf8(utf8);
}

std::u32string SjisToUtf32(std::string_view sjis) {
    std::u32string out;
    for (size_t i = 0; i < sjis.size();) {
        char32_t cp = SjisCodeToUtf32(NextCode(sjis, i));
        // A NUL byte also yields 0 and so comes out as U+FFFD.
        out.push_back(cp ? cp : U'\uFFFD');
    }
    return out;
}

int CompareArcName(std::string_view a, std::string_view b) {
    auto up = [](uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The difference of the folded bytes is returned as it is: "abc" against "ABD" gives 'C' -
        // 'D' = -1.
        int d = up(static_cast<uint8_t>(a[i])) - up(static_cast<uint8_t>(b[i]));
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        int ca = FoldCode(NextCode(a, i));
        int cb = FoldCode(NextCode(b, j));
        // Codes compare as numbers, so double-byte characters, from 0x8100 up, sort after single
        // bytes.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::string AnsiUpperCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t start = i;
        uint16_t code = NextCode(s, i);
        uint16_t up = FoldCode(code);
        // Folding keeps the lead byte (0x8281 gives 0x8260), so both bytes are written back in
        // order.
        if (i - start == 2) {
            out.push_back(static_cast<char>(up >> 8));
            out.push_back(static_cast<char>(up & 0xFF));
        } else {
            out.push_back(static_cast<char>(up));
        }
    }
    return out;
}

size_t SjisPrefixLength(std::string_view s, size_t room) {
    size_t n = 0;
    while (n < s.size()) {
        const bool pair = IsSjisLeadByte(static_cast<uint8_t>(s[n])) && n + 1 < s.size();
        const size_t width = pair ? 2 : 1;
        // For "A" followed by a two-byte character with room 2, the pair would end at 3, so 1 is
        // returned; room 0 gives 0.
        if (n + width > room)
            break;
        n += width;
    }
    return n;
}

size_t LastDelimiter(std::string_view delims, std::string_view s) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        // Stepping over trail bytes keeps a trail byte that equals a delimiter, such as 0x5C, from
        // matching.
        if (IsSjisLeadByte(b) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        if (delims.find(static_cast<char>(b)) != std::string_view::npos)
            found = i;
        ++i;
    }
    return found;
}
