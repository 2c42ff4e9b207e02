// The single writer: runs queued commands in shared transactions and reports after commit.
#include "server/store/GroupCommitWriter.h"

#include <algorithm>
#include <string>

namespace banko::server {
namespace {

// Caps one transaction at this many commands: with 2500 queued, takeBatch hands out 1024, then
// 1024, then 452.
constexpr std::size_t maxBatch = 1024;

}  // namespace

GroupCommitWriter::GroupCommitWriter(GameStore& store, ServerEnv env, ChangeListener onChange, Drive drive)
    : store_(store), env_(env), onChange_(std::move(onChange)) {
    // With Drive::byCaller no thread starts, and commands wait in queue_ until runQueued() or
    // stop() commits them.
    if (drive == Drive::ownThread) thread_ = std::thread([this] { run(); });
}

GroupCommitWriter::~GroupCommitWriter() { stop(); }

void GroupCommitWriter::submit(Command command, Completion done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back({std::move(command), std::move(done)});
            wake_.notify_one();
            return;
        }
    }
    // This runs outside the lock, so a completion that submits again cannot deadlock; the default
    // outcome is the failed one.
    done(CommandOutcome{});
}

void GroupCommitWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    // Joining first means the thread has already drained the queue, so the runQueued below never
    // races it.
    if (thread_.joinable()) thread_.join();
    runQueued();  // what a writer driven by its caller still holds
}

bool GroupCommitWriter::takeBatch(std::vector<Job>& batch) {
    std::lock_guard lock(mutex_);
    while (!queue_.empty() && batch.size() < maxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    return !batch.empty();
}

void GroupCommitWriter::runQueued() {
    std::vector<Job> batch;
    while (takeBatch(batch)) {
        commitBatch(batch);
        batch.clear();
    }
}

void GroupCommitWriter::run() {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
        }
        takeBatch(batch);
        commitBatch(batch);
        batch.clear();
    }
}

Result<CommittedBatch> GroupCommitWriter::commitTogether(std::span<const Job> jobs, std::int64_t now) {
    Status status = store_.begin(now);
    // The loop stops at the first failing apply, and that status goes on to the rollback below.
    for (std::size_t i = 0; status.ok() && i < jobs.size(); ++i) status = store_.apply(jobs[i].command);
    if (status.ok()) {
        Result<CommittedBatch> committed = store_.commit();
        if (committed.ok()) return committed;
        status = committed.status();
    }
    // Failures of begin, apply and commit all end here, so each retry starts from the store as it
    // was before begin.
    store_.rollback();
    return status;
}

void GroupCommitWriter::commitBatch(std::vector<Job>& jobs) {
    // One stamp serves the batch and all of its one-by-one retries.
    const std::int64_t now = env_.clock.wallMs();
    std::vector<CommandOutcome> outcomes;
    std::vector<CommittedBatch> commits;
    if (auto together = commitTogether(jobs, now); together.ok()) {
        outcomes = together->outcomes;
        commits.push_back(std::move(*together));
    } else if (together.status().outcomeUnknown()) {
        // It may have been applied: trying again could apply it twice. Its posts fail.
        env_.log.error("banko-server: batch of " + std::to_string(jobs.size()) +
                       " not answered: " + together.status().message());
    } else {
        env_.log.error("banko-server: batch of " + std::to_string(jobs.size()) + " failed (" +
                       together.status().message() + "), retrying one by one");
        // For example, in a batch of three whose second command fails, the first and third commit
        // alone, each with its own revision, and the second gets the failed outcome.
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            auto alone = commitTogether(std::span(jobs).subspan(i, 1), now);
            if (!alone.ok()) {
                env_.log.error("banko-server: write failed: " + alone.status().message());
                outcomes.emplace_back();
                continue;
            }
            outcomes.push_back(alone->outcomes.empty() ? CommandOutcome{} : alone->outcomes.front());
            commits.push_back(std::move(*alone));
        }
    }
    outcomes.resize(jobs.size());  // a store that broke its contract fails safe
    // Only a batch in which every command failed marks the store failing. The unknown-outcome
    // branch leaves every outcome at the default, failed, so it counts too.
    storeFailing_ = std::all_of(outcomes.begin(), outcomes.end(),
                                [](const CommandOutcome& o) { return o.result == CommandResult::failed; });
    // Every job is answered, whether it succeeded or not, before any listener call.
    for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].done(outcomes[i]);
    if (!onChange_) return;
    // After retries there can be one commit per command, so the listener may hear several
    // revisions from one batch; a commit that changed no game is not reported.
    for (const auto& commit : commits)
        if (!commit.changedGames.empty()) onChange_(commit.revision, commit.changedGames);
}

}  // namespace banko::server
