// The byte streams a session speaks over: plain TCP or TLS, each bound to one I/O thread's loop.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace banko::server {

// A connection bound to one I/O thread's io_context; its handlers never run concurrently,
// so a session needs no strand.
using SessionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
using PlainStream = boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
using TlsStream = boost::beast::ssl_stream<PlainStream>;

}  // namespace banko::server
