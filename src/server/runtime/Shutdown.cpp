// Ends the server on SIGINT or SIGTERM, with a watchdog for clients that keep a reply from leaving.
#include "server/runtime/Shutdown.h"

#include <csignal>

namespace banko::server {

Shutdown::Shutdown(IoThreads& threads, std::function<void()> begin, std::chrono::milliseconds grace)
    : threads_(threads), begin_(std::move(begin)), grace_(grace), signals_(threads.first(), SIGINT, SIGTERM) {
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (error) return;
        begun_ = true;
        begin_();
        threads_.releaseWork();
        watchdog_ = std::jthread([this](std::stop_token finished) {
            std::unique_lock lock(mutex_);
            // Nothing but the stop of the thread ends the wait early.
            if (!wake_.wait_for(lock, finished, grace_, [] { return false; }) && !finished.stop_requested())
                threads_.stop();
        });
    });
}

Shutdown::~Shutdown() { loopsEnded(); }

void Shutdown::loopsEnded() {
    watchdog_ = {};  // requests the stop and joins
    boost::system::error_code ignored;
    signals_.cancel(ignored);
}

}  // namespace banko::server
