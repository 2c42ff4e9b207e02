// The byte streams a session speaks over (plain TCP or TLS, each bound to one I/O thread's loop),
// and what a session needs of each beyond reading and writing.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>

namespace banko::server {

// A connection bound to one I/O thread's io_context; its handlers never run concurrently,
// so a session needs no strand.
using SessionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
using PlainStream = boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
using TlsStream = boost::beast::ssl_stream<PlainStream>;

// What the sessions do with a stream besides reading and writing, one specialization per stream.
// Each gives, all on the stream's own thread:
//   secure                                  true over TLS
//   executorOf(stream)                      the stream's io_context executor
//   expiresAfter(stream, d), expiresNever   a timeout on the stream's operations under way and to come
//   cancel(stream)                          ends the operations under way
//   handshake(stream, done)                 the server's side of the TLS handshake; done(error_code)
//   finish(stream, drainFirst, keepAlive, scratch)
//                                           closes after a reply: over plain TCP, when drainFirst, it
//                                           first reads (into scratch) what the client still sends, so
//                                           that unread bytes do not reset the connection before the
//                                           reply is read; keepAlive lives until it is done
//   prepareForEvents(stream)                settings for a long-lived event stream
//   writeNow(stream, bytes, error)          writes what goes at once without waiting: how much went,
//                                           with would_block when nothing could (always, over TLS)
//   dropAbruptly(stream)                    ends the connection at once, unsent bytes dropped
//   close(stream)                           ends the connection
template <class Stream>
struct StreamTraits;

namespace streams {

// A client that vanished (a phone gone off the network) is noticed by the kernel once data
// stays unacknowledged this long, instead of after many minutes of retries.
inline constexpr int unacknowledgedLimitMs = 30000;
// Events are small and each replaces the last, so the kernel need not buffer megabytes for a
// client that reads slowly (as it would on its own on the loopback): a fixed send buffer keeps
// tens of thousands of streams cheap and lets a stuck client show as a stuck write.
inline constexpr int sendBufferBytes = 64 * 1024;

// Reads and drops until the client is done or the stream's timeout ends it, then closes.
template <class Drained>
void drainThenClose(PlainStream& stream, std::shared_ptr<void> keepAlive, boost::asio::mutable_buffer scratch,
                    Drained close) {
    stream.async_read_some(scratch, [&stream, keepAlive, scratch, close](boost::beast::error_code ec, std::size_t) {
        if (!ec) return drainThenClose(stream, keepAlive, scratch, close);
        close();
    });
}

}  // namespace streams

template <>
struct StreamTraits<PlainStream> {
    static constexpr bool secure = false;
    static auto executorOf(PlainStream& s) { return s.get_executor(); }
    static void expiresAfter(PlainStream& s, std::chrono::steady_clock::duration d) { s.expires_after(d); }
    static void expiresNever(PlainStream& s) { s.expires_never(); }
    static void cancel(PlainStream& s) { s.cancel(); }
    template <class Done>
    static void handshake(PlainStream& s, Done done) {
        boost::asio::post(s.get_executor(), [done = std::move(done)]() mutable { done(boost::beast::error_code{}); });
    }
    static void finish(PlainStream& s, bool drainFirst, std::shared_ptr<void> keepAlive,
                       boost::asio::mutable_buffer scratch) {
        boost::beast::error_code ignored;
        s.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        if (!drainFirst) return close(s);
        s.expires_after(std::chrono::seconds(2));
        streams::drainThenClose(s, std::move(keepAlive), scratch, [&s] { close(s); });
    }
    static void prepareForEvents(PlainStream& s) {
        boost::beast::error_code ignored;
        s.socket().non_blocking(true, ignored);
        const int fd = s.socket().native_handle();
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &streams::unacknowledgedLimitMs,
                     sizeof streams::unacknowledgedLimitMs);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &streams::sendBufferBytes, sizeof streams::sendBufferBytes);
    }
    static std::size_t writeNow(PlainStream& s, boost::asio::const_buffer bytes, boost::beast::error_code& ec) {
        return s.socket().write_some(bytes, ec);
    }
    static void dropAbruptly(PlainStream& s) {
        boost::beast::error_code ignored;
        s.socket().set_option(boost::asio::socket_base::linger(true, 0), ignored);
        close(s);
    }
    static void close(PlainStream& s) {
        boost::beast::error_code ignored;
        s.socket().close(ignored);
    }
};

template <>
struct StreamTraits<TlsStream> {
    using Lowest = StreamTraits<PlainStream>;
    static constexpr bool secure = true;
    static auto executorOf(TlsStream& s) { return s.next_layer().get_executor(); }
    static void expiresAfter(TlsStream& s, std::chrono::steady_clock::duration d) { s.next_layer().expires_after(d); }
    static void expiresNever(TlsStream& s) { s.next_layer().expires_never(); }
    static void cancel(TlsStream& s) { s.next_layer().cancel(); }
    template <class Done>
    static void handshake(TlsStream& s, Done done) {
        s.async_handshake(boost::asio::ssl::stream_base::server, std::move(done));
    }
    static void finish(TlsStream& s, bool, std::shared_ptr<void> keepAlive, boost::asio::mutable_buffer) {
        s.next_layer().expires_after(std::chrono::seconds(2));
        s.async_shutdown([&s, keepAlive](boost::beast::error_code) { Lowest::close(s.next_layer()); });
    }
    static void prepareForEvents(TlsStream& s) { Lowest::prepareForEvents(s.next_layer()); }
    // Records go through the TLS layer, which writes only by operations of its own.
    static std::size_t writeNow(TlsStream&, boost::asio::const_buffer, boost::beast::error_code& ec) {
        ec = boost::asio::error::would_block;
        return 0;
    }
    static void dropAbruptly(TlsStream& s) { Lowest::dropAbruptly(s.next_layer()); }
    static void close(TlsStream& s) { Lowest::close(s.next_layer()); }
};

}  // namespace banko::server
