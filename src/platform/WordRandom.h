// Uniform random integers, without bias, from a source of random 64-bit words.
#pragma once

#include <cstdint>

#include "platform/Random.h"

namespace banko {

// Draws only the bits a range needs and draws again when they overshoot it (under half the
// time), so every value of a range is equally likely, whatever the bound.
class WordRandom : public Random {
public:
    uint32_t uniformBelow(uint32_t bound) override;
    int64_t uniformInRange(int64_t low, int64_t high) override;

protected:
    // A uniform random 64-bit word.
    virtual uint64_t nextWord() = 0;

private:
    // A uniform integer in 0 .. span, span included.
    uint64_t uniformUpTo(uint64_t span);
};

}  // namespace banko
