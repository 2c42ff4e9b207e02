// Serves one client connection: reads requests, hands them to the router, writes replies.
#include "server/HttpSession.h"

#include "server/AccessLog.h"
#include "server/HttpTypes.h"
#include "server/Router.h"
#include "server/SharedState.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <type_traits>

namespace banko::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

// A client that has not sent a whole request (or taken a reply) by then is dropped.
constexpr auto ioTimeout = std::chrono::seconds(10);
// 16 KiB for the body, matching the 413 text below, and 8 KiB for the header, answered with 431.
constexpr std::uint64_t bodyLimit = 16 * 1024;
constexpr std::uint32_t headerLimit = 8 * 1024;

using PlainStream = beast::basic_stream<net::ip::tcp, net::io_context::executor_type>;
using TlsStream = beast::ssl_stream<PlainStream>;

// The reply's bytes, written by hand: far cheaper than a general serializer for these
// small, fixed-shape replies.
std::string serialize(const Reply& reply, bool keepAlive, bool head, unsigned version) {
    // The standard reason phrase for the code, for example 404 gives "Not Found".
    auto reason = http::obsolete_reason(static_cast<http::status>(reply.status));
    std::string out;
    // Reserving 160 bytes for the fixed header text plus the variable parts usually means a single
    // allocation.
    out.reserve(160 + reply.contentType.size() + (head ? 0 : reply.body.size()));
    out += "HTTP/1.1 ";
    out += std::to_string(reply.status);
    out += ' ';
    out.append(reason.data(), reason.size());
    out += "\r\nServer: banko-server\r\nContent-Type: ";
    out += reply.contentType;
    out += "\r\nContent-Length: ";
    // Content-Length is the body's size even for HEAD, whose body is then left out below.
    out += std::to_string(reply.body.size());
    out += "\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    // HTTP/1.1 keeps the connection alive by default, so only closing is announced there. An
    // HTTP/1.0 client defaults to closing, so keep-alive must be stated for it.
    if (!keepAlive)
        out += "Connection: close\r\n";
    else if (version < 11)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!head) out += reply.body;
    return out;
}

// One object per connection, over plain TCP or TLS. Each pending handler captures a shared_ptr,
// which keeps the session alive until the last handler has run.
template <class Stream>
class Session : public SessionControl, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    Session(std::shared_ptr<SharedState> state, std::string client, bool loopbackPeer, Args&&... streamArgs)
        : state_(std::move(state)),
          client_(std::move(client)),
          loopbackPeer_(loopbackPeer),
          stream_(std::forward<Args>(streamArgs)...) {}

    // Unregisters from the shared state, mirroring the join in start.
    ~Session() override { state_->leave(this); }

    void start() {
        // Registers the session with the shared state so shutdown can reach it, then begins on the
        // stream's executor.
        state_->join(this, this->shared_from_this());
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->begin(); });
    }

    // May be called from another thread, so the work is moved to the executor. Only a session
    // waiting for a request is cancelled; one that is handling or writing finishes its reply,
    // which send then marks to close.
    void shutdown() override {
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->phase_ == Phase::waiting) beast::get_lowest_layer(self->stream_).cancel();
        });
    }

private:
    enum class Phase { waiting, handling, writing, closed };

    // The TLS handshake runs under the same timeout. If it fails, no handler follows and the
    // session ends when its last shared_ptr goes.
    void begin() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(ioTimeout);
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->readRequest();
                                    });
        } else {
            readRequest();
        }
    }

    void readRequest() {
        // While stopping, no further request is read.
        if (state_->stopping()) return close();
        phase_ = Phase::waiting;
        // A fresh parser is made for each request. buffer_ is kept because it may already hold
        // bytes of the next pipelined request.
        parser_.emplace();
        parser_->body_limit(bodyLimit);
        parser_->header_limit(headerLimit);
        beast::get_lowest_layer(stream_).expires_after(ioTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        // These errors mean the client left, went idle or was cancelled: the session closes with
        // no reply and no log line.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof || ec == net::ssl::error::stream_truncated)
            return close();
        started_ = std::chrono::steady_clock::now();
        if (ec) {
            // The request cannot be trusted any further, so the connection ends after the reply.
            bool headerRead = parser_->is_header_done();
            // If the header was parsed, the method and target are kept for the log; otherwise "-".
            method_ = headerRead ? std::string(parser_->get().method_string()) : "-";
            target_ = headerRead ? std::string(parser_->get().target()) : "-";
            keepAlive_ = false;
            drainBeforeClose_ = true;
            // With version 11 and keepAlive_ false, serialize writes "Connection: close".
            version_ = 11;
            if (ec == http::error::body_limit) return send(textReply(413, "request body over 16 KiB\n"));
            if (ec == http::error::header_limit) return send(textReply(431, "request header too large\n"));
            return send(textReply(400, "malformed request\n"));
        }
        auto& message = parser_->get();
        phase_ = Phase::handling;
        version_ = message.version();
        keepAlive_ = message.keep_alive();
        method_ = std::string(message.method_string());
        target_ = std::string(message.target());
        head_ = message.method() == http::verb::head;

        Request request;
        request.method = method_;
        // The query is dropped: "/x?y=1" gives "/x", and a target without '?' is kept whole.
        request.path = target_.substr(0, target_.find('?'));
        request.body = std::move(message.body());
        request.client = client_;
        // X-Real-IP is honoured only when proxies are trusted and the peer is loopback. An empty
        // value or one over 64 characters is ignored, leaving the socket's address.
        if (state_->trustProxy() && loopbackPeer_) {
            auto realIp = message.find("X-Real-IP");
            if (realIp != message.end() && !realIp->value().empty() && realIp->value().size() <= 64)
                request.client = std::string(realIp->value());
        }
        // The reply may come from the writer thread; until then this keeps the I/O thread
        // running, so a shutdown still delivers it.
        pending_.emplace(net::make_work_guard(stream_.get_executor()));
        // The router may answer from another thread, so the reply is dispatched back to the
        // stream's executor before send runs.
        state_->router().handle(request, [self = this->shared_from_this()](Reply reply) {
            net::dispatch(self->stream_.get_executor(),
                          [self, reply = std::move(reply)]() mutable { self->send(std::move(reply)); });
        });
    }

    void send(Reply reply) {
        // Releases the work guard taken in onRead.
        pending_.reset();
        phase_ = Phase::writing;
        // A reply written during shutdown closes the connection.
        if (state_->stopping()) keepAlive_ = false;
        status_ = reply.status;
        bodyBytes_ = reply.body.size();
        // out_ is a member so the bytes stay alive until async_write completes.
        out_ = serialize(reply, keepAlive_, head_, version_);
        beast::get_lowest_layer(stream_).expires_after(ioTimeout);
        net::async_write(stream_, net::buffer(out_),
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(beast::error_code ec) {
        // A line is logged even when the write failed. The time runs from the end of reading to
        // the end of writing.
        if (auto* log = state_->accessLog()) {
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
            log->write(client_, method_, target_, status_, bodyBytes_, static_cast<long>(micros.count()));
        }
        // Otherwise the next request is read on the same connection.
        if (ec || !keepAlive_) return close();
        readRequest();
    }

    void close() {
        // Makes close idempotent: a second call does nothing.
        if (phase_ == Phase::closed) return;
        phase_ = Phase::closed;
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The TLS close is given 2 seconds, and the socket is closed whatever its result.
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().close(ignored);
            });
        } else {
            beast::error_code ignored;
            // Sending FIN tells the client that the reply is complete.
            stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
            // Draining happens only after a refused request, because only then is
            // drainBeforeClose_ set.
            if (!drainBeforeClose_) {
                stream_.socket().close(ignored);
                return;
            }
            // The client may still be sending the request we refused; closing with unread
            // bytes would reset the connection and could destroy our reply before it is read.
            stream_.expires_after(std::chrono::seconds(2));
            drain();
        }
    }

    void drain() {
        stream_.async_read_some(net::buffer(discard_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            // Reads into discard_ until an error, such as the client's EOF or the 2-second
            // timeout, then closes the socket.
            if (!ec) return self->drain();
            beast::error_code ignored;
            self->stream_.socket().close(ignored);
        });
    }

    std::shared_ptr<SharedState> state_;
    std::string client_;
    bool loopbackPeer_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string out_;
    int status_ = 0;
    // Held from the hand-off to the router until send runs.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> pending_;
    Phase phase_ = Phase::waiting;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool head_ = false;
    bool drainBeforeClose_ = false;
    std::array<char, 4096> discard_{};
    std::string method_, target_;
    std::size_t bodyBytes_ = 0;
    std::chrono::steady_clock::time_point started_{};
};

struct Peer {
    std::string address;
    bool loopback = false;
};

Peer peerOf(const SessionSocket& socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    // When the endpoint cannot be read, the address is "unknown" and loopback is false, so
    // X-Real-IP is not honoured.
    if (ec) return {"unknown", false};
    return {endpoint.address().to_string(), endpoint.address().is_loopback()};
}

}  // namespace

// The peer is read before the socket is moved into the session.
void startPlainSession(SessionSocket socket, std::shared_ptr<SharedState> state) {
    Peer peer = peerOf(socket);
    std::make_shared<Session<PlainStream>>(std::move(state), std::move(peer.address), peer.loopback, std::move(socket))
        ->start();
}

void startTlsSession(SessionSocket socket, net::ssl::context& tls, std::shared_ptr<SharedState> state) {
    Peer peer = peerOf(socket);
    // The TLS stream is built from the moved socket and the shared TLS context.
    std::make_shared<Session<TlsStream>>(std::move(state), std::move(peer.address), peer.loopback, std::move(socket), tls)
        ->start();
}

}  // namespace banko::server
