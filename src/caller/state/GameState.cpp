// The pool of a new game.
#include "caller/state/GameState.h"

namespace banko {

std::vector<int64_t> fullPool() {
    std::vector<int64_t> pool;
    for (int64_t n = 1; n <= 90; ++n) pool.push_back(n);
    return pool;
}

}  // namespace banko
