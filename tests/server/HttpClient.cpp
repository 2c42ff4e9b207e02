// A small blocking HTTP(S) client for the server tests, talking to 127.0.0.1 only.
#include "server/HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>

namespace banko::server::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

struct HttpClient::Impl {
    unsigned short port;
    std::string caFile;
    net::io_context ioc;
    std::optional<net::ssl::context> tls;
    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    beast::flat_buffer buffer;

    bool connected() const { return plain || secure; }

    void connect() {
        net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
        buffer.clear();
        if (caFile.empty()) {
            plain.emplace(ioc);
            plain->expires_after(std::chrono::seconds(30));
            plain->connect(endpoint);
            return;
        }
        if (!tls) {
            tls.emplace(net::ssl::context::tls_client);
            tls->load_verify_file(caFile);
            tls->set_verify_mode(net::ssl::verify_peer);
        }
        secure.emplace(ioc, *tls);
        beast::get_lowest_layer(*secure).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(*secure).connect(endpoint);
        secure->handshake(net::ssl::stream_base::client);
    }

    void disconnect() {
        plain.reset();
        secure.reset();
    }

    template <class Stream>
    HttpResult exchange(Stream& stream, http::request<http::string_body>& req) {
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
        http::write(stream, req);
        http::response_parser<http::string_body> parser;
        parser.body_limit(16 * 1024 * 1024);
        parser.skip(req.method() == http::verb::head);  // a reply to HEAD has no body
        http::read(stream, buffer, parser);
        auto& res = parser.get();
        HttpResult result;
        result.status = res.result_int();
        result.body = res.body();
        for (auto& field : res) {
            std::string name(field.name_string());
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            result.headers[name] = std::string(field.value());
        }
        if (!res.keep_alive()) disconnect();
        return result;
    }
};

HttpClient::HttpClient(unsigned short port, std::string caFile) : impl_(std::make_unique<Impl>()) {
    impl_->port = port;
    impl_->caFile = std::move(caFile);
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::request(const std::string& method, const std::string& target, const std::string& body,
                               const std::map<std::string, std::string>& headers) {
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    if (req.method() == http::verb::unknown) req.method_string(method);
    req.set(http::field::host, "127.0.0.1");
    for (auto& [name, value] : headers) req.set(name, value);
    req.body() = body;
    req.prepare_payload();
    // A kept-alive connection may have been closed by the server meanwhile: one fresh try.
    for (int attempt = 0; attempt < 2; ++attempt) {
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

RawResult rawExchange(unsigned short port, const std::string& bytes, std::chrono::milliseconds wait) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    stream.expires_after(wait);
    RawResult result;
    try {
        net::write(stream, net::buffer(bytes));
        char chunk[4096];
        for (;;) {
            std::size_t n = stream.read_some(net::buffer(chunk));
            result.received.append(chunk, n);
        }
    } catch (const boost::system::system_error& e) {
        result.closedByServer = e.code() != beast::error::timeout;
    }
    return result;
}

}  // namespace banko::server::test
