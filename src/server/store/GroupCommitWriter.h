// The single writer: runs queued commands in shared transactions and reports after commit.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/store/GameStore.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace banko::server {

// Every command waiting when the writer wakes goes into one transaction, so many requests
// share one commit. When that transaction fails, each command is tried again in one of its
// own, so one bad command cannot sink the others; but not when its outcome is unknown (it may
// have been applied), which fails them all. A completion runs on the writer's thread
// only after its command's commit has returned, which is what makes an answer of "1" safe to
// give; it must be quick (post the reply to the session's own executor).
class GroupCommitWriter {
public:
    using Completion = std::function<void(const CommandOutcome&)>;
    // Told after each commit that changed games, on the writer's thread and after the
    // completions; must be quick (hand the news on).
    using ChangeListener = std::function<void(Revision revision, const std::vector<GameKey>& changedGames)>;

    enum class Drive {
        ownThread,  // a thread of the writer's own commits as soon as commands come
        byCaller,   // nothing runs until runQueued(): for tests and the fuzzer
    };

    // store must outlive the writer. Its commits are stamped with the env's wall clock, and its
    // failures go to the env's log.
    GroupCommitWriter(GameStore& store, ServerEnv env, ChangeListener onChange = {}, Drive drive = Drive::ownThread);
    ~GroupCommitWriter();  // finishes what is queued, then stops

    // Thread-safe. After stop() the completion is called at once with failed.
    void submit(Command command, Completion done);
    // Runs the queued commands and ends the thread; waits for it.
    void stop();
    // Drive::byCaller: commits everything queued so far on the calling thread, in batches.
    void runQueued();

    // Thread-safe. True when the last batch committed nothing at all: the store is failing
    // (a full disk, a lost file) rather than one command being bad.
    bool storeFailing() const { return storeFailing_.load(); }

private:
    struct Job {
        Command command;
        Completion done;
    };

    void run();
    // Takes up to one batch off the queue; false when it is empty.
    bool takeBatch(std::vector<Job>& batch);
    void commitBatch(std::vector<Job>& jobs);
    // One transaction over jobs; its outcome, rolled back when it failed.
    Result<CommittedBatch> commitTogether(std::span<const Job> jobs, std::int64_t nowMs);

    GameStore& store_;
    ServerEnv env_;
    ChangeListener onChange_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> storeFailing_{false};
    std::thread thread_;
};

}  // namespace banko::server
