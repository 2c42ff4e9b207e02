// Wraps any game store and makes chosen calls to it fail, to test every failure point in turn.
#include "server/store/FaultInjectingStore.h"

#include <string>

namespace banko::server {
namespace {

Status injected(const char* call, std::size_t n) {
    // The message names the call and its index: for example, apply counted as call 5 gives
    // "injected fault in apply (call 5)".
    return Status::failure(std::string("injected fault in ") + call + " (call " + std::to_string(n) + ")");
}

}  // namespace

void FaultInjectingStore::failFrom(std::size_t n) {
    std::lock_guard lock(mutex_);
    failFrom_ = n;
    // Clearing the set leaves only the threshold, so every call counted at n or later fails.
    failAt_.clear();
}

void FaultInjectingStore::failAt(std::set<std::size_t> calls) {
    std::lock_guard lock(mutex_);
    // No index reaches the largest size_t, so only the listed calls fail.
    failFrom_ = static_cast<std::size_t>(-1);
    failAt_ = std::move(calls);
}

void FaultInjectingStore::heal() { failAt({}); }

std::optional<std::size_t> FaultInjectingStore::faultyCall() {
    // Each counted call takes the next index whether or not it fails, so indices follow the order
    // of the counted calls.
    std::size_t n = calls_++;
    std::lock_guard lock(mutex_);
    if (n >= failFrom_ || failAt_.contains(n)) return n;
    return std::nullopt;
}

Status FaultInjectingStore::begin(std::int64_t nowMs) {
    if (auto n = faultyCall()) return injected("begin", *n);
    return store_.begin(nowMs);
}

Status FaultInjectingStore::apply(const Command& command) {
    if (auto n = faultyCall()) return injected("apply", *n);
    return store_.apply(command);
}

Result<CommittedBatch> FaultInjectingStore::commit() {
    if (auto n = faultyCall()) return injected("commit", *n);
    return store_.commit();
}

// rollback is neither counted nor faulted, so it always reaches the wrapped store and discards any
// transaction that an injected failure left open.
void FaultInjectingStore::rollback() { store_.rollback(); }

Result<GameSnapshot> FaultInjectingStore::game(const std::string& gameNo) {
    if (auto n = faultyCall()) return injected("game", *n);
    return store_.game(gameNo);
}

Result<std::vector<PlayerRecord>> FaultInjectingStore::players(const std::string& gameNo) {
    if (auto n = faultyCall()) return injected("players", *n);
    return store_.players(gameNo);
}

}  // namespace banko::server
