// The caller's posts to the game server: the game record's write and update, the deletion of
// a game's records, and how the last reply went.
#pragma once

#include <functional>
#include <string>

#include "caller/serverlink/GameRecord.h"
#include "caller/serverlink/ServerConfig.h"
#include "caller/state/GameState.h"
#include "caller/state/LinkState.h"
#include "platform/Http.h"

namespace banko {

// Main thread only. Every post is started and never awaited or repeated; its reply only tells
// whether the server took it, except where a deletion's says otherwise. Replies arrive on the
// main queue. REQUIRES: lives as long as its requests may complete.
class ServerLink {
public:
    // Runs after every reply that tells whether the server took a post: true when it did.
    using LinkReport = std::function<void(bool up)>;

    // Sets `urlDelete` to the deletion address of the game record.
    ServerLink(HttpClient& http, const ServerConfig& config, const GameState& game, LinkState& link,
               LinkReport onLinkChanged);

    // The record as the game state has it now; its time is left empty.
    GameRecord currentRecord() const;

    // Adds a row for the record (BankoWrite.php).
    void postGameRecord(const GameRecord& record);
    // Changes the row of the record's game number (BankoUpdate.php); the time is not sent.
    void postGameUpdate(const GameRecord& record);
    // Deletes the records of `gameNo` in one table and keeps the address in `urlDelete`. Once
    // the server confirms the game record's deletion, a fresh record is written from the game
    // state as it is then: last number "00", time "Nyt spil".
    void deleteGameRecords(RecordTable table, const std::string& gameNo);

    // Keeps whether the server took the last post, and reports it.
    void showServerLink(bool up);

private:
    // Tells from a record post's reply whether the server took it; true when it did.
    bool showOutcome(const HttpResult& result);

    HttpClient& http;
    const ServerConfig& config;
    const GameState& game;
    LinkState& link;
    LinkReport onLinkChanged;
};

}  // namespace banko
