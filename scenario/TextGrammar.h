// The grammar of a message line as the typewriter and the typesetter read
// it: Shift-JIS characters, the "/" markers, the "[L" ... "]" link words, and
// the zero byte that ends the line. One token at a time, never past the
// zero byte, so a line cut inside a character or a marker ends cleanly.
#pragma once

#include "platform/ShiftJis.h"

#include <cstdint>

struct TTextToken {
    enum class TKind : uint8_t {
        End,       // the zero byte (nothing consumed)
        Wide,      // a double-byte character
        Narrow,    // a single-byte character
        Marker,    // "/" and the byte after it, in Marker
        LinkStart, // "[L"
        LinkEnd,   // "]"
        Dropped,   // "[" with another byte, or a byte cut off by the end
    };
    TKind Kind = TKind::End;
    uint16_t Code = 0; // of a character
    char Marker = 0;
    int Length = 0; // bytes consumed
};

inline TTextToken ReadTextToken(const char* p) {
    using K = TTextToken::TKind;
    const auto b = static_cast<uint8_t>(p[0]);
    if (b == 0)
        return {K::End, 0, 0, 0};
    const auto next = static_cast<uint8_t>(p[1]);
    // A character or marker whose second byte would be the terminator
    // stands alone and is dropped.
    const bool pair = next != 0;
    if (IsSjisLeadByte(b))
        return pair ? TTextToken{K::Wide, static_cast<uint16_t>(b << 8 | next), 0, 2}
                    : TTextToken{K::Dropped, 0, 0, 1};
    if (b == '/')
        return pair ? TTextToken{K::Marker, 0, static_cast<char>(next), 2}
                    : TTextToken{K::Dropped, 0, 0, 1};
    if (b == '[') {
        if (next == 'L')
            return {K::LinkStart, 0, 0, 2};
        return {K::Dropped, 0, 0, pair ? 2 : 1};
    }
    if (b == ']')
        return {K::LinkEnd, 0, 0, 1};
    return {K::Narrow, b, 0, 1};
}
