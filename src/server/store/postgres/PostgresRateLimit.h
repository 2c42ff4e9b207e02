// A rate limit kept in the shared database, so that it holds across every node of a hall.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/guard/KeyedLimit.h"
#include "server/guard/LogThrottle.h"
#include "server/guard/RateLimiter.h"
#include "server/store/postgres/PgConnectionPool.h"

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

namespace banko::server::postgres {

// Each use is counted in the database by claim_allowed() (GameSchema.h), under a lock per key,
// so two nodes cannot both grant a key's last place; the window runs on the database's clock.
// Keys are stored under `kind` ("claim", "lookup"), so that limits sharing the table never
// count each other's uses. This node counts its own uses too (RateLimiter), and asks it first:
// what this node alone has used up, the shared count has too, so no round trip is spent on it.
// While the database cannot be asked, this node's count decides: the limit never lapses. The
// database's writes here are of no lasting worth, so they are not waited for on disk
// (synchronous_commit off for their transaction only). Thread-safe; each call that reaches the
// database is one round trip on a connection of `pool` (the store's read connections), made on
// the calling (I/O) thread.
class PostgresRateLimit : public KeyedLimit {
public:
    // env tells this node's time and takes its lines; it must outlive the limit.
    PostgresRateLimit(PgConnectionPool& pool, std::string kind, std::size_t limit, std::chrono::milliseconds window,
                      ServerEnv env);

    bool allow(const std::string& client, std::string_view what) override;
    void giveBack(const std::string& client, std::string_view what) override;

private:
    std::string keyOf(const std::string& client, std::string_view what) const;
    // Drops this kind's times that have left the window, at most once a window.
    void pruneNowAndThen();
    // One line about a call the database did not answer, now and then.
    void noteFailure(const std::string& why);

    PgConnectionPool& pool_;
    ServerEnv env_;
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
