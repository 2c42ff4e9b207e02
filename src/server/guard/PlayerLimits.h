// How often players may act: the claims and card lookups a client may make, and where they are counted.
#pragma once

#include "server/guard/KeyedLimit.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace banko::server {

// A hall's players often share one address (its WiFi's), so every limit leaves a hall of 300
// behind one address room for honest play.

// Five shouts a minute under one name from one address.
inline constexpr std::size_t kClaimsPerWindow = 5;
inline constexpr std::chrono::minutes kPlayerLimitWindow{1};
// 600 claims in ten minutes from one address, whatever the names: each of 300 players can shout
// twice at once, and a flood gets one a second.
inline constexpr std::size_t kClaimsPerAddress = 600;
inline constexpr std::chrono::minutes kClaimsPerAddressWindow{10};
// Ten tries a minute at one card's code from one address.
inline constexpr std::size_t kLookupsPerWindow = 10;
// 600 wrong check codes in twelve hours from one address, over all serials, card lookups and
// claims together: every player of a hall of 300 can mistype twice in an evening, while a guesser
// gets 1,200 tries a day at 160,000 codes a card. A right code needs a free place to be checked
// in, and gives it back.
inline constexpr std::size_t kCodeFailuresPerAddress = 600;
inline constexpr std::chrono::hours kCodeFailuresWindow{12};

struct PlayerLimits {
    std::unique_ptr<KeyedLimit> claims;            // per client address and name
    std::unique_ptr<KeyedLimit> claimsPerAddress;  // per client address
    std::unique_ptr<KeyedLimit> lookups;           // per client address and serial
    std::unique_ptr<KeyedLimit> codeFailures;      // per client address: wrong codes, looked up or claimed
};

}  // namespace banko::server
