// Accepts incoming connections and launches the sessions.
#include "server/Listener.h"

#include "server/HttpSession.h"

#include <boost/asio/post.hpp>

#include <cstdio>

namespace banko::server {

namespace net = boost::asio;

// The acceptor and the retry timer both run on the first context, so every accept completion and
// the stop lambda run there, while accepted sockets are spread over all the contexts. The context
// list must not be empty.
Listener::Listener(std::vector<net::io_context*> contexts, const net::ip::tcp::endpoint& endpoint,
                   net::ssl::context* tls, std::shared_ptr<SharedState> state)
    : contexts_(std::move(contexts)),
      acceptor_(*contexts_.front()),
      retry_(*contexts_.front()),
      tls_(tls),
      state_(std::move(state)) {
    acceptor_.open(endpoint.protocol());
    // Lets a restarted server bind the port again while its old connections still linger in
    // TIME_WAIT.
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
}

void Listener::start() {
    net::post(acceptor_.get_executor(), [self = shared_from_this()] { self->accept(); });
}

void Listener::stop() {
    // Closing on the acceptor's own context keeps the close from racing with an accept handler
    // that is running there.
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
    });
}

void Listener::accept() {
    // Round robin over the contexts: with three of them, accepts 0, 1, 2 and 3 land on contexts 0,
    // 1, 2 and 0.
    net::io_context& target = *contexts_[next_++ % contexts_.size()];
    acceptor_.async_accept(target, [self = shared_from_this()](boost::system::error_code ec, SessionSocket socket) {
        // Once stop has closed the acceptor, the aborted accept ends here without logging and
        // without re-arming.
        if (!self->acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors and the like: wait a moment instead of spinning.
            std::fprintf(stderr, "banko-server: accept failed: %s\n", ec.message().c_str());
            self->retry_.expires_after(std::chrono::milliseconds(100));
            self->retry_.async_wait([self](boost::system::error_code waited) {
                // A wait cancelled by stop does not re-arm.
                if (!waited) self->accept();
            });
            return;
        }
        // Turns off Nagle's delay so small replies go out at once. A failure is left in ec and
        // ignored.
        socket.set_option(net::ip::tcp::no_delay(true), ec);
        if (self->tls_)
            startTlsSession(std::move(socket), *self->tls_, self->state_);
        else
            startPlainSession(std::move(socket), self->state_);
        // Re-arms only after the socket is handed off, so one accept is pending at a time.
        self->accept();
    });
}

}  // namespace banko::server
