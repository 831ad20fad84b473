// A surface filled with a cheap deterministic pattern, so that no blend
// the benchmarks time degenerates to a copy.
#pragma once

#include "resource/Dibunit.h"

#include <cstddef>
#include <cstdint>

inline void Scribble(TDIBUnit* u, uint32_t seed) {
    uint32_t v = seed;
    const size_t n = static_cast<size_t>(u->Stride) * u->Height;
    for (size_t i = 0; i < n; ++i) {
        v = v * 1664525u + 1013904223u;
        u->Bits[i] = static_cast<uint8_t>(v >> 24);
    }
}
