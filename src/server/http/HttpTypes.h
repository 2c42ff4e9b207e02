// Plain request and reply values that the routing code works on, free of any HTTP library.
#pragma once

#include "server/game/GameKey.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace banko::server {

struct Request {
    std::string method;   // "GET", "POST", ...
    std::string path;     // target without the query
    std::string body;
    std::string client;   // the client's address (from X-Real-IP behind a trusted proxy), for limits and the log
    std::string query{};  // what follows the '?', without it
    std::string host{};   // the Host header as the client sent it: unchecked
    bool tls = false;     // came over HTTPS
    std::string contentType{};  // the Content-Type header as the client sent it: unchecked
    std::optional<std::string> callerSecret{};  // the X-Banko-Secret header, when sent: unchecked
};

struct Reply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Written only after this long, without holding up the connection's thread; slows a
    // client down that keeps getting refused.
    std::chrono::milliseconds holdFor{0};
    // Set when the request opens the event stream of this game: the session turns into a
    // follower of it instead of writing this reply.
    std::optional<GameKey> followGame;
};

// Takes a request's reply; called exactly once per request, on any thread.
using Respond = std::function<void(Reply)>;

// A short text reply; every refusal carries a readable reason so a client never guesses.
inline Reply textReply(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The reply with a Retry-After header: when the client may try again.
inline Reply retryAfter(Reply reply, long seconds) {
    reply.headers.emplace_back("Retry-After", std::to_string(seconds));
    return reply;
}

inline Reply jsonReply(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json; charset=utf-8";
    reply.body = std::move(body);
    return reply;
}

}  // namespace banko::server
