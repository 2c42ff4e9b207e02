// A limit on how often one key may act: what the routes ask before a claim or a card lookup.
#pragma once

#include <string>

namespace banko::server {

// The key is the caller's choice: a client address with a player's name for claims, with a
// card's serial for card lookups. An implementation may keep its counts in this process or
// share them between several servers.
class KeyedLimit {
public:
    virtual ~KeyedLimit() = default;
    // Thread-safe. Counts one use of key now; false when key is over its limit (not counted then).
    virtual bool allow(const std::string& key) = 0;
};

}  // namespace banko::server
