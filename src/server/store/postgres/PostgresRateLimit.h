// A rate limit kept in the shared database, so that it holds across every node of a hall.
#pragma once

#include "server/guard/KeyedLimit.h"
#include "server/guard/LogThrottle.h"
#include "server/guard/RateLimiter.h"
#include "server/store/postgres/PgConnectionPool.h"

#include <chrono>
#include <mutex>
#include <string>

namespace banko::server::postgres {

// Each use is counted in the database by claim_allowed() (GameSchema.h), under a lock per key,
// so two nodes cannot both grant a key's last place; the window runs on the database's clock.
// Keys are stored under `kind` ("claim", "lookup"), so that limits sharing the table never
// count each other's uses. While the database cannot be asked, this node counts on its own
// (RateLimiter): the limit never lapses. Thread-safe; each call is one round trip on a
// connection of `pool` (the store's read connections), made on the calling (I/O) thread.
class PostgresRateLimit : public KeyedLimit {
public:
    PostgresRateLimit(PgConnectionPool& pool, std::string kind, std::size_t limit, std::chrono::milliseconds window);

    bool allow(const std::string& key) override;

private:
    // Drops this kind's times that have left the window, at most once a window.
    void pruneNowAndThen();

    PgConnectionPool& pool_;
    const std::string prefix_;
    const std::size_t limit_;
    const std::chrono::milliseconds window_;
    RateLimiter ownCount_;
    std::mutex pruneMutex_;
    std::chrono::steady_clock::time_point prunedAt_{};
    std::mutex logMutex_;
    LogThrottle failures_{std::chrono::seconds(10)};
};

}  // namespace banko::server::postgres
