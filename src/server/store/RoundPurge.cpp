// Retention of the rounds: once an hour, the rounds that ended longer ago than the days kept go, in
// small batches through the writer.
#include "server/store/RoundPurge.h"

#include "server/store/GroupCommitWriter.h"

#include <string>

namespace banko::server {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// How often the thread looks whether an hour has passed.
constexpr std::chrono::minutes kLookEvery{1};

}  // namespace

RoundPurge::RoundPurge(GroupCommitWriter& writer, ServerEnv env, int keepDays, Drive drive, std::int64_t batch)
    : writer_(writer), env_(env), keepDays_(keepDays), batch_(batch) {
    if (drive == Drive::ownThread && keepDays_ > 0) thread_ = std::thread([this] { run(); });
}

RoundPurge::~RoundPurge() { stop(); }

void RoundPurge::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RoundPurge::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        tick();
        lock.lock();
        wake_.wait_for(lock, kLookEvery, [&] { return stopping_; });
    }
}

void RoundPurge::tick() {
    if (keepDays_ <= 0) return;
    const auto now = env_.clock.now();
    {
        std::lock_guard lock(mutex_);
        if (underWay_ || (lastStart_ && now - *lastStart_ < kEvery)) return;
        underWay_ = true;
        lastStart_ = now;
    }
    submitBatch(env_.clock.wallMs() - keepDays_ * kDayMs, 0);
}

void RoundPurge::submitBatch(std::int64_t endedBeforeMs, std::int64_t purgedSoFar) {
    writer_.submit(PurgeRounds{endedBeforeMs, batch_}, [this, endedBeforeMs, purgedSoFar](const CommandOutcome& outcome) {
        const bool done = outcome.result == CommandResult::done;
        const std::int64_t purged = purgedSoFar + (done ? outcome.roundsPurged : 0);
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            stopping = stopping_;
        }
        // A full batch may have left more behind; a server that stops leaves it for its next start.
        if (done && outcome.roundsPurged >= batch_ && !stopping) return submitBatch(endedBeforeMs, purged);
        if (purged > 0) env_.log.info("banko-server: purged " + std::to_string(purged) + " ended rounds");
        if (!done && !stopping) env_.log.error("banko-server: the purge of ended rounds failed; it tries again in an hour");
        std::lock_guard lock(mutex_);
        underWay_ = false;
    });
}

}  // namespace banko::server
