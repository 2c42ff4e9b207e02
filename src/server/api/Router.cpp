// Maps each request to its handler: the caller's protocol, the players' API, the site pages.
#include "server/api/Router.h"

#include "protocol/Endpoints.h"
#include "protocol/PostCodec.h"
#include "server/game/GameStateJson.h"
#include "server/game/Overloaded.h"
#include "server/game/Validation.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/HallRegistry.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/api/CallerCards.h"
#include "server/api/PlayersApi.h"
#include "server/api/ReadReplies.h"
#include "server/api/RoundsApi.h"
#include "server/api/SiteFiles.h"
#include "server/store/GameStore.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/ReadPool.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace banko::server {
namespace {

// Keys stay in the order they are written, as the callers' documents list them.
using json = nlohmann::ordered_json;

constexpr std::string_view apiPrefix = "/api/games/";
constexpr std::string_view cardsPrefix = "/api/cards/";
constexpr std::string_view hallPrefix = "/h/";
// The card document for the browser caller's print: a form post with a hall's callers' secret.
constexpr std::string_view cardDocumentPath = "/caller/Bankoplader.pdf";

std::string dumpJson(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Reply writeFailed() { return textReply(503, "storage unavailable, try again\n"); }

// A client that keeps sending wrong secrets waits this long for each further 403.
constexpr std::chrono::seconds refusalHold{1};

// The reply to a stored record post: the caller accepts exactly "1" and nothing else.
GroupCommitWriter::Completion afterCommit(Router::Respond respond) {
    return [respond = std::move(respond)](const CommandOutcome& outcome) {
        respond(outcome.result == CommandResult::done ? textReply(200, "1") : writeFailed());
    };
}


}  // namespace

Router::Router(const SecretCheck& secret, const HallRegistry& halls, WrongSecretPenalty& penalty, GameStore& store,
               ReadPool& reads, GroupCommitWriter& writer, PlayersApi& players, const SiteFiles& site, ServerEnv env)
    : secret_(secret),
      halls_(halls),
      penalty_(penalty),
      store_(store),
      reads_(reads),
      writer_(writer),
      players_(players),
      site_(site),
      env_(env),
      rounds_(std::make_unique<RoundsApi>(store, reads, env)) {}

Router::~Router() = default;

void Router::handle(const Request& request, Respond respond) {
    const std::string& path = request.path;
    if (auto endpoint = protocol::endpointAt(path)) {
        const std::string_view method = protocol::specOf(*endpoint).method;
        if (request.method != method) return respond(methodNotAllowed(method));
        return callerPost(*endpoint, request, respond);
    }
    if (path.starts_with(hallPrefix)) {
        const std::string rest = path.substr(hallPrefix.size());
        const auto slash = rest.find('/');
        auto hall = halls_.byShortName(rest.substr(0, slash));
        if (!hall) return respond(textReply(404, "no such hall\n"));
        if (slash == std::string::npos) {
            Reply moved = textReply(308, "the hall's page is at its address with a slash\n");
            moved.headers.emplace_back("Location", path + "/");
            return respond(std::move(moved));
        }
        return playersRequest(hall, rest.substr(slash), request, respond);
    }
    if (path == "/healthz") {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return health(respond);
    }
    if (path == cardDocumentPath) {
        if (request.method != "POST") return respond(methodNotAllowed("POST"));
        auto form = decodeForm(request.body);
        if (!form) return respond(textReply(400, "malformed form: a field is given twice\n"));
        // Any hall's callers print from the same document.
        auto chosen = hallOfSecret(protocol::SecretPlace::firstField, *form, request);
        if (auto* refusal = std::get_if<Reply>(&chosen)) return respond(std::move(*refusal));
        return respond(site_.cardDocument());
    }
    // The default hall's players: the addresses without /h/{short}. The entry lives as long as players_.
    playersRequest(std::shared_ptr<const HallEntry>(std::shared_ptr<void>(), &players_.defaultHall()), path, request,
                   respond);
}

void Router::playersRequest(const std::shared_ptr<const HallEntry>& hall, const std::string& path,
                            const Request& request, Respond& respond) {
    if (path.starts_with(apiPrefix)) {
        std::string rest = path.substr(apiPrefix.size());
        auto slash = rest.find('/');
        std::string gameNo = rest.substr(0, slash);
        const GameKey game{hall->id, gameNo};
        if (slash == std::string::npos) {
            if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
            return gameState(game, respond);
        }
        if (RoundsApi::isRoundsAddress(std::string_view(rest).substr(slash)))
            return rounds_->handle(game, std::string_view(rest).substr(slash), request, respond);
        if (rest.substr(slash) == "/claims") {
            if (request.method != "POST") return respond(methodNotAllowed("POST"));
            return players_.claim(*hall, gameNo, request, respond);
        }
        if (rest.substr(slash) == "/qr.svg") {
            if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
            return respond(players_.qrCode(*hall, gameNo, request));
        }
        if (rest.substr(slash) == "/events") {
            if (request.method != "GET") return respond(methodNotAllowed("GET"));
            if (!isGameNumber(gameNo)) return respond(textReply(400, "the game number must be six digits\n"));
            Reply stream;
            stream.followGame = game;
            return respond(std::move(stream));
        }
        return respond(textReply(404, "not found\n"));
    }
    if (path.starts_with(cardsPrefix)) {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return players_.card(*hall, path.substr(cardsPrefix.size()), request, respond);
    }
    if (auto page = site_.page(path)) {
        if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
        return respond(std::move(*page));
    }
    respond(textReply(404, "not found\n"));
}

void Router::callerPost(protocol::Endpoint endpoint, const Request& request, Respond& respond) {
    auto form = decodeForm(request.body);
    if (!form) return respond(textReply(400, "malformed form: a field is given twice\n"));
    // A poll without a secret reads the default hall's records; given one in its header (or, as
    // before the header, in its form), it reads that hall's.
    auto place = protocol::specOf(endpoint).secret;
    if (place == protocol::SecretPlace::headerIfSent) {
        if (request.callerSecret)
            place = protocol::SecretPlace::header;
        else
            place = form->contains(protocol::kSecretField) ? protocol::SecretPlace::firstField : protocol::SecretPlace::none;
    }
    std::shared_ptr<const HallEntry> chosenHall(std::shared_ptr<void>(), &players_.defaultHall());
    if (place != protocol::SecretPlace::none) {
        auto chosen = hallOfSecret(place, *form, request);
        if (auto* refusal = std::get_if<Reply>(&chosen)) return respond(std::move(*refusal));
        chosenHall = std::get<std::shared_ptr<const HallEntry>>(std::move(chosen));
    }
    const HallId hall = chosenHall->id;
    auto decoded = protocol::decode(endpoint, *form);
    if (const auto* refused = std::get_if<protocol::FieldError>(&decoded))
        return respond(textReply(400, refused->message + "\n"));
    // The game number lives inside the hall the secret chose.
    auto inHall = [hall](const std::string& gameNo) { return GameKey{hall, gameNo}; };
    auto stored = [&](Command command) { writer_.submit(std::move(command), afterCommit(std::move(respond))); };
    std::visit(Overloaded{
                   [&](const protocol::WriteRecord& w) {
                       const protocol::GameRecord& r = w.record;
                       stored(WriteGame{inHall(r.gameNo), r.status, r.lastNumber, r.timeText, r.playerMessage});
                   },
                   [&](const protocol::UpdateRecord& u) {
                       const protocol::GameRecord& r = u.record;
                       stored(UpdateGame{inHall(r.gameNo), r.status, r.lastNumber, r.playerMessage});
                   },
                   [&](const protocol::DeleteRecord& d) { stored(DeleteGame{inHall(d.gameNo)}); },
                   [&](const protocol::DeletePlayerRecords& d) { stored(DeletePlayers{inHall(d.gameNo)}); },
                   [&](const protocol::ReadPlayerRecords& read) { playerRecords(inHall(read.gameNo), respond); },
                   [&](const protocol::LookUpCard& card) { respond(callerCardReply(chosenHall->cards.get(), card.serial)); },
               },
               std::get<protocol::Command>(decoded));
}

void Router::playerRecords(const GameKey& game, Respond& respond) {
    reads_.submit([this, game, respond = std::move(respond)] {
        auto players = store_.players(game);
        if (!players.ok()) return respond(readFailed(players.status(), env_.log));
        json records = json::array();
        for (const auto& p : *players)
            records.push_back({{"ID", std::to_string(p.id)}, {"GameNO", p.gameNo}, {"Info1", p.info1}, {"Info2", p.info2}});
        respond(jsonReply(200, dumpJson(records)));
    });
}

std::variant<std::shared_ptr<const HallEntry>, Reply> Router::hallOfSecret(protocol::SecretPlace place,
                                                                          const FormFields& form,
                                                                          const Request& request) {
    const std::string key = limitKey(request.client);
    // A client past its allowance of wrong secrets gets no answer about the secret at all,
    // so that parallel connections do not buy it more guesses.
    const auto now = env_.clock.now();
    if (auto wait = penalty_.waitBeforeTry(key, now); wait > std::chrono::steady_clock::duration::zero()) {
        auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        return retryAfter(
            textReply(429, "too many wrong secrets from your address, wait " + std::to_string(seconds) + " s\n"), seconds);
    }
    // An endpoint that takes the secret in its header takes it nowhere else.
    std::optional<std::string_view> secret;
    if (place == protocol::SecretPlace::header) {
        if (request.callerSecret) secret = *request.callerSecret;
    } else if (auto field = form.find(protocol::kSecretField); field != form.end()) {
        secret = field->second;
    }
    // The built-in secret is public: it proves nothing unless the client is on this machine.
    // Behind a proxy the client is the one X-Real-IP names, so no one outside gets through.
    const bool mayUse = !secret_.isPublic() || isLoopbackAddress(request.client);
    if (secret && secret_.matches(*secret) && mayUse)
        return std::shared_ptr<const HallEntry>(std::shared_ptr<void>(), &players_.defaultHall());
    if (secret)
        if (auto hall = halls_.bySecret(*secret)) return hall;
    Reply reply = textReply(403, "forbidden\n");
    if (penalty_.failed(key, now)) reply.holdFor = refusalHold;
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

void Router::gameState(const GameKey& game, Respond& respond) {
    if (!isGameNumber(game.gameNo)) return respond(textReply(400, "the game number must be six digits\n"));
    reads_.submit([this, game, respond = std::move(respond)] {
        auto snapshot = store_.game(game);
        if (!snapshot.ok()) return respond(readFailed(snapshot.status(), env_.log));
        if (!snapshot->game) return respond(jsonReply(404, R"({"error":"no such game"})"));
        respond(jsonReply(200, gameStateJson(*snapshot->game)));
    });
}

}  // namespace banko::server
