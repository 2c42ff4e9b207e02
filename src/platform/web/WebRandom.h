// Random numbers from the browser's cryptographic generator.
#pragma once

#include "platform/WordRandom.h"

namespace banko {

// Words from crypto.getRandomValues, which every browser that runs WebAssembly has.
class WebRandom : public WordRandom {
protected:
    uint64_t nextWord() override;
};

}  // namespace banko
