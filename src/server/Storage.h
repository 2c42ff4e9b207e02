// The storage --db chooses: SQLite in a file of this machine, or PostgreSQL shared by several nodes.
#pragma once

#include "server/Options.h"
#include "server/guard/ClaimLimit.h"
#include "server/store/ChangeFeed.h"
#include "server/store/GameStore.h"
#include "server/store/StoreResult.h"

#include <boost/asio/any_io_executor.hpp>

#include <memory>

namespace banko::server {

struct Storage {
    std::unique_ptr<GameStore> store;
    // Where the claims are counted: in this process for SQLite, in the database for PostgreSQL.
    std::unique_ptr<ClaimLimit> claims;
    // PostgreSQL only (null for SQLite, whose one writer is this process): every node's commits.
    // It tells the store whether the database can be reached, so it must go before the store.
    std::unique_ptr<ChangeFeed> changes;
};

// Opens options.dbPath: a postgresql:// or postgres:// URL (the schema made or brought up to date,
// safely when several nodes start at once), else a file path (its new folders private). The feed
// runs on feedExecutor. A failure says why, with no password in it.
Result<Storage> openStorage(const Options& options, boost::asio::any_io_executor feedExecutor);

}  // namespace banko::server
