// Retention of the rounds: once an hour, the rounds that ended longer ago than the days kept go, in
// small batches through the writer.
#pragma once

#include "server/env/ServerEnv.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace banko::server {

class GroupCommitWriter;

// Each batch is one small command for the writer, and the next is handed over only once the one
// before has committed, so posts that come meanwhile are committed in between: a purge never holds
// up the posts for more than a batch. Only ended rounds go; a batch that fails ends the purge,
// and the next hour's tries again.
class RoundPurge {
public:
    static constexpr std::chrono::hours kEvery{1};
    static constexpr std::int64_t kBatch = 10;  // rounds per batch

    enum class Drive {
        ownThread,  // a thread of the purge's own ticks once a minute
        byCaller,   // nothing runs until tick(): for tests
    };

    // keepDays 0 keeps every round: nothing is ever purged. The writer must outlive the purge's last
    // batch (stop the writer first); the env's clock decides when and what.
    RoundPurge(GroupCommitWriter& writer, ServerEnv env, int keepDays, Drive drive = Drive::ownThread,
               std::int64_t batch = kBatch);
    ~RoundPurge();  // stops the thread
    RoundPurge(const RoundPurge&) = delete;
    RoundPurge& operator=(const RoundPurge&) = delete;

    // Thread-safe. Starts a purge unless one is under way or the last began less than kEvery ago;
    // the first tick starts one.
    void tick();
    // Ends the thread; a batch already with the writer still runs. Waits for the thread.
    void stop();

private:
    // Hands the writer a batch of the rounds that ended before endedBeforeMs.
    void submitBatch(std::int64_t endedBeforeMs, std::int64_t purgedSoFar);
    void run();

    GroupCommitWriter& writer_;
    ServerEnv env_;
    const int keepDays_;
    const std::int64_t batch_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> lastStart_;
    bool underWay_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace banko::server
