// Serves one client connection: reads requests, hands them to the handler, writes the replies, or
// turns the connection into an event stream.
#pragma once

#include "protocol/Endpoints.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/ConnectionLimits.h"
#include "server/http/AccessLog.h"
#include "server/http/EventStreamSession.h"
#include "server/http/HttpTypes.h"
#include "server/http/NetState.h"
#include "server/http/ReplyBytes.h"
#include "server/http/RequestFraming.h"
#include "server/http/RequestHandler.h"
#include "server/http/Streams.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server {

// The other end of a connection; an IPv4-mapped IPv6 address is shown as IPv4.
struct Peer {
    // The client name for limits and the log, unless a trusted proxy supplies X-Real-IP.
    std::string address;
    // Passed along with the address when asking whether the peer is a trusted proxy.
    bool loopback = false;
};

// The session keeps slot, its place under the connection caps, until it ends.
void startPlainSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, std::shared_ptr<NetState> net);
void startTlsSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, boost::asio::ssl::context& tls,
                     std::shared_ptr<NetState> net);

// One connection over Stream, which StreamTraits<Stream> describes. Lives on the stream's own
// I/O thread; make it with std::make_shared and start() it.
template <class Stream>
class HttpSession : public SessionControl, public std::enable_shared_from_this<HttpSession<Stream>> {
    using Traits = StreamTraits<Stream>;
    using Executor = boost::asio::io_context::executor_type;
    using HoldTimer = boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                                        boost::asio::wait_traits<std::chrono::steady_clock>, Executor>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

public:
    // executor_ is read from stream_, which its place in the declaration order constructs first;
    // holdTimer_ runs on the same executor, so its handler runs on the session's thread.
    HttpSession(std::shared_ptr<NetState> net, Peer peer, ConnectionLimits::Slot slot, Stream stream)
        : net_(std::move(net)),
          peer_(std::move(peer)),
          slot_(std::move(slot)),
          stream_(std::move(stream)),
          executor_(Traits::executorOf(stream_)),
          holdTimer_(executor_) {}

    // Takes the session out of NetState's set, so later shutdowns no longer reach it.
    ~HttpSession() override { net_->leave(this); }

    void start() {
        // Joined before any I/O, so a shutdown that arrives during the handshake still reaches
        // this session.
        net_->join(this, this->shared_from_this());
        // Everything after this runs on the stream's own thread, wherever start() was called; a
        // failed handshake ends the session without a reply.
        boost::asio::dispatch(executor_, [self = this->shared_from_this()] {
            Traits::handshake(self->stream_, [self](boost::beast::error_code ec) {
                if (!ec) self->readRequest();
            });
        });
    }

    // Only a wait for a request or a held reply is cut short; handling and writing run to their
    // end, and readRequest and send see stopping() and end the connection after the reply.
    void shutdown() override {
        boost::asio::dispatch(executor_, [self = this->shared_from_this()] {
            if (self->phase_ == Phase::waiting) Traits::cancel(self->stream_);
            // The hold handler ignores its error, so the held reply is still sent, now without the
            // hold and without keep-alive.
            if (self->phase_ == Phase::holding) self->holdTimer_.cancel();
        });
    }

private:
    // closed also covers a session that has handed its stream to an event stream.
    enum class Phase { waiting, handling, holding, writing, closed };

    void readRequest() {
        // Checked between keep-alive requests, so a stopping server reads no new request.
        if (net_->stopping()) return close();
        phase_ = Phase::waiting;
        // A fresh parser for each request, while buffer_ keeps any bytes already read past the
        // previous request.
        parser_.emplace();
        parser_->body_limit(framing::bodyLimit);
        parser_->header_limit(framing::headerLimit);
        // The read timeout depends on how many requests this connection has already served.
        Traits::expiresAfter(stream_, framing::readTimeout(requests_));
        boost::beast::http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    // The connection ended (the client left, went quiet or the server is stopping): no reply.
    static bool endsQuietly(const boost::beast::error_code& ec) {
        namespace net = boost::asio;
        // These errors leave no request to answer, so the connection closes without a reply.
        return ec == boost::beast::http::error::end_of_stream || ec == boost::beast::error::timeout ||
               ec == net::error::operation_aborted || ec == net::error::connection_reset || ec == net::error::eof ||
               ec == net::ssl::error::stream_truncated;
    }

    // Limit errors get their own replies; any other parse error counts as malformed.
    // buffer_overflow comes from buffer_'s readBufferLimit.
    static framing::ReadFailure failureOf(const boost::beast::error_code& ec) {
        if (ec == boost::beast::http::error::body_limit) return framing::ReadFailure::bodyTooLarge;
        if (ec == boost::beast::http::error::header_limit) return framing::ReadFailure::headerTooLarge;
        if (ec == boost::beast::http::error::buffer_overflow) return framing::ReadFailure::lineTooLong;
        return framing::ReadFailure::malformed;
    }

    // started_ is taken once the read completes, so the logged time covers handling and writing,
    // not the client's own pace.
    void onRead(boost::beast::error_code ec) {
        if (endsQuietly(ec)) return close();
        started_ = net_->env().clock.now();
        // Reset to the peer, so a failure reply is not logged under an earlier request's
        // X-Real-IP.
        client_ = peer_.address;
        if (ec) {
            // The request cannot be trusted any further, so the connection ends after the reply.
            const bool headerRead = parser_->is_header_done();
            method_ = headerRead ? std::string(parser_->get().method_string()) : "-";
            target_ = headerRead ? std::string(parser_->get().target()) : "-";
            keepAlive_ = false;
            // Handed to Traits::finish at close, together with discard_.
            drainBeforeClose_ = true;
            // The request's version may never have been parsed, so the reply is framed as
            // HTTP/1.1.
            version_ = 11;
            return send(framing::readFailureReply(failureOf(ec)));
        }
        auto& message = parser_->get();
        phase_ = Phase::handling;
        version_ = message.version();
        // Counts only well-formed requests; keepsAlive weighs this count together with the
        // client's wish.
        ++requests_;
        keepAlive_ = framing::keepsAlive(message.keep_alive(), requests_, false);
        method_ = std::string(message.method_string());
        target_ = std::string(message.target());
        head_ = message.method() == boost::beast::http::verb::head;
        std::vector<std::string_view> codings;
        for (auto [it, end] = message.equal_range(boost::beast::http::field::transfer_encoding); it != end; ++it)
            codings.emplace_back(it->value().data(), it->value().size());
        // A non-zero refusal means the body's framing cannot be trusted, so the connection ends
        // after the reply.
        if (int refusal = framing::transferEncodingRefusal(version_, codings)) {
            keepAlive_ = false;
            drainBeforeClose_ = true;
            return send(framing::transferEncodingReply(refusal));
        }

        Request request;
        request.method = method_;
        framing::Target target = framing::splitTarget(target_);
        request.path = std::move(target.path);
        request.query = std::move(target.query);
        // A missing header becomes an empty string.
        request.host = headerValue(message, boost::beast::http::field::host).value_or("");
        request.tls = Traits::secure;
        request.contentType = headerValue(message, boost::beast::http::field::content_type).value_or("");
        // Set only when the header is present, so an empty secret stays distinct from no secret.
        if (auto it = message.find(boost::beast::string_view(protocol::kSecretHeader.data(), protocol::kSecretHeader.size()));
            it != message.end())
            request.callerSecret.emplace(it->value().data(), it->value().size());
        request.body = std::move(message.body());
        std::optional<std::string_view> realIp;
        if (auto it = message.find("X-Real-IP"); it != message.end()) realIp.emplace(it->value().data(), it->value().size());
        // X-Real-IP counts only when the peer itself is a trusted proxy.
        client_ = framing::requestClient(peer_.address, net_->isTrustedProxy(peer_.address, peer_.loopback), realIp);
        request.client = client_;
        // The reply may come from another thread; until then this keeps the I/O thread running,
        // so a shutdown still delivers it.
        pending_.emplace(boost::asio::make_work_guard(executor_));
        // The handler may answer on any thread; dispatch brings the reply back to this session's
        // thread, and a followGame reply becomes an event stream instead of a write.
        net_->handler().handle(request, [self = this->shared_from_this()](Reply reply) {
            boost::asio::dispatch(self->executor_, [self, reply = std::move(reply)]() mutable {
                if (reply.followGame) return self->openEventStream(std::move(*reply.followGame));
                self->send(std::move(reply));
            });
        });
    }

    template <class Message>
    static std::optional<std::string> headerValue(const Message& message, boost::beast::http::field field) {
        auto it = message.find(field);
        if (it == message.end()) return std::nullopt;
        return std::string(it->value().data(), it->value().size());
    }

    // Hands the connection over to an event stream session, which takes its place under the
    // stream caps; the request limits and the idle timeout of this session no longer apply.
    void openEventStream(GameKey game) {
        // The reply has arrived, so the I/O thread no longer needs to be kept running.
        pending_.reset();
        if (net_->stopping()) return send(textReply(503, "server stopping\n"));
        // The stream is counted against both the server-wide and the per-client caps; on a refusal
        // (503 when the server is full, 429 for the address, both with Retry-After 5) the
        // connection stays an ordinary HTTP session.
        auto admission = net_->connections().admitStream(slot_, limitKey(client_));
        if (admission != ConnectionLimits::StreamAdmission::admitted) {
            return send(retryAfter(admission == ConnectionLimits::StreamAdmission::serverFull
                                       ? textReply(503, "server busy: too many event streams\n")
                                       : textReply(429, "too many event streams from your address\n"),
                                   5));
        }
        // Marked closed before the handover, so a later shutdown or close leaves the moved stream
        // alone; this session then ends once its last reference is gone.
        phase_ = Phase::closed;
        startEventStream(std::move(stream_), std::move(slot_),
                         StreamRequest{std::move(game), client_, target_, started_}, net_);
    }

    void send(Reply reply) {
        pending_.reset();
        // A reply with holdFor 2000 ms waits two seconds on the timer, then comes back here with
        // holdFor zero and is written; while stopping, it is written at once.
        if (reply.holdFor.count() > 0 && !net_->stopping()) {
            // The timer keeps the I/O thread free; a shutdown cuts the wait short.
            phase_ = Phase::holding;
            holdTimer_.expires_after(reply.holdFor);
            heldReply_ = std::move(reply);
            holdTimer_.async_wait([self = this->shared_from_this()](boost::beast::error_code) {
                Reply held = std::move(*self->heldReply_);
                self->heldReply_.reset();
                held.holdFor = {};
                self->send(std::move(held));
            });
            return;
        }
        phase_ = Phase::writing;
        // While stopping, the connection ends after this reply.
        if (net_->stopping()) keepAlive_ = false;
        status_ = reply.status;
        // The logged size is the body's, even when HEAD leaves it unwritten.
        bodyBytes_ = reply.body.size();
        // The idle time is passed only when the connection stays open; out_ holds the bytes until
        // async_write completes.
        out_ = replyBytes(reply, keepAlive_ ? framing::keepAliveIdle.count() : 0, head_, version_);
        // The write gets its own timeout in place of the read's.
        Traits::expiresAfter(stream_, framing::ioTimeout);
        boost::asio::async_write(
            stream_, boost::asio::buffer(out_),
            [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(boost::beast::error_code ec) {
        // Every reply is logged once its write completes, whether or not the write succeeded.
        if (auto* log = net_->accessLog()) {
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(net_->env().clock.now() - started_);
            log->write(client_, method_, target_, status_, bodyBytes_, static_cast<long>(micros.count()));
        }
        if (ec || !keepAlive_) return close();
        readRequest();
    }

    void close() {
        // Guards against closing twice, for example after a handover.
        if (phase_ == Phase::closed) return;
        phase_ = Phase::closed;
        Traits::finish(stream_, drainBeforeClose_, this->shared_from_this(), boost::asio::buffer(discard_));
    }

    std::shared_ptr<NetState> net_;
    Peer peer_;
    ConnectionLimits::Slot slot_;
    std::string client_;  // the current request's client, as the log shows it
    Stream stream_;
    Executor executor_;  // the stream's, kept for after it is handed over
    HoldTimer holdTimer_;
    // The reply waiting on holdTimer_.
    std::optional<Reply> heldReply_;
    unsigned requests_ = 0;
    // A line longer than this limit fails the read with buffer_overflow, which is answered as
    // lineTooLong.
    boost::beast::flat_buffer buffer_{framing::readBufferLimit};
    std::optional<Parser> parser_;
    std::string out_;
    int status_ = 0;
    // Set while the handler holds the request, so a shutdown still delivers its reply.
    std::optional<boost::asio::executor_work_guard<Executor>> pending_;
    Phase phase_ = Phase::waiting;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool head_ = false;
    // Set after a failed read or a refused Transfer-Encoding.
    bool drainBeforeClose_ = false;
    // Scratch space that Traits::finish reads into and throws away.
    std::array<char, 4096> discard_{};
    // The current request's method and target for the log; "-" when the header could not be read.
    std::string method_, target_;
    std::size_t bodyBytes_ = 0;
    // When the current request finished reading; the origin of the logged duration, also passed on
    // to an event stream.
    Clock::TimePoint started_{};
};

}  // namespace banko::server
