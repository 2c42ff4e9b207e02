// A small blocking HTTP(S) client for the server tests, talking to loopback addresses only.
#include "server/HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <functional>
#include <optional>

namespace banko::server::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// Opens the lowest layer from route.from (when set) to route.server.
void openRoute(beast::tcp_stream& stream, unsigned short port, const Route& route) {
    // make_address throws unless route.server is a literal IP address.
    auto server = net::ip::make_address(route.server);
    // Binding happens only when a local address is given; otherwise connect opens the socket
    // itself.
    if (!route.from.empty()) {
        auto& socket = stream.socket();
        socket.open(server.is_v6() ? net::ip::tcp::v6() : net::ip::tcp::v4());
        // Port 0 lets the system pick the local port.
        socket.bind(net::ip::tcp::endpoint(net::ip::make_address(route.from), 0));
    }
    stream.connect(net::ip::tcp::endpoint(server, port));
}

// A client context that checks the server's certificate against caFile only. load_verify_file
// throws when the file can't be read.
net::ssl::context trustingOnly(const std::string& caFile) {
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    tls.set_verify_mode(net::ssl::verify_peer);
    return tls;
}

}  // namespace

// At most one connection is held at a time: plain when caFile is empty, secure otherwise.
struct HttpClient::Impl {
    unsigned short port;
    std::string caFile;
    Route route;
    // ioc and tls are declared before the streams that refer to them, so they are destroyed after
    // the streams.
    net::io_context ioc;
    std::optional<net::ssl::context> tls;
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    // Holds bytes read past one reply, for the next reply on the same connection.
    beast::flat_buffer buffer;

    bool connected() const { return plain || secure; }

    void connect() {
        // Leftover bytes from a former connection must not be parsed as part of the new one.
        buffer.clear();
        if (caFile.empty()) {
            plain.emplace(ioc);
            plain->expires_after(std::chrono::seconds(30));
            openRoute(*plain, port, route);
            return;
        }
        // The TLS context is built once and reused by every reconnect.
        if (!tls) tls.emplace(trustingOnly(caFile));
        secure.emplace(ioc, *tls);
        beast::get_lowest_layer(*secure).expires_after(std::chrono::seconds(30));
        openRoute(beast::get_lowest_layer(*secure), port, route);
        secure->handshake(net::ssl::stream_base::client);
    }

    void disconnect() {
        plain.reset();
        secure.reset();
    }

    template <class Stream>
    HttpResult exchange(Stream& stream, http::request<http::string_body>& req) {
        // The expiry is set again for each exchange.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
        http::write(stream, req);
        http::response_parser<http::string_body> parser;
        // A body over 16 MiB makes read throw, and request treats that as a failed exchange.
        parser.body_limit(16 * 1024 * 1024);
        // The parser is told not to expect a body in the reply to a HEAD request.
        parser.skip(req.method() == http::verb::head);  // a reply to HEAD has no body
        http::read(stream, buffer, parser);
        auto& res = parser.get();
        HttpResult result;
        result.status = res.result_int();
        result.body = res.body();
        // Header names are lowered. If a name repeats, the last value wins.
        for (auto& field : res) {
            std::string name(field.name_string());
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            result.headers[name] = std::string(field.value());
        }
        // When the server will not keep the connection, it is dropped so the next request connects
        // afresh.
        if (!res.keep_alive()) disconnect();
        return result;
    }
};

// Nothing connects here; the first request does.
HttpClient::HttpClient(unsigned short port, std::string caFile, Route route) : impl_(std::make_unique<Impl>()) {
    impl_->port = port;
    impl_->caFile = std::move(caFile);
    impl_->route = std::move(route);
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                               const std::map<std::string, std::string>& headers) {
    // 11 stands for HTTP/1.1.
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    // A method Beast does not know is sent with its own name.
    if (req.method() == http::verb::unknown) req.method_string(method);
    req.set(http::field::host, "127.0.0.1");
    // req.set replaces, so a Host in headers overrides the one set above.
    for (auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    // Sets Content-Length (or chunking) to fit the body.
    req.prepare_payload();
    // A kept-alive connection may have been closed by the server meanwhile: one fresh try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failure on a reused connection earns one retry on a new connection. A failure on a new
        // connection returns an empty HttpResult at once.
        bool fresh = !impl_->connected();
        try {
            if (fresh) impl_->connect();
            return impl_->plain ? impl_->exchange(*impl_->plain, req) : impl_->exchange(*impl_->secure, req);
        } catch (const std::exception&) {
            impl_->disconnect();
            if (fresh) return {};
        }
    }
    return {};
}

namespace {

// Asynchronous, because the stream's timeout applies to asynchronous operations only.
template <class Stream>
RawResult exchangeRaw(net::io_context& ioc, Stream& stream, const std::string& bytes) {
    // The write comes first, then reads continue until an error. The expiry set by the caller ends
    // them with a timeout; any other error counts as the server closing.
    RawResult result;
    std::array<char, 4096> chunk;
    auto ended = [&](beast::error_code ec) { result.closedByServer = ec != beast::error::timeout; };
    std::function<void()> readMore = [&] {
        stream.async_read_some(net::buffer(chunk), [&](beast::error_code ec, std::size_t n) {
            // The bytes are kept before ec is checked, because the read that ends with an error
            // may still carry data.
            result.received.append(chunk.data(), n);
            if (ec) return ended(ec);
            // readMore calls itself through the reference. It stays valid because ioc.run blocks
            // in this frame until every handler has finished.
            readMore();
        });
    };
    net::async_write(stream, net::buffer(bytes), [&](beast::error_code ec, std::size_t) {
        if (ec) return ended(ec);
        readMore();
    });
    // run returns once no handler is left, that is after ended has been called.
    ioc.run();
    return result;
}

}  // namespace

// Sends bytes exactly as given and returns all that comes back until the server closes or wait has
// passed.
RawResult rawExchange(unsigned short port, const std::string& bytes, std::chrono::milliseconds wait,
                      const std::string& caFile) {
    net::io_context ioc;
    if (caFile.empty()) {
        beast::tcp_stream stream(ioc);
        openRoute(stream, port, {});
        // The expiry is armed after connecting (and, over TLS, after the handshake), so wait
        // covers only the write and the reads.
        stream.expires_after(wait);
        return exchangeRaw(ioc, stream, bytes);
    }
    auto tls = trustingOnly(caFile);
    beast::ssl_stream<beast::tcp_stream> stream(ioc, tls);
    openRoute(beast::get_lowest_layer(stream), port, {});
    stream.handshake(net::ssl::stream_base::client);
    beast::get_lowest_layer(stream).expires_after(wait);
    return exchangeRaw(ioc, stream, bytes);
}

}  // namespace banko::server::test
