// A connection in memory with both ends on one io_context: a session runs over it with no socket,
// and any of its operations can be made to fail.
#pragma once

#include "server/http/Streams.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace banko::server::test {

// Fails one chosen operation of the server's end (reads and writes, counted from 0 in the order
// they start), as Beast's fail_count does: a sweep runs with n = 0, 1, 2, ... until nothing fails.
class FailPlan {
public:
    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
    explicit FailPlan(std::size_t failAt = never) : failAt_(failAt) {}
    // Counts an operation; true when it is the one to fail.
    bool fails() { return operations_++ == failAt_; }
    std::size_t operations() const { return operations_; }
    bool failed() const { return operations_ > failAt_; }

private:
    std::size_t failAt_;
    std::size_t operations_ = 0;
};

// One end of the connection: the server's, driven by Asio operations like a socket, or the
// client's, which a test drives with send() and received(). Completions are posted to the
// io_context, never run inside the call that starts them. Not thread-safe: one io_context thread.
class MemoryStream {
public:
    using executor_type = boost::asio::io_context::executor_type;
    using Completion = std::function<void(boost::system::error_code, std::size_t)>;

    // {server end, client end}. The server end's operations count against faults when given
    // (which must outlive the ends). toClientCapacity: bytes the client may leave unread before the
    // server's writes wait for it (0: no bound).
    static std::pair<MemoryStream, MemoryStream> pair(boost::asio::io_context& context, FailPlan* faults = nullptr,
                                                      std::size_t toClientCapacity = 0);

    executor_type get_executor() const;

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const Buffers& list) {
                startRead({boost::asio::buffer_sequence_begin(list), boost::asio::buffer_sequence_end(list)},
                          completion(std::move(handler)));
            },
            token, buffers);
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const Buffers& list) {
                startWrite({boost::asio::buffer_sequence_begin(list), boost::asio::buffer_sequence_end(list)},
                           completion(std::move(handler)));
            },
            token, buffers);
    }

    // Writes what fits at once: how much went, with would_block when nothing could.
    std::size_t write_some(boost::asio::const_buffer bytes, boost::system::error_code& ec);

    // Ends this end: its own operations under way end with operation_aborted, the other end reads
    // what is left and then eof, and its writes fail.
    void close();
    // Ends this end's operations under way with operation_aborted.
    void cancel();

    // For the test, on the client end: sends bytes to the server; takes all that has arrived.
    void send(std::string_view bytes);
    std::string received();
    // True once the other end has closed.
    bool peerClosed() const;

private:
    struct Link;
    MemoryStream(std::shared_ptr<Link> link, int side) : link_(std::move(link)), side_(side) {}

    template <class Handler>
    static Completion completion(Handler handler) {
        auto shared = std::make_shared<Handler>(std::move(handler));
        return [shared](boost::system::error_code ec, std::size_t n) { (*shared)(ec, n); };
    }
    void startRead(std::vector<boost::asio::mutable_buffer> buffers, Completion done);
    void startWrite(std::vector<boost::asio::const_buffer> buffers, Completion done);

    std::shared_ptr<Link> link_;
    int side_;  // 0: the server's end, 1: the client's
};

}  // namespace banko::server::test

namespace banko::server {

// The memory stream has no timeouts (a test moves time itself) and no socket settings.
template <>
struct StreamTraits<test::MemoryStream> {
    using Stream = test::MemoryStream;
    static constexpr bool secure = false;
    static auto executorOf(Stream& s) { return s.get_executor(); }
    static void expiresAfter(Stream&, std::chrono::steady_clock::duration) {}
    static void expiresNever(Stream&) {}
    static void cancel(Stream& s) { s.cancel(); }
    template <class Done>
    static void handshake(Stream& s, Done done) {
        boost::asio::post(s.get_executor(), [done = std::move(done)]() mutable { done(boost::system::error_code{}); });
    }
    static void finish(Stream& s, bool, std::shared_ptr<void>, boost::asio::mutable_buffer) { s.close(); }
    static void prepareForEvents(Stream&) {}
    static std::size_t writeNow(Stream& s, boost::asio::const_buffer bytes, boost::system::error_code& ec) {
        return s.write_some(bytes, ec);
    }
    static void dropAbruptly(Stream& s) { s.close(); }
    static void close(Stream& s) { s.close(); }
};

}  // namespace banko::server
