// Uniform random integers from the operating system's generator.
#pragma once

#include "platform/Random.h"

namespace banko {

// Draws from QRandomGenerator::system(), which is seeded by the kernel and thread-safe.
class QtRandom : public Random {
public:
    uint32_t uniformBelow(uint32_t bound) override;
    int64_t uniformInRange(int64_t low, int64_t high) override;
};

}  // namespace banko
