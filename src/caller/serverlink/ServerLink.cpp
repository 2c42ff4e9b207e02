// The record posts and deletions, and what their replies tell of the link.
#include "caller/serverlink/ServerLink.h"

#include <utility>

#include "caller/serverlink/GameServerRequests.h"

namespace banko {

ServerLink::ServerLink(HttpClient& http, const ServerConfig& config, const GameState& game, LinkState& link,
                       LinkReport onLinkChanged)
    : http(http), config(config), game(game), link(link), onLinkChanged(std::move(onLinkChanged)) {
    // Set here so urlDelete holds the game table's deletion address even before any deletion is
    // asked for.
    link.urlDelete = gameServerUrl(config, deletionEndpoint(RecordTable::Game));
}

GameRecord ServerLink::currentRecord() const {
    return GameRecord{.status = game.strStatusText,
                      .lastNumber = game.strLastNumber,
                      .gameNo = game.strGameNo,
                      .playerMessage = game.strPlayerMessage};
}

void ServerLink::postGameRecord(const GameRecord& record) {
    http.send(gameServerPost(config, protocol::Endpoint::write, record),
              [this](const HttpResult& result) { showOutcome(result); });
}

void ServerLink::postGameUpdate(const GameRecord& record) {
    http.send(gameServerPost(config, protocol::Endpoint::update, record),
              [this](const HttpResult& result) { showOutcome(result); });
}

void ServerLink::deleteGameRecords(RecordTable table, const std::string& gameNo) {
    HttpRequest request = gameServerPost(config, deletionEndpoint(table), GameRecord{.gameNo = gameNo});
    // Stored before sending, so urlDelete names the last deletion started, the players' table
    // included, whatever its reply.
    link.urlDelete = request.url;
    http.send(std::move(request), [this, table](const HttpResult& result) {
        // A fresh record follows only an accepted deletion of the game table; a refusal, an empty
        // reply or any Players deletion stops here.
        if (!showOutcome(result) || table != RecordTable::Game) return;
        // Read when the reply arrives, not when the deletion was asked, so game state changed in
        // between goes into the fresh record.
        GameRecord fresh = currentRecord();
        fresh.lastNumber = "00";
        fresh.timeText = "Nyt spil";
        postGameRecord(fresh);
    });
}

void ServerLink::showServerLink(bool up) {
    // Stored first, so LinkState already holds the new value when onLinkChanged runs.
    link.boolLinkUp = up;
    if (onLinkChanged) onLinkChanged(up);
}

bool ServerLink::showOutcome(const HttpResult& result) {
    switch (judgeRecordPost(result)) {
        case PostOutcome::Accepted: showServerLink(true); return true;
        case PostOutcome::Refused: showServerLink(false); return false;
        // An empty reply leaves the link state and the report untouched, yet counts as not taken,
        // so no fresh record follows such a deletion.
        case PostOutcome::NoReply: return false;
    }
    return false;
}

}  // namespace banko
