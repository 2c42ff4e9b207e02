// A limit on how often one client may act: what the routes ask before a claim or a card lookup.
#pragma once

#include <string>
#include <string_view>

namespace banko::server {

// Uses are counted per client (an address, as limitKey gives it) and what it acts on: a player's
// name for claims, a card's serial for card lookups, nothing for a budget of the client's own.
// An implementation may keep its counts in this process or share them between several servers.
class KeyedLimit {
public:
    virtual ~KeyedLimit() = default;
    // Thread-safe. Counts one use now; false when it is over the limit (not counted then).
    virtual bool allow(const std::string& client, std::string_view what) = 0;
    // Thread-safe. Takes back the latest use that allow() counted: for a limit on failures, a use
    // counted before the outcome was known that turned out not to be one.
    virtual void giveBack(const std::string& client, std::string_view what) = 0;
};

}  // namespace banko::server
