// A font as the text code reads it: a Shift-JIS face name and a height in
// pixels (negative: the character height without the internal leading, as
// GDI takes it; positive: the whole cell height).
#pragma once

#include <cstdint>
#include <string>

class TFont {
public:
    // The default font: "ＭＳ Ｐゴシック" at 12 pixels.
    TFont();

    void Assign(const TFont& other) { *this = other; }
    bool SameFaceAndHeight(const TFont& other) const {
        return Name == other.Name && Height == other.Height;
    }

    std::string Name; // Shift-JIS, as the system file stores and shows it
    int32_t Height = -12;
};
