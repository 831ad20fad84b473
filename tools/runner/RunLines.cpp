/*
 * Escapes UTF-8 text so it fits on one report line: newline, tab and backslash become \n, \t and
 * \\, other control bytes become \xHH, and bytes from 0x80 up pass unchanged.
 */
#include "tools/runner/RunLines.h"

#include <cstdio>

std::string LineText(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}
