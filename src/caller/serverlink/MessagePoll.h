// The poll for the players' records and the reading of its reply: what the players reported,
// and each shout of "!!BANKO!!" handed back to whoever runs the calling.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "caller/serverlink/ServerConfig.h"
#include "caller/serverlink/ServerLink.h"
#include "caller/state/GameState.h"
#include "caller/state/LinkState.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace banko {

// A player's shout of "!!BANKO!!" in a poll's reply, and the text that came with it (who has
// it, and the server's verdict on the card).
struct Shout {
    std::string message;
    std::string cardSerial = {};  // the card the claim names ("0012-3"), or empty
};

// Main thread only. REQUIRES: lives as long as its requests may complete.
class MessagePoll {
public:
    // Gets the shouts of one reply, in the reply's order; none for a reply without one.
    using ShoutsFound = std::function<void(const std::vector<Shout>& shouts)>;

    MessagePoll(HttpClient& http, Log& log, const ServerConfig& config, const GameState& game, LinkState& link,
                ServerLink& serverLink);

    // Starts one poll for the game's number. A failed one writes "Failed to download data" to
    // the log and nothing else; a reply's body is read by readPlayerMessages, on the main
    // queue, and what it found goes to `found`.
    void requestPlayerMessages(ShoutsFound found);
    // Keeps the status and text of each complete record in `strServerStatus` and
    // `strServerMessage` and returns the shouts among them. A reply that is not a JSON array
    // writes one log line, reports the link down and holds no shout.
    std::vector<Shout> readPlayerMessages(const std::string& reply);

private:
    HttpClient& http;
    Log& log;
    const ServerConfig& config;
    const GameState& game;
    LinkState& link;
    ServerLink& serverLink;
};

}  // namespace banko
