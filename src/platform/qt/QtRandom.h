// Uniform random integers from the operating system's generator.
#pragma once

#include "platform/WordRandom.h"

namespace banko {

// Draws from QRandomGenerator::system(), which is seeded by the kernel and thread-safe.
class QtRandom : public WordRandom {
protected:
    uint64_t nextWord() override;
};

}  // namespace banko
