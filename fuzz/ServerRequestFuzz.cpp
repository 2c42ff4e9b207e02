// Feeds arbitrary requests to the game server's routing (form decoding, validation, commands) on an
// in-memory store, and checks that every answer agrees with what the store then holds.
//
// The input is a run of requests, each: one byte choosing the endpoint, two bytes of length (low
// byte first) and that many bytes of body. The endpoints are the callers' protocol's, in its table's
// order, then the players' requests and raw paths; the choice past the last makes the store fail
// from then on, so the refusals are fuzzed too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/Endpoints.h"
#include "protocol/PostCodec.h"
#include "server/game/FormBody.h"
#include "server/game/GameStateJson.h"
#include "server/guard/HallRegistry.h"
#include "server/guard/PlayerLimits.h"
#include "server/guard/RateLimiter.h"
#include "server/guard/SecretCheck.h"
#include "server/guard/WrongSecretPenalty.h"
#include "server/game/HallCards.h"
#include "server/api/PlayersApi.h"
#include "server/api/Router.h"
#include "server/api/SiteFiles.h"
#include "server/support/FaultInjectingStore.h"
#include "server/store/GroupCommitWriter.h"
#include "server/store/ReadPool.h"
#include "server/support/MemoryGameStore.h"

namespace {

using namespace banko::server;

void require(bool holds) {
    if (!holds) std::abort();
}

struct Target {
    std::string method;
    std::optional<std::string> path;  // nothing: the body is the path
};

// Every endpoint of the callers' protocol, then the players' requests and raw paths.
const std::vector<Target> targets = [] {
    std::vector<Target> all;
    for (const auto& spec : banko::protocol::endpoints())
        all.push_back({std::string(spec.method), banko::protocol::pathOf(spec.endpoint)});
    for (Target other : {Target{"POST", "/api/games/123456/claims"}, Target{"GET", "/api/games/123456"},
                         Target{"GET", "/api/games/123456/events"}, Target{"GET", "/healthz"}, Target{"GET", {}},
                         Target{"POST", {}}})
        all.push_back(std::move(other));
    return all;
}();

// Time stands still and lines go nowhere: the time of day decides no answer.
struct StillClock : Clock {
    TimePoint now() const override { return TimePoint(std::chrono::hours(1000)); }
    std::int64_t wallMs() const override { return 1'800'000'000'000; }
};
struct NoLog : Log {
    void info(std::string_view) override {}
    void error(std::string_view) override {}
};

// Everything the router needs, on a store that keeps its games in memory.
struct Server {
    StillClock clock;
    NoLog log;
    ServerEnv env{clock, log};
    MemoryGameStore memory;
    FaultInjectingStore store{memory};
    SecretCheck secret{"83kwzt5hn6"};
    HallRegistry halls;
    // Wrong secrets are never slowed down (an input holds fewer requests), and a claim is refused
    // only past 64 in the same run, so the time of day decides no answer. Small tables, since
    // every input builds them afresh.
    WrongSecretPenalty penalty{4096, std::chrono::seconds(1), 16};
    PlayerLimits limits{limit(), limit(), limit(), limit()};
    std::unique_ptr<KeyedLimit> limit() {
        return std::make_unique<RateLimiter>(64, std::chrono::hours(1), clock, RateLimiter::Bounds{16, 16});
    }
    // A hall key, so that claims naming a card are judged too.
    std::unique_ptr<HallCards> cards = HallCards::create(banko::cards::CardKey{"fuzzing-card-key-0123456789"});
    SiteFiles site{"/nonexistent"};
    GroupCommitWriter writer{store, env, {}, GroupCommitWriter::Drive::byCaller};
    ReadPool reads{0, ReadPool::Drive::byCaller};
    PlayersApi players{{reads, writer, limits, cards.get(), HallLanguage::danish, "", env}};
    Router router{secret, halls, penalty, store, reads, writer, players, site, env};
    bool failing = false;
};

// One request through the router and the writer, then the checks of its answer.
void exchange(Server& server, const Target& target, const std::string& body) {
    // From this machine: the callers' built-in secret is taken from no other client.
    Request request{target.method, target.path ? *target.path : body, target.path ? body : "", "127.0.0.1"};
    request.contentType = "application/json";
    // Only the card request and the poll read the secret's header; the record posts must not take it there.
    request.callerSecret = "83kwzt5hn6";
    int answers = 0;
    Reply reply;
    server.router.handle(request, [&](Reply r) {
        ++answers;
        reply = std::move(r);
    });
    server.reads.runQueued();
    server.writer.runQueued();
    require(answers == 1);
    require(reply.status == 200 || reply.status == 201 || reply.status == 400 || reply.status == 403 ||
            reply.status == 404 || reply.status == 405 || reply.status == 415 || reply.status == 429 ||
            reply.status == 503);
    require(server.failing || reply.status != 503);
    if (reply.contentType.starts_with("application/json"))
        require(!nlohmann::json::parse(reply.body, nullptr, false).is_discarded());
    if (reply.followGame) require(reply.followGame->gameNo.size() == 6 && request.method == "GET");

    // A post answered "1" is in the store; none is answered "1" while the store fails.
    const std::string path = request.path;
    const auto endpoint = banko::protocol::endpointAt(path);
    if (reply.body == "1" && reply.status == 200) {
        require(!server.failing && endpoint.has_value());
        const auto form = decodeForm(request.body);
        require(form.has_value());
        auto decoded = banko::protocol::decode(*endpoint, *form);
        require(std::holds_alternative<banko::protocol::Command>(decoded));
        const auto& command = std::get<banko::protocol::Command>(decoded);
        auto stored = [&](const std::string& gameNo) {
            auto snapshot = server.memory.game(GameKey{kDefaultHall, gameNo});
            require(snapshot.ok());
            return snapshot->game;
        };
        if (const auto* write = std::get_if<banko::protocol::WriteRecord>(&command)) {
            auto game = stored(write->record.gameNo);
            require(game && game->status == write->record.status && game->lastNumber == write->record.lastNumber &&
                    game->timeText == write->record.timeText);
        }
        if (const auto* update = std::get_if<banko::protocol::UpdateRecord>(&command)) {
            auto game = stored(update->record.gameNo);
            require(game && game->status == update->record.status && game->lastNumber == update->record.lastNumber);
        }
        if (const auto* deletion = std::get_if<banko::protocol::DeleteRecord>(&command))
            require(!stored(deletion->gameNo).has_value());
    }
    if (reply.status == 201) {
        require(server.memory.game(GameKey{kDefaultHall, "123456"})->game.has_value());
        // A claim's verdict is the one its record carries.
        auto players = server.memory.players(GameKey{kDefaultHall, "123456"});
        auto verdict = nlohmann::json::parse(reply.body)["verdict"];
        require(players.ok() && !players->empty());
        if (verdict.is_object()) require(players->back().info2.ends_with(" \u00b7 " + verdict["text"].get<std::string>()));
    }
    if (path == "/api/games/123456" && reply.status == 200) require(reply.body == gameStateJson(*server.memory.game(GameKey{kDefaultHall, "123456"})->game));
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
        const std::size_t failTheStore = targets.size();
        choice %= failTheStore + 1;
        if (choice == failTheStore) {
            server.store.failFrom(server.store.calls());
            server.failing = true;
            continue;
        }
        exchange(server, targets[choice], body);
    }
    return 0;
}
