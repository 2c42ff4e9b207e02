// The halls in the SQLite file, for the hall commands and for the server that reads them.
#pragma once

#include "server/store/HallStore.h"

#include <memory>
#include <string>

namespace banko::server {

class SqliteConnection;

// A connection of its own to the file; use from one thread at a time.
class SqliteHallStore : public HallStore {
public:
    // Opens the file and brings its schema up to date, as the game store does.
    static Result<std::unique_ptr<SqliteHallStore>> open(const std::string& path);
    ~SqliteHallStore() override;

    Result<std::vector<Hall>> halls() override;
    Result<std::int64_t> hallsRevision() override;
    Result<HallId> add(const Hall& hall) override;
    Status setSecretHash(const std::string& shortName, const std::string& secretHash) override;
    Status setCardKey(const std::string& shortName, const std::optional<cards::CardKey>& key) override;
    Status remove(const std::string& shortName, bool withGames) override;

private:
    explicit SqliteHallStore(const std::string& path);
    // Runs change in a write transaction that also raises the halls' revision; change returns
    // the failure that undoes it.
    template <class Change>
    Status changeHalls(Change change);

    std::unique_ptr<SqliteConnection> connection_;
};

}  // namespace banko::server
