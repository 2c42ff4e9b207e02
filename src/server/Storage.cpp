// The storage --db chooses: SQLite in a file of this machine, or PostgreSQL shared by several nodes.
#include "server/Storage.h"

#include "server/guard/RateLimiter.h"
#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/PostgresChangeFeed.h"
#include "server/store/postgres/PostgresRateLimit.h"
#include "server/store/postgres/PostgresGameStore.h"
#include "server/store/postgres/PostgresHallStore.h"
#include "server/store/sqlite/SqliteGameStore.h"
#include "server/store/sqlite/SqliteHallStore.h"

#include <filesystem>

namespace banko::server {
namespace {

Result<Storage> openSqlite(const Options& options, ServerEnv env) {
    std::error_code ec;
    auto dbDir = std::filesystem::path(options.dbPath).parent_path();
    // Only a folder that does not exist is created and made owner-only; an existing one keeps its
    // mode. create_directories throws when it fails, while a failure to set the permissions is
    // ignored.
    if (!dbDir.empty() && !std::filesystem::exists(dbDir)) {
        std::filesystem::create_directories(dbDir);
        std::filesystem::permissions(dbDir, std::filesystem::perms::owner_all, ec);
    }
    auto store = SqliteGameStore::open(options.dbPath, options.sync, env.log);
    if (!store.ok()) return store.status();
    // SQLite counts the four player limits in this process and has no change feed.
    return Storage{std::move(*store),
                   {std::make_unique<RateLimiter>(kClaimsPerWindow, kPlayerLimitWindow, env.clock),
                    std::make_unique<RateLimiter>(kClaimsPerAddress, kClaimsPerAddressWindow, env.clock),
                    std::make_unique<RateLimiter>(kLookupsPerWindow, kPlayerLimitWindow, env.clock),
                    std::make_unique<RateLimiter>(kCodeFailuresPerAddress, kCodeFailuresWindow, env.clock)},
                   nullptr};
}

Result<Storage> openPostgres(const Options& options, boost::asio::any_io_executor feedExecutor, ServerEnv env) {
    const std::string& url = options.dbPath;
    const std::string shown = postgres::redactedUrl(url);
    // redactedUrl changes the URL only when it hides something, so any difference is taken as a
    // password written in the URL.
    if (shown != url)
        env.log.error("banko-server: warning: the database URL holds a password, which other users of this machine can "
                      "read in the process list; give it in a password file instead (PGPASSFILE)");
    auto store = postgres::PostgresGameStore::open(url, env.log);
    if (!store.ok()) return store.status();
    env.log.info("banko-server: games in " + shown);
    // The store object stays where it is while its unique_ptr moves into the Storage, so this
    // pointer stays valid for the feed and the limits.
    auto* shared = store->get();
    auto feed = std::make_unique<postgres::PostgresChangeFeed>(
        std::move(feedExecutor), url, [shared](bool reachable) { shared->noteReachable(reachable); }, env);
    // Each limit is counted under its kind's name through the store's connection pool, so every
    // node sees the same counts.
    auto counted = [shared, env](const char* kind, std::size_t limit, std::chrono::milliseconds window) {
        return std::make_unique<postgres::PostgresRateLimit>(shared->pool(), kind, limit, window, env);
    };
    PlayerLimits limits{counted("claim", kClaimsPerWindow, kPlayerLimitWindow),
                        counted("address-claim", kClaimsPerAddress, kClaimsPerAddressWindow),
                        counted("lookup", kLookupsPerWindow, kPlayerLimitWindow),
                        counted("address-wrongcode", kCodeFailuresPerAddress, kCodeFailuresWindow)};
    return Storage{std::move(*store), std::move(limits), std::move(feed)};
}

}  // namespace

Result<Storage> openStorage(const Options& options, boost::asio::any_io_executor feedExecutor, ServerEnv env) {
    // Anything that is not a PostgreSQL URL is treated as a SQLite file path.
    if (postgres::isPostgresUrl(options.dbPath)) return openPostgres(options, std::move(feedExecutor), env);
    return openSqlite(options, env);
}

Result<std::unique_ptr<HallStore>> openHallStore(const std::string& dbPath) {
    if (postgres::isPostgresUrl(dbPath)) {
        auto store = postgres::PostgresHallStore::open(dbPath);
        // The failure names the redacted URL, so no password reaches the message.
        if (!store.ok()) return Status::failure(postgres::redactedUrl(dbPath) + ": " + store.status().message());
        return std::unique_ptr<HallStore>(std::move(*store));
    }
    auto store = SqliteHallStore::open(dbPath);
    if (!store.ok()) return store.status();
    return std::unique_ptr<HallStore>(std::move(*store));
}

}  // namespace banko::server
