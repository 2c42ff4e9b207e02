// Starts the session that serves one client connection, over plain TCP or TLS.
#pragma once

#include "server/guard/ConnectionLimits.h"
#include "server/http/Streams.h"

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace banko::server {

class SharedState;

// The other end of a connection; an IPv4-mapped IPv6 address is shown as IPv4.
struct Peer {
    std::string address;
    bool loopback = false;
};

// The session keeps slot, its place under the connection caps, until it ends.
void startPlainSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, std::shared_ptr<SharedState> state);
void startTlsSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, boost::asio::ssl::context& tls,
                     std::shared_ptr<SharedState> state);

}  // namespace banko::server
