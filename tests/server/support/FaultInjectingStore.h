// Wraps any game store and makes chosen calls to it fail, to test every failure point in turn.
#pragma once

#include "server/store/GameStore.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>

namespace banko::server {

// Forwards every call to the wrapped store, except that the calls chosen to fail return a
// failure without reaching it. Calls are counted from 0 in the order they come: begin, apply,
// commit and the reads count; rollback does not, since it is how a failure is cleaned up and
// must always reach the store. Thread-safe as far as the wrapped store is.
class FaultInjectingStore : public GameStore {
public:
    // store must outlive the wrapper.
    explicit FaultInjectingStore(GameStore& store) : store_(store) {}

    // The call numbered n and every later one fail, as when a disk fills up or a database
    // goes away: the sweep of Beast's fail_count.
    void failFrom(std::size_t n);
    // Exactly the calls numbered in calls fail, as with passing faults.
    void failAt(std::set<std::size_t> calls);
    // The call numbered n, when it is a commit, reaches the store and commits, but reports
    // Status::unknownOutcome, as when a database goes away while its COMMIT is under way.
    void loseCommitAnswer(std::size_t n);
    // Every call reaches the store again.
    void heal();
    // Calls counted so far.
    std::size_t calls() const { return calls_.load(); }

    Status begin(std::int64_t nowMs) override;
    Status apply(const Command& command) override;
    Result<CommittedBatch> commit() override;
    void rollback() override;

    Result<GameSnapshot> game(const GameKey& key) override;
    Result<std::vector<PlayerRecord>> players(const GameKey& key) override;
    Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before) override;
    Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n) override;
    bool reachable() const override { return store_.reachable(); }

private:
    struct Call {
        std::size_t number;
        bool fails;
    };
    // Counts a call.
    Call count();

    GameStore& store_;
    std::atomic<std::size_t> calls_{0};
    std::mutex mutex_;
    std::size_t failFrom_ = static_cast<std::size_t>(-1);
    std::set<std::size_t> failAt_;
    std::optional<std::size_t> loseAnswerAt_;
};

}  // namespace banko::server
