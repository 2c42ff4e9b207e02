// A game's rounds as players read them, in JSON: the list of rounds and one round whole.
#include "server/game/RoundJson.h"

#include "server/game/UtcTime.h"

#include <nlohmann/json.hpp>

namespace banko::server {
namespace {

// Keys stay in the order they are written.
using json = nlohmann::ordered_json;

json timeOrNull(const std::optional<std::int64_t>& epochMs) { return epochMs ? json(utcTimeText(*epochMs)) : json(nullptr); }

// Texts are checked for UTF-8 before they are stored; a stray byte still cannot break the JSON.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string roundListJson(const std::string& gameNo, const RoundPage& page) {
    json rounds = json::array();
    for (const RoundSummary& r : page.rounds)
        rounds.push_back({{"round", r.round},
                          {"started_at", utcTimeText(r.startedAtMs)},
                          {"ended_at", timeOrNull(r.endedAtMs)},
                          {"end", roundEndText(r.end)},
                          {"count", r.count},
                          {"last_number", r.lastNumber ? json(*r.lastNumber) : json(nullptr)}});
    return dump({{"game", gameNo}, {"rounds", std::move(rounds)}, {"before", page.before ? json(*page.before) : json(nullptr)}});
}

std::string roundJson(const std::string& gameNo, const RoundRecord& round) {
    json numbers = json::array();
    for (const RoundNumber& n : round.numbers)
        numbers.push_back({{"seq", n.seq}, {"number", n.number}, {"received_at", utcTimeText(n.receivedAtMs)},
                           {"caller_time", n.callerTime}});
    json statuses = json::array();
    for (const RoundStatus& s : round.statuses)
        statuses.push_back({{"at", utcTimeText(s.atMs)}, {"status", s.status}, {"message", s.message}});
    json claims = json::array();
    for (const RoundClaim& c : round.claims)
        claims.push_back({{"at", utcTimeText(c.atMs)}, {"name", c.name}, {"card", c.card}, {"verdict", c.verdict}});
    return dump({{"game", gameNo},
                 {"round", round.round},
                 {"started_at", utcTimeText(round.startedAtMs)},
                 {"ended_at", timeOrNull(round.endedAtMs)},
                 {"end", roundEndText(round.end)},
                 {"numbers", std::move(numbers)},
                 {"statuses", std::move(statuses)},
                 {"claims", std::move(claims)}});
}

}  // namespace banko::server
