// A rate limit kept in the shared database, so that it holds across every node of a hall.
#include "server/store/postgres/PostgresRateLimit.h"

#include <cstdio>

namespace banko::server::postgres {
namespace {

constexpr PgStatement kAllowed{"banko_rate_allowed", "SELECT claim_allowed($1, $2, $3)", 3};
// Compares the prefix as text, not as a LIKE pattern.
constexpr PgStatement kPrune{"banko_prune_rate",
                             "DELETE FROM claim_times WHERE left(key, length($2)) = $2"
                             " AND at_ms <= (extract(epoch FROM clock_timestamp()) * 1000)::bigint - $1",
                             2};

}  // namespace

PostgresRateLimit::PostgresRateLimit(PgConnectionPool& pool, std::string kind, std::size_t limit,
                                     std::chrono::milliseconds window)
    : pool_(pool), prefix_(std::move(kind) + ":"), limit_(limit), window_(window), ownCount_(limit, window) {}

bool PostgresRateLimit::allow(const std::string& key) {
    auto allowed = pool_.run(
        kAllowed, {prefix_ + key, static_cast<std::int64_t>(limit_), static_cast<std::int64_t>(window_.count())});
    if (allowed && allowed->boolean(0, 0).has_value()) {
        pruneNowAndThen();
        return *allowed->boolean(0, 0);
    }
    {
        std::lock_guard lock(logMutex_);
        if (auto held = failures_.pass())
            std::fprintf(stderr, "banko-server: %s limit counted by this node alone: %s (%zu more not shown)\n",
                         prefix_.substr(0, prefix_.size() - 1).c_str(),
                         allowed ? "no answer" : allowed.error().message.c_str(), *held);
    }
    return ownCount_.allow(key);
}

void PostgresRateLimit::pruneNowAndThen() {
    {
        std::lock_guard lock(pruneMutex_);
        auto now = std::chrono::steady_clock::now();
        if (now - prunedAt_ < window_) return;
        prunedAt_ = now;
    }
    (void)pool_.run(kPrune, {static_cast<std::int64_t>(window_.count()), prefix_});
}

}  // namespace banko::server::postgres
