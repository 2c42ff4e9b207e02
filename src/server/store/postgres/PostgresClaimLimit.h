// The claim limit kept in the shared database, so that it holds across every node of a hall.
#pragma once

#include "server/guard/ClaimLimit.h"
#include "server/guard/ClaimLimiter.h"
#include "server/guard/LogThrottle.h"
#include "server/store/postgres/PgConnectionPool.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace banko::server::postgres {

// Each claim is counted in the database by claim_allowed() (GameSchema.h), under a lock per key,
// so two nodes cannot both grant a key's last place; the window runs on the database's clock.
// While the database cannot be asked, this node counts on its own (ClaimLimiter): the limit
// never lapses, and the claim itself then fails at its write anyway. Thread-safe; each call is
// one round trip on a connection of its own pool, made on the calling (I/O) thread.
class PostgresClaimLimit : public ClaimLimit {
public:
    PostgresClaimLimit(std::string url, std::size_t limit, std::chrono::milliseconds window);

    bool allow(const std::string& key) override;

private:
    // Drops the times of every key that have left the window, at most once a window.
    void pruneNowAndThen();

    PgConnectionPool pool_;
    const std::size_t limit_;
    const std::chrono::milliseconds window_;
    ClaimLimiter ownCount_;
    std::mutex pruneMutex_;
    std::chrono::steady_clock::time_point prunedAt_{};
    std::mutex logMutex_;
    LogThrottle failures_{std::chrono::seconds(10)};
};

}  // namespace banko::server::postgres
