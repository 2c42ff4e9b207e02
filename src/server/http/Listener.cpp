// Accepts incoming connections and launches the sessions.
#include "server/http/Listener.h"

#include "server/env/LogText.h"
#include "server/guard/ClientAddress.h"
#include "server/http/HttpSession.h"
#include "server/http/NetState.h"
#include "server/http/ReplyBytes.h"

#include <boost/asio/post.hpp>

#include <string>

namespace banko::server {

namespace net = boost::asio;

namespace {

Peer peerOf(const SessionSocket& socket) {
    boost::system::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    if (ec) return {"unknown", false};
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return {address.to_string(), address.is_loopback()};
}

// Refuses without reading: one non-blocking write of a fixed reply, then close. Over TLS
// a plain reply would only confuse the client, so it just closes.
void refuse(SessionSocket& socket, bool serverFull, bool tls) {
    // Built once, on the first refusal. A keep-alive of 0 makes the reply carry Connection: close.
    static const std::string full = replyBytes(retryAfter(textReply(503, "server busy\n"), 5), 0, false, 11);
    static const std::string tooMany =
        replyBytes(retryAfter(textReply(429, "too many connections from your address\n"), 5), 0, false, 11);
    boost::system::error_code ignored;
    if (!tls) {
        // Non-blocking, so a client that never reads cannot stall the accept loop; whatever does
        // not fit the send buffer is simply lost.
        socket.non_blocking(true, ignored);
        const std::string& reply = serverFull ? full : tooMany;
        socket.write_some(net::buffer(reply.data(), reply.size()), ignored);
        // Shutting down the send side before the close marks the end of the reply.
        socket.shutdown(net::socket_base::shutdown_send, ignored);
    }
    socket.close(ignored);
}

}  // namespace

Listener::Listener(std::vector<net::io_context*> contexts, const net::ip::tcp::endpoint& endpoint,
                   net::ssl::context* tls, std::shared_ptr<NetState> net)
    : contexts_(std::move(contexts)),
      acceptor_(*contexts_.front()),
      retry_(*contexts_.front()),
      tls_(tls),
      net_(std::move(net)) {
    // Each step throws on failure, so a Listener that exists is always listening. reuse_address
    // lets a restarted server bind while old connections linger in TIME_WAIT.
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
}

void Listener::start() {
    // Posting keeps all use of the acceptor on the first context's thread. shared_from_this
    // requires the Listener to be owned by a shared_ptr.
    net::post(acceptor_.get_executor(), [self = shared_from_this()] { self->accept(); });
}

void Listener::stop() {
    // Runs on the acceptor's thread, so it cannot race with the accept handler. The close
    // completes the pending accept, whose handler then finds the acceptor closed and stops. The
    // cancel makes a pending retry wait end with an error, so no new accept starts.
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
    });
}

void Listener::accept() {
    // Round robin over the contexts: with three, connections go to 0, 1, 2, 0 and so on. next_ is
    // only touched on the acceptor's thread.
    net::io_context& target = *contexts_[next_++ % contexts_.size()];
    acceptor_.async_accept(target, [self = shared_from_this()](boost::system::error_code ec, SessionSocket socket) {
        // After stop the handler returns without re-arming, which drops this handler's hold on the
        // Listener.
        if (!self->acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors and the like: wait a moment instead of spinning.
            if (auto held = self->acceptErrors_.pass(self->net_->env().clock.now()))
                self->net_->env().log.error("banko-server: accept failed: " + ec.message() + " (" + std::to_string(*held) +
                                            " more not shown)");
            self->retry_.expires_after(std::chrono::milliseconds(100));
            self->retry_.async_wait([self](boost::system::error_code waited) {
                if (!waited) self->accept();
            });
            return;
        }
        Peer peer = peerOf(socket);
        // The limit is keyed by the socket's peer and not by X-Real-IP. The slot moves into the
        // session, which keeps it for the connection's life. serverFull picks the 503 reply over
        // the 429.
        auto admission = self->net_->connections().admit(limitKey(peer.address));
        if (!admission.slot.held()) {
            refuse(socket, admission.serverFull, self->tls_ != nullptr);
            if (auto held = self->refusals_.pass(self->net_->env().clock.now()))
                self->net_->env().log.error("banko-server: refused a connection from " + escapeForLog(peer.address, 64) +
                                            ": " +
                                            (admission.serverFull ? "the server is full" : "too many from that address") +
                                            " (" + std::to_string(*held) + " more not shown)");
            // Re-arms at once, so a refused peer never holds up the next accept.
            return self->accept();
        }
        // A failure here is ignored: the connection works without it.
        socket.set_option(net::ip::tcp::no_delay(true), ec);
        if (self->tls_)
            startTlsSession(std::move(socket), std::move(peer), std::move(admission.slot), *self->tls_, self->net_);
        else
            startPlainSession(std::move(socket), std::move(peer), std::move(admission.slot), self->net_);
        self->accept();
    });
}

}  // namespace banko::server
