// The vector levels of the span loops this processor runs, Plain first: the
// loops' tests compare every one of them.
#pragma once

#include "screen/BlendSpans.h"

#include <vector>

inline std::vector<TSimdLevel> SimdLevels() {
    std::vector<TSimdLevel> levels{TSimdLevel::Plain};
    if (BestSimdLevel() != TSimdLevel::Plain)
        levels.push_back(TSimdLevel::Ssse3);
    if (BestSimdLevel() == TSimdLevel::Avx2)
        levels.push_back(TSimdLevel::Avx2);
    return levels;
}
