// Mask and reject: uniform integers from random words.
#include "platform/WordRandom.h"

#include <bit>

namespace banko {

uint64_t WordRandom::uniformUpTo(uint64_t span) {
    const int unused = std::countl_zero(span);
    const uint64_t mask = unused == 0 ? ~uint64_t{0} : (uint64_t{1} << (64 - unused)) - 1;
    uint64_t offset = 0;
    do {
        offset = nextWord() & mask;
    } while (offset > span);
    return offset;
}

uint32_t WordRandom::uniformBelow(uint32_t bound) { return static_cast<uint32_t>(uniformUpTo(uint64_t{bound} - 1)); }

int64_t WordRandom::uniformInRange(int64_t low, int64_t high) {
    // In unsigned arithmetic: high - low + 1 overflows int64 for wide ranges.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    return static_cast<int64_t>(static_cast<uint64_t>(low) + uniformUpTo(span));
}

}  // namespace banko
