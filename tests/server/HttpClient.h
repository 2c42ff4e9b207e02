// A small blocking HTTP(S) client for the server tests, talking to loopback addresses only.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace banko::server::test {

struct HttpResult {
    int status = 0;  // 0 when the connection failed or closed without a reply
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};

// Where a test connection goes and where it comes from. All of 127/8 is the loopback on
// Linux, so binding to 127.0.0.2 gives a second client address on the same machine.
struct Route {
    std::string server = "127.0.0.1";
    std::string from;  // local address to bind; empty: any
};

// One keep-alive connection; reconnects when the server has closed it.
class HttpClient {
public:
    // caFile: when not empty, speaks TLS and trusts only that certificate.
    explicit HttpClient(unsigned short port, std::string caFile = {}, Route route = {});
    ~HttpClient();

    HttpResult request(const std::string& method, const std::string& target, const std::string& body = {},
                       const std::map<std::string, std::string>& headers = {});
    HttpResult get(const std::string& target) { return request("GET", target); }
    HttpResult post(const std::string& target, const std::string& body) { return request("POST", target, body); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct RawResult {
    std::string received;
    bool closedByServer = false;  // false: `wait` ran out with the connection still open
};

// Sends raw bytes on a fresh connection (TLS when caFile is given) and returns whatever
// arrives until the server closes it or `wait` passes; for requests no well-behaved client
// would send. A connection the server resets counts as closed.
RawResult rawExchange(unsigned short port, const std::string& bytes,
                      std::chrono::milliseconds wait = std::chrono::milliseconds(3000), const std::string& caFile = {});

}  // namespace banko::server::test
