// Starts the session that serves one client connection, over plain TCP or TLS.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>

namespace banko::server {

class SharedState;

void startPlainSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<SharedState> state);
void startTlsSession(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls,
                     std::shared_ptr<SharedState> state);

}  // namespace banko::server
