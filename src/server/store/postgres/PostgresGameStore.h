// The game store on PostgreSQL, shared by every node of a hall: one write connection, a pool for reads.
#pragma once

#include "server/env/Log.h"
#include "server/game/GameRules.h"
#include "server/store/GameStore.h"
#include "server/store/postgres/PgConnectionPool.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace banko::server::postgres {

// The commands of a transaction are held at apply() and sent at commit() in one exchange with
// the server (BEGIN, the statements, stamp_changes(), the transaction's id), or one more per
// claim on a card, whose verdict needs the numbers called so far; then COMMIT.
// A post is answered after that COMMIT has returned, durable as synchronous_commit = on makes
// it (which the store sets for its own sessions). When the connection breaks during COMMIT, the
// store asks the database on a new connection what became of the transaction: committed counts
// as done, rolled back as failed; when it cannot find out in a few seconds, the commit fails
// with Status::unknownOutcome, which the writer answers with 503 and never retries (a retry
// could call a number twice).
class PostgresGameStore : public GameStore {
public:
    // Connects, brings the schema up to date under the migration lock (so nodes may start at
    // once) and checks the cluster: a failure says why, with the URL's secrets hidden. A warning
    // goes to log when the cluster runs with fsync off.
    static Result<std::unique_ptr<PostgresGameStore>> open(const std::string& url, Log& log);
    ~PostgresGameStore() override;

    Status begin(std::int64_t nowMs) override;
    Status apply(const Command& command) override;
    Result<CommittedBatch> commit() override;
    void rollback() override;

    Result<GameSnapshot> game(const GameKey& key) override;
    Result<std::vector<PlayerRecord>> players(const GameKey& key) override;
    Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before) override;
    Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n) override;
    bool reachable() const override { return reachable_.load(); }

    // Thread-safe: what a listener on the same database learned of it (its connection dropped,
    // or it listens again).
    void noteReachable(bool reachable) { reachable_ = reachable; }

    // For the limits on claims and card lookups, which share the read connections; it outlives them.
    PgConnectionPool& pool() { return readers_; }

private:
    explicit PostgresGameStore(const std::string& url);
    // COMMIT, and the outcome settled when its answer was lost.
    Status finishCommit(const std::optional<std::string>& transactionId);
    // Asks the database what became of the transaction after its COMMIT went unanswered.
    Status settle(const std::string& transactionId);
    // What a failed call says about reachability, as the call's failure.
    Status failed(const PgError& error);

    PgConnectionPool writers_;  // one connection in use at a time: the writer's
    PgConnectionPool readers_;
    std::optional<PgConnectionPool::Lease> writer_;
    std::atomic<bool> reachable_{true};

    // The open transaction.
    bool open_ = false;
    std::int64_t nowMs_ = 0;
    std::vector<Effect> effects_;
    Revision revision_ = 0;  // the last revision this store committed
};

}  // namespace banko::server::postgres
