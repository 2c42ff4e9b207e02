// Accepts incoming connections and launches the sessions.
#pragma once

#include "server/guard/LogThrottle.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <vector>

namespace banko::server {

class NetState;

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Binds and listens at once; throws boost::system::system_error when the address is taken.
    // Accepts on the first io_context and hands connections to all of them in turn, one I/O
    // thread each. tls may be null (plain HTTP); otherwise it must outlive the sessions.
    Listener(std::vector<boost::asio::io_context*> contexts, const boost::asio::ip::tcp::endpoint& endpoint,
             boost::asio::ssl::context* tls, std::shared_ptr<NetState> net);

    void start();
    // Thread-safe: stops accepting; connections already open carry on.
    void stop();

    boost::asio::ip::tcp::endpoint localEndpoint() const { return acceptor_.local_endpoint(); }

private:
    void accept();

    std::vector<boost::asio::io_context*> contexts_;
    std::size_t next_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    boost::asio::ssl::context* tls_;
    std::shared_ptr<NetState> net_;
    // A flood of failures or refusals must not flood the log as well.
    LogThrottle acceptErrors_{std::chrono::seconds(1)};
    LogThrottle refusals_{std::chrono::seconds(1)};
};

}  // namespace banko::server
