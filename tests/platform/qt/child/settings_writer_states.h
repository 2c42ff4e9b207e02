// The game states the settings writer stores, shared with the test that checks them.
#pragma once

#include <cstdint>
#include <vector>

namespace banko::test {

// Step k's called list: k, then 1 .. k mod 90 (so the length and the file size vary).
inline std::vector<int64_t> usedFor(int64_t k) {
    std::vector<int64_t> v{k};
    for (int64_t n = 1; n <= k % 90; ++n) v.push_back(n);
    return v;
}

// Step k's pool: k, then 90 down to k mod 90 + 1.
inline std::vector<int64_t> allFor(int64_t k) {
    std::vector<int64_t> v{k};
    for (int64_t n = 90; n > k % 90; --n) v.push_back(n);
    return v;
}

}  // namespace banko::test
