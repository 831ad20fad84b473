// Surfaces and fakes shared by the screen manager's tests.
#pragma once

#include "platform/PresentTarget.h"
#include "resource/Dibunit.h"
#include "screen/Dibbox.h"
#include "support/PrintRect.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

struct TBgr {
    uint8_t B = 0, G = 0, R = 0;
    bool operator==(const TBgr&) const = default;
};
inline void PrintTo(const TBgr& c, std::ostream* os) {
    *os << "bgr(" << int(c.B) << ", " << int(c.G) << ", " << int(c.R) << ")";
}

// Pixel (x, y), counted from the top-left like the operations count.
inline uint8_t* At(TDIBUnit& u, int32_t x, int32_t y) {
    return TDIBBox::PixelAddress(&u, x, y);
}
inline TBgr ColourAt(TDIBUnit& u, int32_t x, int32_t y) {
    const uint8_t* p = At(u, x, y);
    return {p[0], p[1], p[2]};
}
inline uint8_t FourthAt(TDIBUnit& u, int32_t x, int32_t y) {
    return At(u, x, y)[3];
}

// The colour a pattern unit holds at (x, y): blue x, green y, red the tag,
// so that any pixel read back tells where it came from.
inline TBgr PatternColour(int32_t x, int32_t y, uint8_t tag) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag};
}

inline void PaintPattern(TDIBUnit& u, uint8_t tag, uint8_t fourth = 0x5A) {
    for (int32_t y = 0; y < u.Height; ++y)
        for (int32_t x = 0; x < u.Width; ++x) {
            uint8_t* p = At(u, x, y);
            TBgr c = PatternColour(x, y, tag);
            p[0] = c.B;
            p[1] = c.G;
            p[2] = c.R;
            if (u.BytesPerPixel == 4)
                p[3] = fourth;
        }
}

// A blank unit of the given depth; 32-bit ones get has-alpha only when asked.
inline std::unique_ptr<TDIBUnit> MakeUnit(int32_t w, int32_t h, int32_t bits,
                                          bool hasAlpha = false) {
    auto u = std::make_unique<TDIBUnit>();
    u->CreateBlank(w, h, bits);
    u->HasAlpha = hasAlpha;
    return u;
}

inline std::unique_ptr<TDIBUnit> MakePattern(int32_t w, int32_t h, int32_t bits, uint8_t tag,
                                             uint8_t fourth = 0x5A) {
    auto u = MakeUnit(w, h, bits);
    PaintPattern(*u, tag, fourth);
    return u;
}

inline void FillUnit(TDIBUnit& u, TBgr c, uint8_t fourth = 0) {
    for (int32_t y = 0; y < u.Height; ++y)
        for (int32_t x = 0; x < u.Width; ++x) {
            uint8_t* p = At(u, x, y);
            p[0] = c.B;
            p[1] = c.G;
            p[2] = c.R;
            if (u.BytesPerPixel == 4)
                p[3] = fourth;
        }
}

inline std::vector<uint8_t> Snapshot(const TDIBUnit& u) {
    return {u.Bits, u.Bits + static_cast<size_t>(u.Stride) * u.Height};
}

const TRect kEmptyDirty{TDIBUnit::kEmptyDirtyLow, TDIBUnit::kEmptyDirtyLow, 0, 0};

// Remembers every copy it is asked for, with the pixels as they were then.
class TRecordingTarget : public TPresentTarget {
public:
    struct Call {
        const uint8_t* bits;
        int32_t stride, width, height, bytesPerPixel;
        TRect area;
    };
    void PutPixels(const uint8_t* bits, int32_t stride, int32_t width, int32_t height,
                   int32_t bytesPerPixel, const TRect& area) override {
        calls.push_back({bits, stride, width, height, bytesPerPixel, area});
    }
    std::vector<Call> calls;
};
