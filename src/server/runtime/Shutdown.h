// Ends the server on SIGINT or SIGTERM, with a watchdog for clients that keep a reply from leaving.
#pragma once

#include "server/runtime/IoThreads.h"

#include <boost/asio/signal_set.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace banko::server {

// On the first SIGINT or SIGTERM, on the first loop's thread: runs begin (stop accepting, end the
// feed and the idle sessions, let requests under way finish), then lets the loops end once their
// work is done. Should that take longer than grace, a watchdog ends them anyway.
class Shutdown {
public:
    // REQUIRES: threads outlives the object; begin must not block.
    Shutdown(IoThreads& threads, std::function<void()> begin, std::chrono::milliseconds grace = std::chrono::seconds(15));
    // Stops the watchdog and joins it, so nothing it uses unwinds under it.
    ~Shutdown();
    Shutdown(const Shutdown&) = delete;
    Shutdown& operator=(const Shutdown&) = delete;

    // The loops have ended: the watchdog stands down. Call on the thread that ran them.
    void loopsEnded();
    // True once a signal asked the server to stop.
    bool begun() const { return begun_; }

private:
    IoThreads& threads_;
    std::function<void()> begin_;
    std::chrono::milliseconds grace_;
    boost::asio::signal_set signals_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool begun_ = false;
    std::jthread watchdog_;
};

}  // namespace banko::server
