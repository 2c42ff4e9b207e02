// The HTTP client.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace banko {

enum class CachePolicy {
    UseProtocolCachePolicy = 0,  // the protocol's own caching rules
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // bytes
    double timeoutSeconds = 60.0;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
};

// The outcome of a request: an error, or a status with a body that may be absent.
struct HttpResult {
    std::optional<std::string> error;  // set when the request failed (no connection, timeout, TLS)
    int status = 0;
    std::optional<std::string> body;  // bytes; may also come with an error

    static HttpResult failure(std::string why, std::optional<std::string> body = std::nullopt) {
        return {std::move(why), 0, std::move(body)};
    }
    static HttpResult reply(int status, std::optional<std::string> body) {
        return {std::nullopt, status, std::move(body)};
    }
};

using HttpCompletion = std::function<void(const HttpResult&)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request and returns at once. The completion runs exactly once, always on
    // the main queue, never inside `send`.
    virtual void send(HttpRequest request, HttpCompletion completion) = 0;
};

}  // namespace banko
