// Runs the store's reads on threads of their own, so that a slow read holds up no I/O thread.
#include "server/store/ReadPool.h"

#include <utility>

namespace banko::server {

ReadPool::ReadPool(unsigned threads, Drive drive) {
    if (drive == Drive::byCaller) return;
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

ReadPool::~ReadPool() { stop(); }

void ReadPool::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job();
}

void ReadPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
    runQueued();  // what a pool driven by its caller still holds
}

ReadPool::Job ReadPool::take() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return {};
    Job job = std::move(queue_.front());
    queue_.pop_front();
    return job;
}

std::size_t ReadPool::runQueued() {
    std::size_t ran = 0;
    for (; Job job = take(); ++ran) job();
    return ran;
}

void ReadPool::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

}  // namespace banko::server
