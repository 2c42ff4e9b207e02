// The storage --db chooses: SQLite in a file of this machine, or PostgreSQL shared by several nodes.
#pragma once

#include "server/Options.h"
#include "server/env/ServerEnv.h"
#include "server/guard/PlayerLimits.h"
#include "server/store/ChangeFeed.h"
#include "server/store/GameStore.h"
#include "server/store/HallStore.h"
#include "server/store/StoreResult.h"

#include <boost/asio/any_io_executor.hpp>

#include <memory>

namespace banko::server {

struct Storage {
    std::unique_ptr<GameStore> store;
    // Where claims and card lookups are counted: in this process for SQLite, in the database
    // for PostgreSQL, so that a player gains nothing by reaching another node.
    PlayerLimits limits;
    // PostgreSQL only (null for SQLite, whose one writer is this process): every node's commits.
    // It tells the store whether the database can be reached, so it must go before the store.
    std::unique_ptr<ChangeFeed> changes;
};

// Opens options.dbPath: a postgresql:// or postgres:// URL (the schema made or brought up to date,
// safely when several nodes start at once), else a file path (its new folders private). The feed
// runs on feedExecutor. The stores and limits tell time and log through env. A failure says why,
// with no password in it.
Result<Storage> openStorage(const Options& options, boost::asio::any_io_executor feedExecutor, ServerEnv env);

// The halls in the store at dbPath (a URL or a file, as above), on a connection of their own.
Result<std::unique_ptr<HallStore>> openHallStore(const std::string& dbPath);

}  // namespace banko::server
