// The I/O threads: one io_context each, kept going when a handler throws.
#pragma once

#include "server/env/Log.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <memory>
#include <thread>
#include <vector>

namespace banko::server {

class IoThreads {
public:
    // A handler's fault goes to log, which must outlive the threads.
    IoThreads(unsigned count, Log& log);
    // Stops every loop and joins the threads, so nothing they use unwinds under them.
    ~IoThreads();
    IoThreads(const IoThreads&) = delete;
    IoThreads& operator=(const IoThreads&) = delete;

    std::vector<boost::asio::io_context*> contexts() const;
    boost::asio::io_context& first() { return *contexts_.front(); }

    // Runs the first loop on the calling thread and the others on threads of their own;
    // returns when all have run out of work or were stopped, with the threads joined. An
    // exception from a handler (one connection's fault) is logged and the loop goes on.
    void run();
    // Lets the loops end once their work is done. Call on the first loop's thread.
    void releaseWork();
    // Thread-safe: ends every loop now.
    void stop();

private:
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keepRunning_;
    std::vector<std::jthread> threads_;
    Log& log_;
};

// Runs context until it has no more work or is stopped, logging and carrying on past any
// exception a handler throws.
void runLoggingFaults(boost::asio::io_context& context, Log& log);

}  // namespace banko::server
