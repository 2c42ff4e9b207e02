// How often players may act: the claims and card lookups a client may make, and where they are counted.
#pragma once

#include "server/guard/KeyedLimit.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace banko::server {

// Five shouts a minute under one name; ten tries a minute at one card's code, which leaves a
// typing player room and a guesser 160,000 codes to go through.
inline constexpr std::size_t kClaimsPerWindow = 5;
inline constexpr std::size_t kLookupsPerWindow = 10;
inline constexpr std::chrono::minutes kPlayerLimitWindow{1};

struct PlayerLimits {
    std::unique_ptr<KeyedLimit> claims;   // per client address and name
    std::unique_ptr<KeyedLimit> lookups;  // per client address and serial
};

}  // namespace banko::server
