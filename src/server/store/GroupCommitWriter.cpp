// The single writer: runs queued commands in shared transactions and reports after commit.
#include "server/store/GroupCommitWriter.h"

#include "server/store/sqlite/SqliteGameStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace banko::server {
namespace {

constexpr std::size_t maxBatch = 1024;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

GroupCommitWriter::GroupCommitWriter(GameStore& store) : store_(store), thread_([this] { run(); }) {}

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
    done(CommandResult::failed);
}

void GroupCommitWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

void GroupCommitWriter::run() {
    std::deque<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            while (!queue_.empty() && batch.size() < maxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        commitBatch(batch);
        batch.clear();
    }
}

void GroupCommitWriter::commitBatch(std::deque<Job>& batch) {
    std::int64_t now = nowMs();
    std::vector<CommandResult> results;
    results.reserve(batch.size());
    try {
        store_.begin();
        for (auto& job : batch) results.push_back(store_.apply(job.command, now));
        store_.commit();
    } catch (const std::exception& e) {
        // One bad command must not sink the others: redo each in its own transaction.
        std::fprintf(stderr, "banko-server: batch of %zu failed (%s), retrying one by one\n", batch.size(), e.what());
        try {
            store_.rollback();
        } catch (const std::exception&) {
        }
        results.clear();
        for (auto& job : batch) {
            try {
                store_.begin();
                CommandResult result = store_.apply(job.command, now);
                store_.commit();
                results.push_back(result);
            } catch (const std::exception& single) {
                std::fprintf(stderr, "banko-server: write failed: %s\n", single.what());
                try {
                    store_.rollback();
                } catch (const std::exception&) {
                }
                results.push_back(CommandResult::failed);
            }
        }
    }
    storeFailing_ = std::all_of(results.begin(), results.end(), [](CommandResult r) { return r == CommandResult::failed; });
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(results[i]);
}

}  // namespace banko::server
