// Maps each request to its handler: the caller's protocol, the players' API, the site pages.
#include "server/http/Router.h"

#include "server/game/GameStateJson.h"
#include "server/game/Validation.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/http/PlayersApi.h"
#include "server/http/SiteFiles.h"
#include "server/store/GameStore.h"
#include "server/store/GroupCommitWriter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string_view>

namespace banko::server {
namespace {

// Keys stay in the order they are written, as the callers' documents list them.
using json = nlohmann::ordered_json;

constexpr std::string_view callerPrefix = "/Kuglesalen/Spille/";
constexpr std::string_view apiPrefix = "/api/games/";
constexpr std::string_view cardsPrefix = "/api/cards/";
// The card document for the browser caller's print: a form post with the callers' secret.
constexpr std::string_view cardDocumentPath = "/caller/Bankoplader.pdf";
constexpr std::array callerEndpoints{"BankoWrite.php", "BankoUpdate.php", "BankoDelete.php", "BankoDeleteInfo.php",
                                     "BankoGet.php"};

std::string dumpJson(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Reply methodNotAllowed(const char* allow) {
    Reply reply = textReply(405, "method not allowed\n");
    reply.headers.emplace_back("Allow", allow);
    return reply;
}

// HEAD gets the GET reply; the session leaves out its body.
bool readsOnly(const std::string& method) { return method == "GET" || method == "HEAD"; }

Reply readFailed(const Status& status) {
    std::fprintf(stderr, "banko-server: read failed: %s\n", status.message().c_str());
    return textReply(503, "storage unavailable, try again\n");
}

Reply writeFailed() { return textReply(503, "storage unavailable, try again\n"); }

// A client that keeps sending wrong secrets waits this long for each further 403.
constexpr std::chrono::seconds refusalHold{1};

// The reply to a stored record post: the caller accepts exactly "1" and nothing else.
GroupCommitWriter::Completion afterCommit(Router::Respond respond) {
    return [respond = std::move(respond)](const CommandOutcome& outcome) {
        respond(outcome.result == CommandResult::done ? textReply(200, "1") : writeFailed());
    };
}

// Field value, or nothing when the form lacks it.
const std::string* field(const FormFields& form, std::string_view name) {
    auto it = form.find(name);
    return it == form.end() ? nullptr : &it->second;
}

}  // namespace

Router::Router(const SecretCheck& secret, WrongSecretPenalty& penalty, GameStore& store, GroupCommitWriter& writer,
               PlayersApi& players, const SiteFiles& site)
    : secret_(secret), penalty_(penalty), store_(store), writer_(writer), players_(players), site_(site) {}

void Router::handle(const Request& request, Respond respond) {
    const std::string& path = request.path;
    if (path.starts_with(callerPrefix)) {
        std::string endpoint = path.substr(callerPrefix.size());
        for (const char* known : callerEndpoints) {
            if (endpoint != known) continue;
            if (request.method != "POST") return respond(methodNotAllowed("POST"));
            return callerPost(endpoint, request, respond);
        }
    }
    if (path.starts_with(apiPrefix)) {
        std::string rest = path.substr(apiPrefix.size());
        auto slash = rest.find('/');
        std::string gameNo = rest.substr(0, slash);
        if (slash == std::string::npos) {
            if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
            return gameState(gameNo, respond);
        }
        if (rest.substr(slash) == "/claims") {
            if (request.method != "POST") return respond(methodNotAllowed("POST"));
            return players_.claim(gameNo, request, respond);
        }
        if (rest.substr(slash) == "/qr.svg") {
            if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
            return respond(players_.qrCode(gameNo, request));
        }
        if (rest.substr(slash) == "/events") {
            if (request.method != "GET") return respond(methodNotAllowed("GET"));
            if (!isGameNumber(gameNo)) return respond(textReply(400, "the game number must be six digits\n"));
            Reply stream;
            stream.followGame = gameNo;
            return respond(std::move(stream));
        }
        return respond(textReply(404, "not found\n"));
    }
    if (path.starts_with(cardsPrefix)) {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return respond(players_.card(path.substr(cardsPrefix.size()), request));
    }
    if (path == cardDocumentPath) {
        if (request.method != "POST") return respond(methodNotAllowed("POST"));
        auto form = decodeForm(request.body);
        if (!form) return respond(textReply(400, "malformed form: a field is given twice\n"));
        if (auto refusal = refuseSecret(*form, request)) return respond(std::move(*refusal));
        return respond(site_.cardDocument());
    }
    if (path == "/healthz") {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return health(respond);
    }
    if (auto page = site_.page(path)) {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return respond(std::move(*page));
    }
    respond(textReply(404, "not found\n"));
}

void Router::callerPost(const std::string& endpoint, const Request& request, Respond& respond) {
    auto form = decodeForm(request.body);
    if (!form) return respond(textReply(400, "malformed form: a field is given twice\n"));

    if (endpoint == "BankoGet.php") {
        const std::string* gameNo = field(*form, "item1");
        if (!gameNo || !isGameNumber(*gameNo)) return respond(textReply(400, "item1 must be a six-digit game number\n"));
        auto players = store_.players(*gameNo);
        if (!players.ok()) return respond(readFailed(players.status()));
        json records = json::array();
        for (const auto& p : *players)
            records.push_back({{"ID", std::to_string(p.id)}, {"GameNO", p.gameNo}, {"Info1", p.info1}, {"Info2", p.info2}});
        return respond(jsonReply(200, dumpJson(records)));
    }

    if (auto refusal = refuseSecret(*form, request)) return respond(std::move(*refusal));

    // Every item the endpoint takes must be there and be UTF-8 text.
    const bool isWrite = endpoint == "BankoWrite.php";
    const bool isUpdate = endpoint == "BankoUpdate.php";
    const std::array<const char*, 5> allItems{"item1", "item2", "item3", "item4", "item5"};
    std::array<std::string, 5> items;
    for (std::size_t i = 0; i < allItems.size(); ++i) {
        bool needed = isWrite || (isUpdate && i < 4) || i == 2;
        if (!needed) continue;
        const std::string* value = field(*form, allItems[i]);
        if (!value) return respond(textReply(400, std::string("missing field ") + allItems[i] + "\n"));
        if (!isValidUtf8(*value)) return respond(textReply(400, std::string(allItems[i]) + " is not UTF-8 text\n"));
        items[i] = *value;
    }
    if (!isGameNumber(items[2])) return respond(textReply(400, "item3 must be a six-digit game number\n"));
    if ((isWrite || isUpdate) && !isLastNumber(items[1]))
        return respond(textReply(400, "item2 must be empty, 00 or a number from 1 to 90\n"));

    Command command;
    if (isWrite)
        command = WriteGame{items[2], items[0], items[1], items[3], items[4]};
    else if (isUpdate)
        command = UpdateGame{items[2], items[0], items[1], items[3]};
    else if (endpoint == "BankoDelete.php")
        command = DeleteGame{items[2]};
    else
        command = DeletePlayers{items[2]};
    writer_.submit(std::move(command), afterCommit(std::move(respond)));
}

std::optional<Reply> Router::refuseSecret(const FormFields& form, const Request& request) {
    const std::string key = limitKey(request.client);
    // A client past its allowance of wrong secrets gets no answer about the secret at all,
    // so that parallel connections do not buy it more guesses.
    if (auto wait = penalty_.waitBeforeTry(key); wait > std::chrono::steady_clock::duration::zero()) {
        auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        return retryAfter(
            textReply(429, "too many wrong secrets from your address, wait " + std::to_string(seconds) + " s\n"), seconds);
    }
    const std::string* secret = field(form, "secretWord");
    // The built-in secret is public: it proves nothing unless the client is on this machine.
    // Behind a proxy the client is the one X-Real-IP names, so no one outside gets through.
    const bool mayUse = !secret_.isPublic() || isLoopbackAddress(request.client);
    if (secret && secret_.matches(*secret) && mayUse) return std::nullopt;
    Reply reply = textReply(403, "forbidden\n");
    if (penalty_.failed(key)) reply.holdFor = refusalHold;
    return reply;
}

// "ok" while the store takes writes. After a batch in which every write failed, or while the
// store knows its database is out of reach, a probe write decides, so the answer turns back to
// "ok" once the disk has room again or the database is back, even when no caller is writing.
void Router::health(Respond& respond) {
    if (!writer_.storeFailing() && store_.reachable()) return respond(textReply(200, "ok"));
    writer_.submit(ProbeStore{}, [respond = std::move(respond)](const CommandOutcome& outcome) {
        respond(outcome.result == CommandResult::done ? textReply(200, "ok")
                                                      : textReply(503, "storage failing: writes are not being stored\n"));
    });
}

void Router::gameState(const std::string& gameNo, Respond& respond) {
    if (!isGameNumber(gameNo)) return respond(textReply(400, "the game number must be six digits\n"));
    auto snapshot = store_.game(gameNo);
    if (!snapshot.ok()) return respond(readFailed(snapshot.status()));
    if (!snapshot->game) return respond(jsonReply(404, R"({"error":"no such game"})"));
    respond(jsonReply(200, gameStateJson(*snapshot->game)));
}

}  // namespace banko::server
