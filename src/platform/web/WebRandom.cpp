// Random words from crypto.getRandomValues.
#include "platform/web/WebRandom.h"

#include <emscripten.h>

#include <cstring>

namespace banko {

namespace {

// Fills the bytes in place through a view on the WebAssembly heap, so `out` must point at `length`
// writable bytes.
EM_JS(void, bankoRandomBytes, (unsigned char* out, int length),
      { crypto.getRandomValues(HEAPU8.subarray(out, out + length)); });

}  // namespace

uint64_t WebRandom::nextWord() {
    unsigned char bytes[sizeof(uint64_t)];
    bankoRandomBytes(bytes, sizeof bytes);
    uint64_t word = 0;
    // Copies the eight bytes into the word in the machine's byte order, without an aliasing cast.
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace banko
