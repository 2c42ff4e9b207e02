// The I/O threads: one io_context each, kept going when a handler throws.
#include "server/runtime/IoThreads.h"

#include "server/env/LogText.h"

#include <exception>

namespace banko::server {

namespace net = boost::asio;

void runLoggingFaults(net::io_context& context, Log& log) {
    for (;;) {
        try {
            // run() returns only when the context is out of work or stopped. A handler's exception
            // escapes run() instead, and after logging it the loop calls run() again to carry on
            // with the handlers that are left.
            context.run();
            return;
        } catch (const std::exception& e) {
            log.error("banko-server: a connection failed: " + escapeForLog(e.what(), 200));
        } catch (...) {
            log.error("banko-server: a connection failed");
        }
    }
}

IoThreads::IoThreads(unsigned count, Log& log) : log_(log) {
    // A count of 0 still makes one context, so first() and contexts_.front() always have one to
    // return.
    for (unsigned i = 0; i < (count < 1 ? 1 : count); ++i) {
        contexts_.push_back(std::make_unique<net::io_context>(1));
        // The guard keeps run() from returning while no handler is pending, until releaseWork()
        // resets it.
        keepRunning_.push_back(net::make_work_guard(*contexts_.back()));
    }
}

IoThreads::~IoThreads() {
    stop();
    threads_.clear();  // joins
}

std::vector<net::io_context*> IoThreads::contexts() const {
    std::vector<net::io_context*> out;
    for (auto& context : contexts_) out.push_back(context.get());
    return out;
}

void IoThreads::run() {
    // Index 0 is left out here because the calling thread runs it below.
    for (std::size_t i = 1; i < contexts_.size(); ++i)
        threads_.emplace_back([this, context = contexts_[i].get()] { runLoggingFaults(*context, log_); });
    runLoggingFaults(*contexts_.front(), log_);
    threads_.clear();  // joins
}

void IoThreads::releaseWork() {
    for (auto& guard : keepRunning_) guard.reset();
}

void IoThreads::stop() {
    for (auto& context : contexts_) context->stop();
}

}  // namespace banko::server
