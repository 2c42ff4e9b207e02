// Serves one client connection: reads requests, routes them, writes replies or opens an event stream.
#include "server/http/HttpSession.h"

#include "server/SharedState.h"
#include "server/guard/ClientAddress.h"
#include "server/http/AccessLog.h"
#include "server/http/EventStreamSession.h"
#include "server/http/HttpTypes.h"
#include "server/http/ReplyBytes.h"
#include "server/http/Router.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace banko::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

// A client that has not sent a whole request (or taken a reply) by then is dropped.
constexpr auto ioTimeout = std::chrono::seconds(10);
// A kept-alive connection waits this long for its next request; a caller posts every second.
constexpr auto keepAliveIdle = std::chrono::seconds(5);
// Then the connection closes and the client opens a new one, so no connection lives forever.
constexpr unsigned maxRequestsPerConnection = 1000;
constexpr std::uint64_t bodyLimit = 16 * 1024;
constexpr std::uint32_t headerLimit = 8 * 1024;
// Bytes read but not yet parsed. The header and body limits do not cover a request line,
// a chunk header with its extensions or a trailer; this cap does, so none of them can make
// a connection hold more memory, or build a header field Beast refuses by throwing.
constexpr std::size_t readBufferLimit = 64 * 1024;

using HoldTimer = net::basic_waitable_timer<std::chrono::steady_clock, net::wait_traits<std::chrono::steady_clock>,
                                            net::io_context::executor_type>;


bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The status that refuses the request's Transfer-Encoding, or 0 when it can be framed
// safely: none at all, or HTTP/1.1 with "chunked" as its one coding. Anything else is
// refused and the connection closed, since where such a body ends is anyone's guess.
int transferEncodingRefusal(const http::request<http::string_body>& message) {
    std::vector<std::string_view> codings;
    bool present = false;
    for (auto [it, end] = message.equal_range(http::field::transfer_encoding); it != end; ++it) {
        present = true;
        std::string_view value(it->value().data(), it->value().size());
        while (!value.empty()) {
            auto comma = value.find(',');
            std::string_view coding = value.substr(0, comma);
            value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
            coding = coding.substr(0, coding.find(';'));
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
            if (!coding.empty()) codings.push_back(coding);
        }
    }
    if (!present) return 0;
    auto chunked = [](std::string_view coding) { return equalsIgnoringCase(coding, "chunked"); };
    if (message.version() < 11 || codings.empty() || !chunked(codings.back())) return 400;
    if (std::count_if(codings.begin(), codings.end(), chunked) > 1) return 400;
    return codings.size() == 1 ? 0 : 501;  // a coding under chunked this server cannot undo
}

template <class Stream>
class Session : public SessionControl, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    Session(std::shared_ptr<SharedState> state, Peer peer, ConnectionLimits::Slot slot, Args&&... streamArgs)
        : state_(std::move(state)),
          peer_(std::move(peer)),
          slot_(std::move(slot)),
          stream_(std::forward<Args>(streamArgs)...),
          executor_(beast::get_lowest_layer(stream_).get_executor()),
          holdTimer_(executor_) {}

    ~Session() override { state_->leave(this); }

    void start() {
        state_->join(this, this->shared_from_this());
        net::dispatch(executor_, [self = this->shared_from_this()] { self->begin(); });
    }

    void shutdown() override {
        net::dispatch(executor_, [self = this->shared_from_this()] {
            if (self->phase_ == Phase::waiting) beast::get_lowest_layer(self->stream_).cancel();
            if (self->phase_ == Phase::holding) self->holdTimer_.cancel();
        });
    }

private:
    enum class Phase { waiting, handling, holding, writing, closed };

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
        if (state_->stopping()) return close();
        phase_ = Phase::waiting;
        parser_.emplace();
        parser_->body_limit(bodyLimit);
        parser_->header_limit(headerLimit);
        beast::get_lowest_layer(stream_).expires_after(requests_ == 0 ? ioTimeout : keepAliveIdle);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof || ec == net::ssl::error::stream_truncated)
            return close();
        started_ = std::chrono::steady_clock::now();
        client_ = peer_.address;
        if (ec) {
            // The request cannot be trusted any further, so the connection ends after the reply.
            bool headerRead = parser_->is_header_done();
            method_ = headerRead ? std::string(parser_->get().method_string()) : "-";
            target_ = headerRead ? std::string(parser_->get().target()) : "-";
            keepAlive_ = false;
            drainBeforeClose_ = true;
            version_ = 11;
            if (ec == http::error::body_limit) return send(textReply(413, "request body over 16 KiB\n"));
            if (ec == http::error::header_limit) return send(textReply(431, "request header too large\n"));
            if (ec == http::error::buffer_overflow)
                return send(textReply(400, "request line, chunk header or trailer too long\n"));
            return send(textReply(400, "malformed request\n"));
        }
        auto& message = parser_->get();
        phase_ = Phase::handling;
        version_ = message.version();
        ++requests_;
        keepAlive_ = message.keep_alive() && requests_ < maxRequestsPerConnection;
        method_ = std::string(message.method_string());
        target_ = std::string(message.target());
        head_ = message.method() == http::verb::head;
        if (int refusal = transferEncodingRefusal(message)) {
            keepAlive_ = false;
            drainBeforeClose_ = true;
            return send(textReply(refusal, refusal == 501 ? "transfer coding not supported\n" : "bad Transfer-Encoding\n"));
        }

        Request request;
        request.method = method_;
        const auto queryStart = target_.find('?');
        request.path = target_.substr(0, queryStart);
        if (queryStart != std::string::npos) request.query = target_.substr(queryStart + 1);
        if (auto host = message.find(http::field::host); host != message.end())
            request.host = std::string(host->value().data(), host->value().size());
        request.tls = std::is_same_v<Stream, TlsStream>;
        if (auto type = message.find(http::field::content_type); type != message.end())
            request.contentType = std::string(type->value().data(), type->value().size());
        request.body = std::move(message.body());
        // Behind a trusted proxy the client is whoever it names, but only as an IP literal:
        // any other text would give a client a fresh key for the limits at will.
        if (state_->isTrustedProxy(peer_.address, peer_.loopback)) {
            auto realIp = message.find("X-Real-IP");
            if (realIp != message.end())
                if (auto address = canonicalAddress(std::string_view(realIp->value().data(), realIp->value().size())))
                    client_ = std::move(*address);
        }
        request.client = client_;
        // The reply may come from the writer thread; until then this keeps the I/O thread
        // running, so a shutdown still delivers it.
        pending_.emplace(net::make_work_guard(executor_));
        state_->router().handle(request, [self = this->shared_from_this()](Reply reply) {
            net::dispatch(self->executor_, [self, reply = std::move(reply)]() mutable {
                if (reply.followGame) return self->openEventStream(std::move(*reply.followGame));
                self->send(std::move(reply));
            });
        });
    }

    // Hands the connection over to an event stream session, which takes its place under the
    // stream caps; the request limits and the idle timeout of this session no longer apply.
    void openEventStream(std::string gameNo) {
        pending_.reset();
        if (state_->stopping()) return send(textReply(503, "server stopping\n"));
        auto admission = state_->connections().admitStream(slot_, limitKey(client_));
        if (admission != ConnectionLimits::StreamAdmission::admitted) {
            return send(retryAfter(admission == ConnectionLimits::StreamAdmission::serverFull
                                       ? textReply(503, "server busy: too many event streams\n")
                                       : textReply(429, "too many event streams from your address\n"),
                                   5));
        }
        phase_ = Phase::closed;
        startEventStream(std::move(stream_), std::move(slot_), StreamRequest{std::move(gameNo), client_, target_, started_},
                         state_);
    }

    void send(Reply reply) {
        pending_.reset();
        if (reply.holdFor.count() > 0 && !state_->stopping()) {
            // The timer keeps the I/O thread free; a shutdown cuts the wait short.
            phase_ = Phase::holding;
            holdTimer_.expires_after(reply.holdFor);
            heldReply_ = std::move(reply);
            holdTimer_.async_wait([self = this->shared_from_this()](beast::error_code) {
                Reply held = std::move(*self->heldReply_);
                self->heldReply_.reset();
                held.holdFor = {};
                self->send(std::move(held));
            });
            return;
        }
        phase_ = Phase::writing;
        if (state_->stopping()) keepAlive_ = false;
        status_ = reply.status;
        bodyBytes_ = reply.body.size();
        out_ = replyBytes(reply, keepAlive_ ? keepAliveIdle.count() : 0, head_, version_);
        beast::get_lowest_layer(stream_).expires_after(ioTimeout);
        net::async_write(stream_, net::buffer(out_),
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); });
    }

    void onWrite(beast::error_code ec) {
        if (auto* log = state_->accessLog()) {
            auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
            log->write(client_, method_, target_, status_, bodyBytes_, static_cast<long>(micros.count()));
        }
        if (ec || !keepAlive_) return close();
        readRequest();
    }

    void close() {
        if (phase_ == Phase::closed) return;
        phase_ = Phase::closed;
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().close(ignored);
            });
        } else {
            beast::error_code ignored;
            stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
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
            if (!ec) return self->drain();
            beast::error_code ignored;
            self->stream_.socket().close(ignored);
        });
    }

    std::shared_ptr<SharedState> state_;
    Peer peer_;
    ConnectionLimits::Slot slot_;
    std::string client_;  // the current request's client, as the log shows it
    Stream stream_;
    net::io_context::executor_type executor_;  // the stream's, kept for after it is handed over
    HoldTimer holdTimer_;
    std::optional<Reply> heldReply_;
    unsigned requests_ = 0;
    beast::flat_buffer buffer_{readBufferLimit};
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string out_;
    int status_ = 0;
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

}  // namespace

void startPlainSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, std::shared_ptr<SharedState> state) {
    std::make_shared<Session<PlainStream>>(std::move(state), std::move(peer), std::move(slot), std::move(socket))->start();
}

void startTlsSession(SessionSocket socket, Peer peer, ConnectionLimits::Slot slot, net::ssl::context& tls,
                     std::shared_ptr<SharedState> state) {
    std::make_shared<Session<TlsStream>>(std::move(state), std::move(peer), std::move(slot), std::move(socket), tls)
        ->start();
}

}  // namespace banko::server
