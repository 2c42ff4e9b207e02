// Serves one event stream: the game's state at once, then every change, with heartbeats between.
#include "server/http/EventStreamSession.h"

#include "server/SharedState.h"
#include "server/http/AccessLog.h"
#include "server/http/ReplyBytes.h"
#include "server/push/GameEvents.h"
#include "server/push/PushHub.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <type_traits>

namespace banko::server {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

// A write still unfinished after this long means the client has stopped reading: the stream
// is dropped rather than letting events pile up for it. Checked at the hub's ticks.
constexpr auto stallLimit = std::chrono::seconds(10);
// After this long without a write the stream gets a heartbeat at the hub's next tick.
constexpr auto quietLimit = std::chrono::seconds(10);
static_assert(quietLimit + PushHub::tickInterval < std::chrono::seconds(15), "no stream stays silent for 15 s");
// A client that vanished (a phone gone off the network) is noticed by the kernel once data
// stays unacknowledged this long, instead of after many minutes of retries.
constexpr int unacknowledgedLimitMs = 30000;
// Events are small and each replaces the last, so the kernel need not buffer megabytes for a
// client that reads slowly (as it would on its own on the loopback): a fixed send buffer
// keeps tens of thousands of streams cheap and lets a stuck client show as a stuck write.
constexpr int sendBufferBytes = 64 * 1024;

// No length: the body is the stream, and it ends when the connection does.
constexpr std::string_view streamHeaders =
    "HTTP/1.1 200 OK\r\nServer: banko-server\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
    "X-Accel-Buffering: no\r\nConnection: close\r\n\r\n";
const std::string& readFailed() {
    static const std::string bytes =
        replyBytes(retryAfter(textReply(503, "storage unavailable, try again\n"), 5), 0, false, 11);
    return bytes;
}

const std::shared_ptr<const std::string>& heartbeatBytes() {
    static const auto bytes = std::make_shared<const std::string>(heartbeat);
    return bytes;
}

template <class Stream>
class EventStreamSession : public SessionControl,
                           public Follower,
                           public std::enable_shared_from_this<EventStreamSession<Stream>> {
public:
    EventStreamSession(Stream stream, ConnectionLimits::Slot slot, StreamRequest request, std::shared_ptr<SharedState> state)
        : stream_(std::move(stream)),
          slot_(std::move(slot)),
          request_(std::move(request)),
          state_(std::move(state)),
          executor_(beast::get_lowest_layer(stream_).get_executor()) {}

    ~EventStreamSession() override { state_->leave(this); }

    void start() {
        state_->join(this, this->weak_from_this());
        auto& lowest = beast::get_lowest_layer(stream_);
        // Whatever timeouts the requests had, a stream has none: the ticks watch it instead.
        lowest.expires_never();
        beast::error_code ignored;
        lowest.socket().non_blocking(true, ignored);
        const int fd = lowest.socket().native_handle();
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledgedLimitMs, sizeof unacknowledgedLimitMs);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);

        // Followed first and read after, so that no change falls between the two.
        state_->hub().follow(request_.gameNo, context(), this, this->weak_from_this());
        following_ = true;
        auto opening = state_->hub().opening(request_.gameNo);
        if (!opening.ok()) {
            state_->env().log.error("banko-server: read failed: " + opening.status().message());
            status_ = 503;
            net::async_write(stream_, net::buffer(readFailed()),
                             [self = this->shared_from_this()](beast::error_code, std::size_t) { self->close(); });
            return;
        }
        lastRevision_ = opening->revision;
        std::string first;
        first.reserve(streamHeaders.size() + retryHint.size() + opening->bytes->size());
        first.append(streamHeaders).append(retryHint).append(*opening->bytes);
        write(std::make_shared<const std::string>(std::move(first)));
        watchForClose();
    }

    void shutdown() override {
        net::dispatch(executor_, [self = this->shared_from_this()] { self->close(); });
    }

    void offer(const GameEvent& event) override {
        if (closed_ || event.revision <= lastRevision_) return;
        lastRevision_ = event.revision;
        // Each event holds the whole state: one waiting behind a write is replaced by a newer one.
        if (writing_) {
            next_ = event.bytes;
            return;
        }
        write(event.bytes);
    }

    void tick(Clock::time_point now) override {
        if (closed_) return;
        if (writing_ && now - writeStarted_ > stallLimit) {
            // Not now: the hub is walking its followers. What the client left unread is
            // dropped with the connection.
            net::post(executor_, [self = this->shared_from_this()] {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().set_option(net::socket_base::linger(true, 0), ignored);
                self->close();
            });
            return;
        }
        if (!writing_ && now - lastWrite_ >= quietLimit) write(heartbeatBytes());
    }

private:
    net::io_context& context() { return executor_.context(); }

    // Never completes by closing before it returns (offer and tick run while the hub walks
    // its followers): a failure is handled later, on the loop.
    void write(const std::shared_ptr<const std::string>& bytes) {
        const auto now = Clock::now();
        std::size_t sent = 0;
        if constexpr (std::is_same_v<Stream, PlainStream>) {
            // An event nearly always fits into the socket's buffer at once: one send, with no
            // operation left to complete (and the shared bytes not even counted), which is
            // what lets one thread serve thousands of followers per change.
            beast::error_code ec;
            sent = stream_.socket().write_some(net::buffer(*bytes), ec);
            if (!ec && sent == bytes->size()) return written(sent, now);
            if (ec && ec != net::error::would_block) {
                writing_ = true;
                net::post(executor_, [self = this->shared_from_this(), ec] { self->onWritten(ec, 0); });
                return;
            }
            if (ec) sent = 0;
        }
        writing_ = true;
        writeStarted_ = now;
        current_ = bytes;
        net::async_write(stream_, net::buffer(*current_) + sent,
                         [self = this->shared_from_this(), sent](beast::error_code ec, std::size_t more) {
                             self->onWritten(ec, sent + more);
                         });
    }

    void written(std::size_t sent, Clock::time_point now) {
        writing_ = false;
        current_.reset();
        bytesSent_ += sent;
        lastWrite_ = now;
    }

    void onWritten(beast::error_code ec, std::size_t sent) {
        written(sent, Clock::now());
        if (ec) return close();
        if (next_) write(std::exchange(next_, nullptr));
    }

    // Reads only to notice the client leave; anything it sends is dropped.
    void watchForClose() {
        stream_.async_read_some(net::buffer(scrap_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->watchForClose();
        });
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        if (following_) state_->hub().unfollow(request_.gameNo, context(), this);
        following_ = false;
        next_.reset();
        beast::get_lowest_layer(stream_).close();
        if (auto* log = state_->accessLog()) {
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request_.started);
            log->write(request_.client, "GET", request_.target, status_, bytesSent_, static_cast<long>(micros.count()));
        }
    }

    Stream stream_;
    ConnectionLimits::Slot slot_;
    StreamRequest request_;
    std::shared_ptr<SharedState> state_;
    net::io_context::executor_type executor_;
    std::shared_ptr<const std::string> current_;  // being written
    std::shared_ptr<const std::string> next_;     // the newest event not yet written
    Revision lastRevision_ = 0;
    Clock::time_point writeStarted_{};
    Clock::time_point lastWrite_ = Clock::now();
    std::size_t bytesSent_ = 0;
    int status_ = 200;
    bool writing_ = false;
    bool following_ = false;
    bool closed_ = false;
    std::array<char, 64> scrap_{};
};

template <class Stream>
void start(Stream stream, ConnectionLimits::Slot slot, StreamRequest request, std::shared_ptr<SharedState> state) {
    std::make_shared<EventStreamSession<Stream>>(std::move(stream), std::move(slot), std::move(request), std::move(state))
        ->start();
}

}  // namespace

void startEventStream(PlainStream stream, ConnectionLimits::Slot slot, StreamRequest request,
                      std::shared_ptr<SharedState> state) {
    start(std::move(stream), std::move(slot), std::move(request), std::move(state));
}

void startEventStream(TlsStream stream, ConnectionLimits::Slot slot, StreamRequest request,
                      std::shared_ptr<SharedState> state) {
    start(std::move(stream), std::move(slot), std::move(request), std::move(state));
}

}  // namespace banko::server
