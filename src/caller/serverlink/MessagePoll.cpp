// The poll for the players' records and the reading of its JSON reply.
#include "caller/serverlink/MessagePoll.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "caller/serverlink/GameServerRequests.h"
#include "caller/serverlink/ShoutCard.h"

namespace banko {

namespace {

// The text of a key when it is present and a JSON string.
const std::string* stringField(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

}  // namespace

MessagePoll::MessagePoll(HttpClient& http, Log& log, const ServerConfig& config, const GameState& game, LinkState& link,
                         ServerLink& serverLink)
    : http(http), log(log), config(config), game(game), link(link), serverLink(serverLink) {}

void MessagePoll::requestPlayerMessages(ShoutsFound found) {
    HttpRequest poll = gameServerPost(config, protocol::Endpoint::poll, GameRecord{.gameNo = game.strGameNo});
    http.send(std::move(poll), [this, found = std::move(found)](const HttpResult& result) {
        if (result.error) {
            log.line("Failed to download data");
            return;
        }
        if (!result.body) return;
        const std::vector<Shout> shouts = readPlayerMessages(*result.body);
        if (found) found(shouts);
    });
}

std::vector<Shout> MessagePoll::readPlayerMessages(const std::string& reply) {
    // The parser also refuses text that is not UTF-8, and numbers beyond range. It is asked not to
    // throw: the browser's build of the caller has no exceptions.
    const nlohmann::json document = nlohmann::json::parse(reply, nullptr, false);
    if (document.is_discarded()) {
        log.line("Reply of BankoGet.php is not JSON");
        serverLink.showServerLink(false);
        return {};
    }
    if (!document.is_array()) {
        log.line("Reply of BankoGet.php is not a JSON array");
        serverLink.showServerLink(false);
        return {};
    }
    std::vector<Shout> shouts;
    for (const nlohmann::json& record : document) {
        if (!record.is_object()) continue;
        if (!stringField(record, "ID") || !stringField(record, "GameNO")) continue;
        const std::string* status = stringField(record, "Info1");
        const std::string* message = stringField(record, "Info2");
        if (!status || !message) continue;
        link.strServerStatus = *status;
        link.strServerMessage = *message;
        if (link.strServerStatus == "!!BANKO!!")
            shouts.push_back(Shout{link.strServerMessage, cardSerialOfShout(link.strServerMessage)});
    }
    return shouts;
}

}  // namespace banko
