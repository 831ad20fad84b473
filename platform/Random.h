// The game's random generator: a linear congruential sequence
// that the shell seeds from the clock at start-up and tests seed by hand.
#pragma once

#include <cstdint>

class TRandom {
public:
    explicit TRandom(uint32_t seed = 0) : Seed(seed) {}
    uint32_t Next() {
        Seed = Seed * 0x08088405u + 1u;
        return Seed;
    }
    // A number from 0 to range - 1; 0 when range is not positive.
    int32_t Below(int32_t range) {
        uint32_t r = Next();
        return range > 0 ? static_cast<int32_t>((static_cast<uint64_t>(r) * range) >> 32) : 0;
    }
    uint32_t Seed;
};
