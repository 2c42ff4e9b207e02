// The single writer: runs queued commands in shared transactions and reports after commit.
#pragma once

#include "server/game/GameData.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace banko::server {

class GameStore;

// Every command waiting when the writer wakes goes into one transaction, so many requests
// share one commit. A completion runs on the writer thread only after the commit has
// returned, which is what makes an answer of "1" safe to give; it must be quick (post the
// reply to the session's own executor).
class GroupCommitWriter {
public:
    using Completion = std::function<void(CommandResult)>;

    explicit GroupCommitWriter(GameStore& store);
    ~GroupCommitWriter();  // finishes what is queued, then stops

    // Thread-safe. After stop() the completion is called at once with failed.
    void submit(Command command, Completion done);
    // Runs the queued commands and ends the thread; waits for it.
    void stop();

    // Thread-safe. True when the last batch committed nothing at all: the store is failing
    // (a full disk, a lost file) rather than one command being bad.
    bool storeFailing() const { return storeFailing_.load(); }

private:
    struct Job {
        Command command;
        Completion done;
    };

    void run();
    void commitBatch(std::deque<Job>& batch);

    GameStore& store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> storeFailing_{false};
    std::thread thread_;
};

}  // namespace banko::server
