// Runs an action on every SIGHUP.
#include "server/runtime/Hangup.h"

#include <csignal>

namespace banko::server {

// Arms the first wait at once, so a SIGHUP that comes before anything else is still caught.
Hangup::Hangup(boost::asio::io_context& context, std::function<void()> action)
    : signals_(context, SIGHUP), action_(std::move(action)) {
    await();
}

void Hangup::stop() {
    boost::system::error_code ignored;
    signals_.cancel(ignored);
}

void Hangup::await() {
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        // An error means stop() cancelled the wait, and not re-arming lets the loop run out of
        // work.
        if (error) return;
        action_();
        // Each wait fires only once, so re-arming here keeps every later SIGHUP handled.
        await();
    });
}

}  // namespace banko::server
