// Wraps any game store and makes chosen calls to it fail, to test every failure point in turn.
#include "server/support/FaultInjectingStore.h"

#include <string>

namespace banko::server {
namespace {

// The message names the call and its number, e.g. "injected fault in commit (call 3)".
Status injected(const char* call, std::size_t n) {
    return Status::failure(std::string("injected fault in ") + call + " (call " + std::to_string(n) + ")");
}

}  // namespace

// Clears any failAt set, so the two ways of choosing failures never mix.
void FaultInjectingStore::failFrom(std::size_t n) {
    std::lock_guard lock(mutex_);
    failFrom_ = n;
    failAt_.clear();
}

void FaultInjectingStore::failAt(std::set<std::size_t> calls) {
    std::lock_guard lock(mutex_);
    // The largest size_t as the starting point means no call number reaches it, so only the listed
    // calls fail.
    failFrom_ = static_cast<std::size_t>(-1);
    failAt_ = std::move(calls);
}

// Kept apart from the failure settings; failFrom and failAt leave it as it is, and only heal
// clears it.
void FaultInjectingStore::loseCommitAnswer(std::size_t n) {
    std::lock_guard lock(mutex_);
    loseAnswerAt_ = n;
}

void FaultInjectingStore::heal() {
    // failAt takes the lock itself, so this lock is taken only after it returns; std::mutex cannot
    // be locked twice by one thread.
    failAt({});
    std::lock_guard lock(mutex_);
    loseAnswerAt_.reset();
}

FaultInjectingStore::Call FaultInjectingStore::count() {
    // The atomic increment gives each call its own number even when calls race; only the
    // comparison needs the lock.
    std::size_t n = calls_++;
    std::lock_guard lock(mutex_);
    return {n, n >= failFrom_ || failAt_.contains(n)};
}

Status FaultInjectingStore::begin(std::int64_t nowMs) {
    if (auto call = count(); call.fails) return injected("begin", call.number);
    return store_.begin(nowMs);
}

Status FaultInjectingStore::apply(const Command& command) {
    if (auto call = count(); call.fails) return injected("apply", call.number);
    return store_.apply(command);
}

Result<CommittedBatch> FaultInjectingStore::commit() {
    auto call = count();
    // A commit chosen to fail never reaches the store, so its transaction is still open for the
    // caller's rollback.
    if (call.fails) return injected("commit", call.number);
    bool loseAnswer = false;
    {
        std::lock_guard lock(mutex_);
        loseAnswer = loseAnswerAt_ == call.number;
    }
    auto committed = store_.commit();
    // A failed real commit is passed on as it is; only a commit that succeeded is turned into an
    // unknown outcome, though the store keeps its changes.
    if (loseAnswer && committed.ok())
        return Status::unknownOutcome("injected: the answer to commit (call " + std::to_string(call.number) + ") was lost");
    return committed;
}

// Not counted and never failed.
void FaultInjectingStore::rollback() { store_.rollback(); }

// The reads count as calls the same way as the writes.
Result<GameSnapshot> FaultInjectingStore::game(const GameKey& key) {
    if (auto call = count(); call.fails) return injected("game", call.number);
    return store_.game(key);
}

Result<std::vector<PlayerRecord>> FaultInjectingStore::players(const GameKey& key) {
    if (auto call = count(); call.fails) return injected("players", call.number);
    return store_.players(key);
}

Result<RoundPage> FaultInjectingStore::rounds(const GameKey& key, std::optional<std::int64_t> before) {
    if (auto call = count(); call.fails) return injected("rounds", call.number);
    return store_.rounds(key, before);
}

Result<std::optional<RoundRecord>> FaultInjectingStore::round(const GameKey& key, std::int64_t n) {
    if (auto call = count(); call.fails) return injected("round", call.number);
    return store_.round(key, n);
}

}  // namespace banko::server
