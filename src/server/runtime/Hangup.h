// Runs an action on every SIGHUP, as logrotate sends it after moving a log away.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <functional>

namespace banko::server {

// The action runs on context's thread. REQUIRES: context outlives the object.
class Hangup {
public:
    Hangup(boost::asio::io_context& context, std::function<void()> action);
    // Stops waiting, so that the loop can end.
    void stop();

private:
    void await();

    boost::asio::signal_set signals_;
    std::function<void()> action_;
};

}  // namespace banko::server
