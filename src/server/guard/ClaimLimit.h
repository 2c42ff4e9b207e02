// How often one client may post a claim: the allowance, and the test every claim passes.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace banko::server {

// A player may claim this often within the window; more is a finger on the button, not a banko.
inline constexpr std::size_t kClaimsPerWindow = 5;
inline constexpr std::chrono::minutes kClaimWindow{1};

class ClaimLimit {
public:
    virtual ~ClaimLimit() = default;
    // Thread-safe: counts a claim under key now; false when the key is over its limit (and the
    // claim is not counted). The key is the caller's choice (a client address, or an address
    // with a name).
    virtual bool allow(const std::string& key) = 0;
};

}  // namespace banko::server
