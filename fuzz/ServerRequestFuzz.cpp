// Feeds arbitrary requests to the game server's routing (form decoding, validation, commands) on an
// in-memory store, and checks that every answer agrees with what the store then holds.
//
// The input is a run of requests, each: one byte choosing the endpoint, two bytes of length (low
// byte first) and that many bytes of body. A request for endpoint 11 makes the store fail from then
// on, so the refusals are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/game/FormBody.h"
#include "server/game/GameStateJson.h"
#include "server/guard/PlayerLimits.h"
#include "server/guard/RateLimiter.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/game/HallCards.h"
#include "server/http/PlayersApi.h"
#include "server/http/Router.h"
#include "server/http/SiteFiles.h"
#include "server/store/FaultInjectingStore.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/memory/MemoryGameStore.h"

namespace {

using namespace banko::server;

void require(bool holds) {
    if (!holds) std::abort();
}

struct Endpoint {
    const char* method;
    const char* path;  // nullptr: the body is the path
};

constexpr Endpoint endpoints[] = {
    {"POST", "/Kuglesalen/Spille/BankoWrite.php"},
    {"POST", "/Kuglesalen/Spille/BankoUpdate.php"},
    {"POST", "/Kuglesalen/Spille/BankoDelete.php"},
    {"POST", "/Kuglesalen/Spille/BankoDeleteInfo.php"},
    {"POST", "/Kuglesalen/Spille/BankoGet.php"},
    {"POST", "/api/games/123456/claims"},
    {"GET", "/api/games/123456"},
    {"GET", "/api/games/123456/events"},
    {"GET", "/healthz"},
    {"GET", nullptr},
    {"POST", nullptr},
};
constexpr std::size_t failTheStore = std::size(endpoints);

// What a form field holds, or nothing.
std::optional<std::string> field(const std::optional<FormFields>& form, const char* name) {
    if (!form) return std::nullopt;
    auto it = form->find(name);
    return it == form->end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::unique_ptr<KeyedLimit> limit() {
    return std::make_unique<RateLimiter>(64, std::chrono::hours(1), RateLimiter::Bounds{16, 16});
}

// Everything the router needs, on a store that keeps its games in memory.
struct Server {
    MemoryGameStore memory;
    FaultInjectingStore store{memory};
    SecretCheck secret{"83kwzt5hn6"};
    // Wrong secrets are never slowed down (an input holds fewer requests), and a claim is refused
    // only past 64 in the same run, so the time of day decides no answer. Small tables, since
    // every input builds them afresh.
    WrongSecretPenalty penalty{4096, std::chrono::seconds(1), 16};
    PlayerLimits limits{limit(), limit(), limit(), limit()};
    // A hall key, so that claims naming a card are judged too.
    std::unique_ptr<HallCards> cards = HallCards::create(banko::cards::CardKey{"fuzzing-card-key-0123456789"});
    SiteFiles site{"/nonexistent"};
    GroupCommitWriter writer{store, {}, GroupCommitWriter::Drive::byCaller};
    PlayersApi players{{writer, limits, cards.get(), HallLanguage::danish, ""}};
    Router router{secret, penalty, store, writer, players, site};
    bool failing = false;
};

// One request through the router and the writer, then the checks of its answer.
void exchange(Server& server, const Endpoint& endpoint, const std::string& body) {
    // From this machine: the callers' built-in secret is taken from no other client.
    Request request{endpoint.method, endpoint.path ? endpoint.path : body, endpoint.path ? body : "", "127.0.0.1"};
    request.contentType = "application/json";
    int answers = 0;
    Reply reply;
    server.router.handle(request, [&](Reply r) {
        ++answers;
        reply = std::move(r);
    });
    server.writer.runQueued();
    require(answers == 1);
    require(reply.status == 200 || reply.status == 201 || reply.status == 400 || reply.status == 403 ||
            reply.status == 404 || reply.status == 405 || reply.status == 415 || reply.status == 429 ||
            reply.status == 503);
    require(server.failing || reply.status != 503);
    if (reply.contentType.starts_with("application/json"))
        require(!nlohmann::json::parse(reply.body, nullptr, false).is_discarded());
    if (reply.followGame) require(reply.followGame->size() == 6 && request.method == "GET");

    // A post answered "1" is in the store; none is answered "1" while the store fails.
    const std::string path = request.path;
    const auto form = decodeForm(request.body);
    if (reply.body == "1" && reply.status == 200) {
        require(!server.failing);
        auto gameNo = field(form, "item3");
        require(gameNo.has_value());
        auto snapshot = server.memory.game(*gameNo);
        require(snapshot.ok());
        if (path.ends_with("BankoWrite.php") || path.ends_with("BankoUpdate.php")) {
            require(snapshot->game.has_value());
            require(snapshot->game->status == field(form, "item1"));
            require(snapshot->game->lastNumber == field(form, "item2"));
            if (path.ends_with("BankoWrite.php")) require(snapshot->game->timeText == field(form, "item4"));
        }
        if (path.ends_with("BankoDelete.php")) require(!snapshot->game.has_value());
    }
    if (reply.status == 201) {
        require(server.memory.game("123456")->game.has_value());
        // A claim's verdict is the one its record carries.
        auto players = server.memory.players("123456");
        auto verdict = nlohmann::json::parse(reply.body)["verdict"];
        require(players.ok() && !players->empty());
        if (verdict.is_object()) require(players->back().info2.ends_with(" \u00b7 " + verdict["text"].get<std::string>()));
    }
    if (path == "/api/games/123456" && reply.status == 200) require(reply.body == gameStateJson(*server.memory.game("123456")->game));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Server server;
    std::size_t at = 0;
    while (at + 3 <= size) {
        std::size_t choice = data[at];
        std::size_t length = data[at + 1] | (std::size_t{data[at + 2]} << 8);
        at += 3;
        std::string body(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += body.size();
        choice %= failTheStore + 1;
        if (choice == failTheStore) {
            server.store.failFrom(server.store.calls());
            server.failing = true;
            continue;
        }
        exchange(server, endpoints[choice], body);
    }
    return 0;
}
