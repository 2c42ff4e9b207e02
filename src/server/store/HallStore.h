// The halls a store keeps, and the commands that change them.
#pragma once

#include "server/game/Hall.h"
#include "server/store/StoreResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace banko::server {

// Each call is its own transaction, safe while a server runs on the same store (and, on
// PostgreSQL, while other nodes do). Every change tells the servers on the store to read the
// halls again. A failure's message names the hall by its short name and never holds a secret.
class HallStore {
public:
    virtual ~HallStore() = default;

    // Every hall, ordered by short name.
    virtual Result<std::vector<Hall>> halls() = 0;
    // A number that changes with every change of the halls, for a server that cannot be told.
    virtual Result<std::int64_t> hallsRevision() = 0;
    // Adds the hall (its id is given by the store); refused when the short name is taken.
    virtual Result<HallId> add(const Hall& hall) = 0;
    virtual Status setSecretHash(const std::string& shortName, const std::string& secretHash) = 0;
    virtual Status setCardKey(const std::string& shortName, const std::optional<cards::CardKey>& key) = 0;
    // Refused while the hall has games, unless withGames, which removes them with it.
    virtual Status remove(const std::string& shortName, bool withGames) = 0;
};

// The failures every store words alike.
inline Status noSuchHall(const std::string& shortName) { return Status::failure("no hall named " + shortName); }
inline Status hallExists(const std::string& shortName) {
    return Status::failure("a hall named " + shortName + " exists already");
}
inline Status hallHasGames(const std::string& shortName, std::int64_t games) {
    return Status::failure("hall " + shortName + " has " + std::to_string(games) +
                           " games; remove them with it by adding --with-games");
}

}  // namespace banko::server
