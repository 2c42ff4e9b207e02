// The claim limit kept in the shared database, so that it holds across every node of a hall.
#include "server/store/postgres/PostgresClaimLimit.h"

#include <cstdio>

namespace banko::server::postgres {
namespace {

// The limit decision is made by the database function claim_allowed from the key, the limit and
// the window in milliseconds.
constexpr PgStatement kClaimAllowed{"banko_claim_allowed", "SELECT claim_allowed($1, $2, $3)", 3};
// Rows are compared with the database's own clock in milliseconds: with a window of 60000, every
// claim at or before now minus 60000 ms is deleted.
constexpr PgStatement kPruneClaims{
    "banko_prune_claims",
    "DELETE FROM claim_times WHERE at_ms <= (extract(epoch FROM clock_timestamp()) * 1000)::bigint - $1", 1};

}  // namespace

PostgresClaimLimit::PostgresClaimLimit(std::string url, std::size_t limit, std::chrono::milliseconds window)
    : pool_(std::move(url)), limit_(limit), window_(window), ownCount_(limit, window) {}

bool PostgresClaimLimit::allow(const std::string& key) {
    auto allowed =
        pool_.run(kClaimAllowed, {key, static_cast<std::int64_t>(limit_), static_cast<std::int64_t>(window_.count())});
    // Only a non-NULL boolean answer is trusted; an error or a NULL falls back to counting on this
    // node.
    if (allowed && allowed->boolean(0, 0).has_value()) {
        pruneNowAndThen();
        return *allowed->boolean(0, 0);
    }
    {
        std::lock_guard lock(logMutex_);
        // logMutex_ serialises the throttle and the stderr line among threads.
        if (auto held = failures_.pass())
            std::fprintf(stderr, "banko-server: claims counted by this node alone: %s (%zu more not shown)\n",
                         allowed ? "no answer" : allowed.error().message.c_str(), *held);
    }
    // ownCount_ has the same limit and window, but it sees only this node's claims.
    return ownCount_.allow(key);
}

void PostgresClaimLimit::pruneNowAndThen() {
    {
        std::lock_guard lock(pruneMutex_);
        auto now = std::chrono::steady_clock::now();
        // At most one prune per window per node: the first thread past the check stamps prunedAt_,
        // and the delete runs outside the lock with its result ignored.
        if (now - prunedAt_ < window_) return;
        prunedAt_ = now;
    }
    (void)pool_.run(kPruneClaims, {static_cast<std::int64_t>(window_.count())});
}

}  // namespace banko::server::postgres
