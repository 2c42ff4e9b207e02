// Uniform random integers from the operating system's generator.
#include "platform/qt/QtRandom.h"

#include <QRandomGenerator>
#include <bit>

namespace banko {

uint32_t QtRandom::uniformBelow(uint32_t bound) { return QRandomGenerator::system()->bounded(bound); }

int64_t QtRandom::uniformInRange(int64_t low, int64_t high) {
    // Work in unsigned arithmetic: high - low + 1 overflows int64 for wide ranges.
    // Qt's own 64-bit bounded() shifts past the word for bounds above 2^63, so mask and
    // reject here: draw only the bits the span needs, retry the (under half) that overshoot.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    const int unused = std::countl_zero(span);
    const uint64_t mask = unused == 0 ? ~uint64_t{0} : (uint64_t{1} << (64 - unused)) - 1;
    uint64_t offset = 0;
    do {
        offset = QRandomGenerator::system()->generate64() & mask;
    } while (offset > span);
    return static_cast<int64_t>(static_cast<uint64_t>(low) + offset);
}

}  // namespace banko
