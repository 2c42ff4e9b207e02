// The poll for the players' records, the reading of its reply, and the stop for a player's shout.
#pragma once

#include <string>

#include "caller/app/GameState.h"
#include "caller/serverlink/ServerConfig.h"
#include "caller/serverlink/ServerLink.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace banko {

// Main thread only. REQUIRES: lives as long as its requests may complete.
class MessagePoll {
public:
    MessagePoll(HttpClient& http, Log& log, const ServerConfig& config, GameState& g, ServerLink& link);

    // Starts one poll. A failed one writes "Failed to download data" to the log and nothing
    // else; a reply's body is read by readPlayerMessages. A reply to a poll sent before the
    // latest start is read but stops nothing: its shouts were answered by that start, which
    // deleted the players' records they came from.
    void requestPlayerMessages();
    // Keeps the status and text of each complete record in `strServerStatus` and
    // `strServerMessage` and, unless `shoutsStop` is false, stops for every shout
    // ("!!BANKO!!"). A reply that is not a JSON array writes one log line and shows the
    // indicator off.
    void readPlayerMessages(const std::string& reply, bool shoutsStop = true);
    // Stops the calling for a player's shout and posts the update. Only the first shout of a
    // running game sets the texts to "!!BANKO!! til " and the player's text.
    void stopForShout();

private:
    HttpClient& http;
    Log& log;
    const ServerConfig& config;
    GameState& g;
    ServerLink& link;
};

}  // namespace banko
