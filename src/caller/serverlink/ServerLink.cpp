// The record posts and deletions, and the indicator that follows their replies.
#include "caller/serverlink/ServerLink.h"

#include "caller/screen/ViewTags.h"
#include "caller/serverlink/GameServerRequests.h"

namespace banko {

ServerLink::ServerLink(HttpClient& http, const ServerConfig& config, GameState& g, ScreenViews& views)
    : http(http), config(config), g(g), views(views) {
    g.urlDelete = deletionUrl(config, RecordTable::Game);
}

GameRecord ServerLink::currentRecord() const {
    return GameRecord{.status = g.strStatusText,
                      .lastNumber = g.strLastNumber,
                      .gameNo = g.strGameNo,
                      .playerMessage = g.strPlayerMessage};
}

void ServerLink::postGameRecord(const GameRecord& record) {
    http.send(gameRecordWrite(config, record), [this](const HttpResult& result) { showOutcome(result); });
}

void ServerLink::postGameUpdate(const GameRecord& record) {
    http.send(gameRecordUpdate(config, record), [this](const HttpResult& result) { showOutcome(result); });
}

void ServerLink::deleteGameRecords(RecordTable table, const std::string& gameNo) {
    HttpRequest request = gameRecordDeletion(config, table, gameNo);
    g.urlDelete = request.url;
    http.send(std::move(request), [this, table](const HttpResult& result) {
        if (!showOutcome(result) || table != RecordTable::Game) return;
        GameRecord fresh = currentRecord();
        fresh.lastNumber = "00";
        fresh.timeText = "Nyt spil";
        postGameRecord(fresh);
    });
}

void ServerLink::showServerLink(bool ok) { views.showImage(tag::serverLink, ok ? "wi-fi-on" : "wi-fi-off"); }

bool ServerLink::showOutcome(const HttpResult& result) {
    switch (judgeRecordPost(result)) {
        case PostOutcome::Accepted: showServerLink(true); return true;
        case PostOutcome::Refused: showServerLink(false); return false;
        case PostOutcome::NoReply: return false;
    }
    return false;
}

}  // namespace banko
