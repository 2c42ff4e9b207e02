// Starts the session that serves one client connection, over plain TCP or TLS.
#include "server/http/HttpSession.h"

namespace banko::server {

// Made shared because every asynchronous handler holds the session through shared_from_this, so
// start() can only be called once a shared_ptr owns it.
void startPlainSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, std::shared_ptr<NetState> net) {
    std::make_shared<HttpSession<PlainStream>>(std::move(net), std::move(peer), std::move(slot),
                                               PlainStream(std::move(socket)))
        ->start();
}

void startTlsSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, boost::asio::ssl::context& tls,
                     std::shared_ptr<NetState> net) {
    // The TLS handshake is not done here; start() runs it on the stream's own thread before the
    // first read.
    std::make_shared<HttpSession<TlsStream>>(std::move(net), std::move(peer), std::move(slot),
                                             TlsStream(std::move(socket), tls))
        ->start();
}

}  // namespace banko::server
