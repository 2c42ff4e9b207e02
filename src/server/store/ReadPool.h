// Runs the store's reads on threads of their own, so that a slow read holds up no I/O thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace banko::server {

// A read job reads the store and hands its answer on, as a writer's completion does: it posts
// the reply to the session's own executor and returns. Jobs run in the order they come, on
// whichever reader thread is free; a read held up by the database holds up only its own thread.
class ReadPool {
public:
    using Job = std::function<void()>;

    enum class Drive {
        ownThreads,  // threads of the pool's own run jobs as soon as they come
        byCaller,    // nothing runs until runQueued(): for tests and the fuzzer
    };

    // REQUIRES: threads >= 1 for Drive::ownThreads.
    explicit ReadPool(unsigned threads, Drive drive = Drive::ownThreads);
    ~ReadPool();  // runs what is queued, then stops
    ReadPool(const ReadPool&) = delete;
    ReadPool& operator=(const ReadPool&) = delete;

    // Thread-safe. After stop() the job runs at once on the calling thread, so that every request
    // is still answered.
    void submit(Job job);
    // Runs the jobs still queued and ends the threads; waits for them.
    void stop();
    // Drive::byCaller: runs everything queued so far (and what those jobs queue) on the calling
    // thread; how many jobs ran.
    std::size_t runQueued();

private:
    void run();
    // The next job, or nothing when the queue is empty.
    Job take();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace banko::server
