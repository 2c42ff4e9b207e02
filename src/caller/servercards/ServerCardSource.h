// The cards as the game server finds them: the caller asks for a card by its serial with the
// callers' secret, for a caller without the hall's card key of its own.
#pragma once

#include <functional>

#include "caller/screen/CardSource.h"
#include "caller/serverlink/ServerConfig.h"
#include "platform/Http.h"

namespace banko {

// Main thread only. REQUIRES: http, config and the source outlive every lookup's answer.
class ServerCardSource final : public CardSource {
public:
    // Runs when a lookup found the server out of reach or refusing the caller, as a failed record
    // post does.
    using LinkDown = std::function<void()>;

    ServerCardSource(HttpClient& http, const ServerConfig& config, LinkDown onLinkDown);

    // Only the server knows whether it has a card key; its answer says so.
    bool isSetUp() const override { return true; }
    // Answers once the server has: a dead server, a wrong secret or a reply that is no card give
    // NoAnswer, a server without a card key NoCardKey.
    void lookUp(const cards::Serial& serial, Answer answer) override;

private:
    HttpClient& http;
    const ServerConfig& config;
    LinkDown onLinkDown;
};

}  // namespace banko
