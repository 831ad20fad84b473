// Shift-JIS (code page 932) text as the game keeps it: plain bytes, converted
// only at the edge to the file system, message boxes and the font engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A byte 0x81-0x9F or 0xE0-0xFC begins a two-byte character.
constexpr bool IsSjisLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Conversion goes one character at a time, so one bad byte turns into U+FFFD
// (or '?' towards Shift-JIS) without losing the rest of the text.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
// The Unicode scalar of one character code (lead*256+trail, or a single byte);
// 0 when code page 932 has no mapping for it.
char32_t SjisCodeToUtf32(uint16_t code);
std::u32string SjisToUtf32(std::string_view sjis);

// Archive names: byte by byte with only A-Z/a-z folded, blind to double-byte
// characters (both bytes of a character fold alike). Returns <0, 0, >0.
int CompareArcName(std::string_view a, std::string_view b);

// The locale-aware comparisons of code page 932: letters fold case, including
// the full-width Latin letters, and a trail byte is never folded on its own.
int AnsiCompareText(std::string_view a, std::string_view b);
inline bool AnsiSameText(std::string_view a, std::string_view b) {
    return AnsiCompareText(a, b) == 0;
}
std::string AnsiUpperCase(std::string_view s);

// The length of the longest start of s of at most `room` bytes that does not
// end between the two bytes of a character; a lead byte that ends s stands
// alone.
size_t SjisPrefixLength(std::string_view s, size_t room);

// Index of the last byte of s that is one of delims and not the trail byte of
// a double-byte character; npos when there is none.
size_t LastDelimiter(std::string_view delims, std::string_view s);
