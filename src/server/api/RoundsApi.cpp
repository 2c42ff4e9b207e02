// The players' reads of a game's rounds: the list, one round in JSON and one round as CSV.
#include "server/api/RoundsApi.h"

#include "server/api/ReadReplies.h"
#include "server/game/FormBody.h"
#include "server/game/RoundCsv.h"
#include "server/game/RoundJson.h"
#include "server/game/Validation.h"
#include "server/store/GameStore.h"
#include "server/store/ReadPool.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace banko::server {
namespace {

constexpr std::string_view kRounds = "/rounds";
constexpr std::string_view kCsv = ".csv";

// Only called on text that passed isRoundNumberText: at most nine digits always fit in int64, so
// from_chars cannot overflow and "4096" gives 4096.
std::int64_t roundNumberOf(std::string_view text) {
    std::int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

}  // namespace

bool isRoundNumberText(std::string_view text) {
    // Refusing a leading zero gives each round one spelling: "7" passes, while "07", "0" and ""
    // fail.
    return !text.empty() && text.size() <= 9 && text.front() != '0' &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

RoundsApi::RoundsApi(GameStore& store, ReadPool& reads, ServerEnv env) : store_(store), reads_(reads), env_(env) {}

bool RoundsApi::isRoundsAddress(std::string_view tail) {
    // The index is reached only when tail starts with "/rounds" yet differs from it, so tail is
    // longer and the index is in range; "/roundsX" fails.
    return tail == kRounds || (tail.starts_with(kRounds) && tail[kRounds.size()] == '/');
}

void RoundsApi::handle(const GameKey& game, std::string_view tail, const Request& request, Respond& respond) {
    if (!readsOnly(request.method)) return respond(methodNotAllowed("GET, HEAD"));
    if (!isGameNumber(game.gameNo)) return respond(textReply(400, "the game number must be six digits\n"));
    if (tail == kRounds) return list(game, request, respond);
    // handle requires isRoundsAddress, so any other tail begins "/rounds/" and this skips it:
    // "/rounds/3.csv" leaves "3.csv".
    std::string_view n = tail.substr(kRounds.size() + 1);
    // n still has to pass isRoundNumberText in one, so "/rounds/.csv" leaves n empty and gets a
    // 400.
    const bool csv = n.ends_with(kCsv);
    if (csv) n.remove_suffix(kCsv.size());
    one(game, n, csv, respond);
}

void RoundsApi::list(const GameKey& game, const Request& request, Respond& respond) {
    auto query = decodeForm(request.query);
    if (!query) return respond(jsonReply(400, R"({"error":"a field of the query is given twice"})"));
    std::optional<std::int64_t> before;
    if (auto it = query->find("before"); it != query->end()) {
        if (!isRoundNumberText(it->second))
            return respond(jsonReply(400, R"({"error":"before must be a round number: 1, 2, 3, ..."})"));
        // ?before=12 bounds the page at 12; without it the store is asked with no bound.
        before = roundNumberOf(it->second);
    }
    // game and before are copied into the task, as it runs on the read pool after list has
    // returned.
    reads_.submit([this, game, before, respond = std::move(respond)] {
        auto page = store_.rounds(game, before);
        if (!page.ok()) return respond(readFailed(page.status(), env_.log));
        respond(jsonReply(200, roundListJson(game.gameNo, *page)));
    });
}

void RoundsApi::one(const GameKey& game, std::string_view n, bool csv, Respond& respond) {
    if (!isRoundNumberText(n)) return respond(jsonReply(400, R"({"error":"the round must be a round number: 1, 2, 3, ..."})"));
    // n is parsed here, so the task keeps a number rather than a view into the caller's text.
    reads_.submit([this, game, n = roundNumberOf(n), csv, respond = std::move(respond)] {
        auto round = store_.round(game, n);
        if (!round.ok()) return respond(readFailed(round.status(), env_.log));
        // A read that worked but found no round answers 404, apart from a failed read's 503.
        if (!*round) return respond(jsonReply(404, R"({"error":"no such round"})"));
        if (!csv) return respond(jsonReply(200, roundJson(game.gameNo, **round)));
        Reply reply;
        reply.contentType = "text/csv; charset=utf-8";
        reply.body = roundCsv(**round);
        // Game 123456, round 3 gives banko-123456-round-3.csv.
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"banko-" + game.gameNo + "-round-" +
                                                              std::to_string(n) + ".csv\"");
        respond(std::move(reply));
    });
}

}  // namespace banko::server
