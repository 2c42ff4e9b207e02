// Starts the session that serves one client connection, over plain TCP or TLS.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>

namespace banko::server {

class SharedState;

// A connection bound to one I/O thread's io_context; its handlers never run concurrently,
// so a session needs no strand.
using SessionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

void startPlainSession(SessionSocket socket, std::shared_ptr<SharedState> state);
void startTlsSession(SessionSocket socket, boost::asio::ssl::context& tls, std::shared_ptr<SharedState> state);

}  // namespace banko::server
