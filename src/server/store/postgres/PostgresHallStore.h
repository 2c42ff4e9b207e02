// The halls in the PostgreSQL database that every node shares.
#pragma once

#include "server/store/HallStore.h"
#include "server/store/postgres/PgConnectionPool.h"

#include <string>

namespace banko::server::postgres {

// The channel every change of the halls is announced on, when it commits.
inline constexpr const char* kHallsChannel = "banko_halls";

// Thread-safe: each call borrows a connection of the pool.
class PostgresHallStore : public HallStore {
public:
    // Connects and brings the schema up to date under the migration lock, as the game store does.
    static Result<std::unique_ptr<PostgresHallStore>> open(const std::string& url);

    Result<std::vector<Hall>> halls() override;
    Result<std::int64_t> hallsRevision() override;
    Result<HallId> add(const Hall& hall) override;
    Status setSecretHash(const std::string& shortName, const std::string& secretHash) override;
    Status setCardKey(const std::string& shortName, const std::optional<cards::CardKey>& key) override;
    Status remove(const std::string& shortName, bool withGames) override;

private:
    explicit PostgresHallStore(const std::string& url) : pool_(url) {}

    PgConnectionPool pool_;
};

}  // namespace banko::server::postgres
