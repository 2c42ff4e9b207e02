// The poll for the players' records, the reading of its JSON reply, and the stop for a shout.
#include "caller/serverlink/MessagePoll.h"

#include <nlohmann/json.hpp>

#include "caller/serverlink/GameServerRequests.h"

namespace banko {

namespace {

// The text of a key when it is present and a JSON string.
const std::string* stringField(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

}  // namespace

MessagePoll::MessagePoll(HttpClient& http, Log& log, const ServerConfig& config, GameState& g, ServerLink& link)
    : http(http), log(log), config(config), g(g), link(link) {}

void MessagePoll::requestPlayerMessages() {
    const int64_t startsWhenSent = g.intStartCount;
    http.send(playerRecordsPoll(config, g.strGameNo), [this, startsWhenSent](const HttpResult& result) {
        if (result.error) {
            log.line("Failed to download data");
            return;
        }
        if (!result.body) return;
        readPlayerMessages(*result.body, startsWhenSent == g.intStartCount);
    });
}

void MessagePoll::readPlayerMessages(const std::string& reply, bool shoutsStop) {
    nlohmann::json document;
    try {
        // The parser also refuses text that is not UTF-8, and numbers beyond range.
        document = nlohmann::json::parse(reply);
    } catch (const nlohmann::json::exception& e) {
        log.line(e.what());
        link.showServerLink(false);
        return;
    }
    if (!document.is_array()) {
        log.line("Reply of BankoGet.php is not a JSON array");
        link.showServerLink(false);
        return;
    }
    for (const nlohmann::json& record : document) {
        if (!record.is_object()) continue;
        if (!stringField(record, "ID") || !stringField(record, "GameNO")) continue;
        const std::string* status = stringField(record, "Info1");
        const std::string* message = stringField(record, "Info2");
        if (!status || !message) continue;
        g.strServerStatus = *status;
        g.strServerMessage = *message;
        if (shoutsStop && g.strServerStatus == "!!BANKO!!") stopForShout();
    }
}

void MessagePoll::stopForShout() {
    if (g.boolRunning) {
        const std::string shout = "!!BANKO!! til " + g.strServerMessage;
        g.strStatusText = shout;
        g.strInfoText = shout;
    }
    g.boolRunning = false;
    link.postGameUpdate(link.currentRecord());
}

}  // namespace banko
