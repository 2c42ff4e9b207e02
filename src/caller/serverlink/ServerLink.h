// The caller's posts to the game server: the game record's write and update, the deletion of
// a game's records, and the server indicator that shows how the last reply went.
#pragma once

#include <string>

#include "caller/app/GameState.h"
#include "caller/screen/ScreenViews.h"
#include "caller/serverlink/GameRecord.h"
#include "caller/serverlink/ServerConfig.h"
#include "platform/Http.h"

namespace banko {

// Main thread only. Every post is started and never awaited or repeated; its reply only sets
// the indicator (button 111), except where a deletion's says otherwise. Replies arrive on the
// main queue. REQUIRES: lives as long as its requests may complete.
class ServerLink {
public:
    // Sets `urlDelete` to the deletion address of the game record.
    ServerLink(HttpClient& http, const ServerConfig& config, GameState& g, ScreenViews& views);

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

    // The indicator: "wi-fi-on" when the server took a post, "wi-fi-off" when it did not.
    void showServerLink(bool ok);

private:
    // Sets the indicator from a record post's reply; true when the server accepted the post.
    bool showOutcome(const HttpResult& result);

    HttpClient& http;
    const ServerConfig& config;
    GameState& g;
    ScreenViews& views;
};

}  // namespace banko
