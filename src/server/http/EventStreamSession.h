// Serves one event stream: the game's state at once, then every change, with heartbeats between.
#pragma once

#include "server/guard/ConnectionLimits.h"
#include "server/http/AccessLog.h"
#include "server/http/NetState.h"
#include "server/http/ReplyBytes.h"
#include "server/http/Streams.h"
#include "server/push/Follower.h"
#include "server/push/GameEvents.h"
#include "server/push/PushHub.h"
#include "server/store/ReadPool.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace banko::server {

// What a stream keeps of the request that opened it.
struct StreamRequest {
    GameKey game;
    std::string client;  // as the limits and the log see it
    std::string target;  // for the log
    Clock::TimePoint started;
};

namespace events {

// A write still unfinished after this long means the client has stopped reading: the stream
// is dropped rather than letting events pile up for it. Checked at the hub's ticks.
inline constexpr std::chrono::seconds stallLimit{10};
// After this long without a write the stream gets a heartbeat at the hub's next tick.
inline constexpr std::chrono::seconds quietLimit{10};
static_assert(quietLimit + PushHub::tickInterval < std::chrono::seconds(15), "no stream stays silent for 15 s");

// No length: the body is the stream, and it ends when the connection does.
inline constexpr std::string_view streamHeaders =
    "HTTP/1.1 200 OK\r\nServer: banko-server\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
    "X-Accel-Buffering: no\r\nConnection: close\r\n\r\n";

const std::string& readFailedBytes();
const std::shared_ptr<const std::string>& heartbeatBytes();

}  // namespace events

// A follower of one game over Stream, which StreamTraits<Stream> describes. Lives on the stream's
// own I/O thread: follows the game there first, then reads the opening state on the read pool,
// so that no change falls between the two and no read holds up the thread.
template <class Stream>
class EventStreamSession : public SessionControl,
                           public Follower,
                           public std::enable_shared_from_this<EventStreamSession<Stream>> {
    using Traits = StreamTraits<Stream>;
    using Executor = boost::asio::io_context::executor_type;

public:
    EventStreamSession(Stream stream, ConnectionLimits::Slot slot, StreamRequest request, std::shared_ptr<NetState> net)
        : stream_(std::move(stream)),
          slot_(std::move(slot)),
          request_(std::move(request)),
          net_(std::move(net)),
          executor_(Traits::executorOf(stream_)),
          lastWrite_(net_->env().clock.now()) {}

    ~EventStreamSession() override { net_->leave(this); }

    // REQUIRES: called on the stream's own I/O thread with nothing pending on the stream.
    void start() {
        net_->join(this, this->weak_from_this());
        // Whatever timeouts the requests had, a stream has none: the ticks watch it instead.
        Traits::expiresNever(stream_);
        Traits::prepareForEvents(stream_);
        net_->hub().follow(request_.game, context(), this, this->weak_from_this());
        following_ = true;
        net_->reads().submit([self = this->shared_from_this()] {
            auto opening = self->net_->hub().opening(self->request_.game);
            boost::asio::dispatch(self->executor_,
                                  [self, opening = std::move(opening)]() mutable { self->opened(std::move(opening)); });
        });
    }

    void shutdown() override {
        boost::asio::dispatch(executor_, [self = this->shared_from_this()] { self->close(); });
    }

    void offer(const GameEvent& event) override {
        if (closed_ || event.revision <= lastRevision_) return;
        if (!opened_) {
            // Kept until the opening state is out; sent then if it is newer.
            if (!early_ || early_->revision < event.revision) early_ = event;
            return;
        }
        lastRevision_ = event.revision;
        // Each event holds the whole state: one waiting behind a write is replaced by a newer one.
        if (writing_) {
            next_ = event.bytes;
            return;
        }
        write(event.bytes);
    }

    void tick(Clock::TimePoint now) override {
        if (closed_ || !opened_) return;
        if (writing_ && now - writeStarted_ > events::stallLimit) {
            // Not now: the hub is walking its followers. What the client left unread is
            // dropped with the connection.
            boost::asio::post(executor_, [self = this->shared_from_this()] {
                Traits::dropAbruptly(self->stream_);
                self->close();
            });
            return;
        }
        if (!writing_ && now - lastWrite_ >= events::quietLimit) write(events::heartbeatBytes());
    }

private:
    boost::asio::io_context& context() { return executor_.context(); }
    Clock::TimePoint now() const { return net_->env().clock.now(); }

    void opened(Result<GameEvent> opening) {
        if (closed_) return;
        opened_ = true;
        if (!opening.ok()) {
            net_->env().log.error("banko-server: read failed: " + opening.status().message());
            status_ = 503;
            boost::asio::async_write(
                stream_, boost::asio::buffer(events::readFailedBytes()),
                [self = this->shared_from_this()](boost::beast::error_code, std::size_t) { self->close(); });
            return;
        }
        lastRevision_ = opening->revision;
        std::string first;
        first.reserve(events::streamHeaders.size() + retryHint.size() + opening->bytes->size());
        first.append(events::streamHeaders).append(retryHint).append(*opening->bytes);
        write(std::make_shared<const std::string>(std::move(first)));
        watchForClose();
        if (early_) offer(*std::exchange(early_, std::nullopt));
    }

    // Never completes by closing before it returns (offer and tick run while the hub walks
    // its followers): a failure is handled later, on the loop.
    void write(const std::shared_ptr<const std::string>& bytes) {
        const auto at = now();
        // An event nearly always fits into the socket's buffer at once: one send, with no
        // operation left to complete (and the shared bytes not even counted), which is what
        // lets one thread serve thousands of followers per change.
        boost::beast::error_code ec;
        std::size_t sent = Traits::writeNow(stream_, boost::asio::buffer(*bytes), ec);
        if (!ec && sent == bytes->size()) return written(sent, at);
        if (ec && ec != boost::asio::error::would_block) {
            writing_ = true;
            boost::asio::post(executor_, [self = this->shared_from_this(), ec] { self->onWritten(ec, 0); });
            return;
        }
        if (ec) sent = 0;
        writing_ = true;
        writeStarted_ = at;
        current_ = bytes;
        boost::asio::async_write(stream_, boost::asio::buffer(*current_) + sent,
                                 [self = this->shared_from_this(), sent](boost::beast::error_code ec, std::size_t more) {
                                     self->onWritten(ec, sent + more);
                                 });
    }

    void written(std::size_t sent, Clock::TimePoint at) {
        writing_ = false;
        current_.reset();
        bytesSent_ += sent;
        lastWrite_ = at;
    }

    void onWritten(boost::beast::error_code ec, std::size_t sent) {
        written(sent, now());
        if (ec) return close();
        if (next_) write(std::exchange(next_, nullptr));
    }

    // Reads only to notice the client leave; anything it sends is dropped.
    void watchForClose() {
        stream_.async_read_some(boost::asio::buffer(scrap_),
                                [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) {
                                    if (ec) return self->close();
                                    self->watchForClose();
                                });
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        if (following_) net_->hub().unfollow(request_.game, context(), this);
        following_ = false;
        next_.reset();
        early_.reset();
        Traits::close(stream_);
        if (auto* log = net_->accessLog()) {
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now() - request_.started);
            log->write(request_.client, "GET", request_.target, status_, bytesSent_, static_cast<long>(micros.count()));
        }
    }

    Stream stream_;
    ConnectionLimits::Slot slot_;
    StreamRequest request_;
    std::shared_ptr<NetState> net_;
    Executor executor_;
    std::shared_ptr<const std::string> current_;  // being written
    std::shared_ptr<const std::string> next_;     // the newest event not yet written
    std::optional<GameEvent> early_;              // the newest event offered before the opening state went out
    Revision lastRevision_ = 0;
    Clock::TimePoint writeStarted_{};
    Clock::TimePoint lastWrite_;
    std::size_t bytesSent_ = 0;
    int status_ = 200;
    bool opened_ = false;
    bool writing_ = false;
    bool following_ = false;
    bool closed_ = false;
    std::array<char, 64> scrap_{};
};

// Turns the connection into a follower of the game until the client goes, the server stops
// or the client stops reading. REQUIRES: called on the stream's own I/O thread with nothing
// pending on the stream; slot already admitted as a stream.
template <class Stream>
void startEventStream(Stream stream, ConnectionLimits::Slot slot, StreamRequest request, std::shared_ptr<NetState> net) {
    std::make_shared<EventStreamSession<Stream>>(std::move(stream), std::move(slot), std::move(request), std::move(net))
        ->start();
}

}  // namespace banko::server
