// A rate limit kept in the shared database, so that it holds across every node of a hall.
#include "server/store/postgres/PostgresRateLimit.h"

#include <string>

namespace banko::server::postgres {
namespace {

// set_config(..., true) is SET LOCAL: it holds for this statement's own transaction, whose
// commit it spares the wait for the disk. A lost use after a crash of the database costs nothing.
constexpr PgStatement kAllowed{
    "banko_rate_allowed",
    "SELECT set_config('synchronous_commit', 'off', true), claim_allowed($1, $2, $3)", 3};
// The key's latest use, as the one to take back.
constexpr PgStatement kGiveBack{
    "banko_rate_give_back",
    "WITH taken AS (DELETE FROM claim_times WHERE ctid ="
    " (SELECT ctid FROM claim_times WHERE key = $1 ORDER BY at_ms DESC LIMIT 1) RETURNING 1)"
    " SELECT set_config('synchronous_commit', 'off', true), count(*) FROM taken",
    1};
// Compares the prefix as text, not as a LIKE pattern.
constexpr PgStatement kPrune{"banko_prune_rate",
                             "DELETE FROM claim_times WHERE left(key, length($2)) = $2"
                             " AND at_ms <= (extract(epoch FROM clock_timestamp()) * 1000)::bigint - $1",
                             2};

}  // namespace

PostgresRateLimit::PostgresRateLimit(PgConnectionPool& pool, std::string kind, std::size_t limit,
                                     std::chrono::milliseconds window, ServerEnv env)
    : pool_(pool),
      env_(env),
      prefix_(std::move(kind) + ":"),
      limit_(limit),
      window_(window),
      ownCount_(limit, window, env.clock) {}

bool PostgresRateLimit::allow(const std::string& client, std::string_view what) {
    if (!ownCount_.allow(client, what)) return false;
    auto allowed = pool_.run(
        kAllowed, {keyOf(client, what), static_cast<std::int64_t>(limit_), static_cast<std::int64_t>(window_.count())});
    if (allowed && allowed->boolean(0, 1).has_value()) {
        pruneNowAndThen();
        // Refused by the count of all nodes: this node has not used it either.
        if (!*allowed->boolean(0, 1)) ownCount_.giveBack(client, what);
        return *allowed->boolean(0, 1);
    }
    noteFailure(allowed ? "no answer" : allowed.error().message);
    return true;
}

void PostgresRateLimit::giveBack(const std::string& client, std::string_view what) {
    ownCount_.giveBack(client, what);
    if (auto taken = pool_.run(kGiveBack, {keyOf(client, what)}); !taken) noteFailure(taken.error().message);
}

std::string PostgresRateLimit::keyOf(const std::string& client, std::string_view what) const {
    // As RateLimiter's keys: neither part holds a line break.
    return prefix_ + client + "\n" + std::string(what);
}

void PostgresRateLimit::pruneNowAndThen() {
    {
        std::lock_guard lock(pruneMutex_);
        auto now = env_.clock.now();
        if (now - prunedAt_ < window_) return;
        prunedAt_ = now;
    }
    (void)pool_.run(kPrune, {static_cast<std::int64_t>(window_.count()), prefix_});
}

void PostgresRateLimit::noteFailure(const std::string& why) {
    std::lock_guard lock(logMutex_);
    if (auto held = failures_.pass(env_.clock.now()))
        env_.log.error("banko-server: " + prefix_.substr(0, prefix_.size() - 1) + " limit counted by this node alone: " +
                       why + " (" + std::to_string(*held) + " more not shown)");
}

}  // namespace banko::server::postgres
