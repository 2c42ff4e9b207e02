// Uniform random integers.
#pragma once

#include <cstdint>

namespace banko {

class Random {
public:
    virtual ~Random() = default;
    // A uniform integer in 0 .. bound-1. REQUIRES: bound > 0.
    virtual uint32_t uniformBelow(uint32_t bound) = 0;
    // A uniform integer in the closed range low .. high. REQUIRES: low <= high.
    virtual int64_t uniformInRange(int64_t low, int64_t high) = 0;
};

}  // namespace banko
