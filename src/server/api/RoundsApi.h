// The players' reads of a game's rounds: the list, one round in JSON and one round as CSV.
#pragma once

#include "server/env/ServerEnv.h"
#include "server/game/GameKey.h"
#include "server/http/HttpTypes.h"

#include <string_view>

namespace banko::server {

class GameStore;
class ReadPool;

class RoundsApi {
public:
    // Reads of store run on reads; failed reads go to the env's log. All must outlive the object.
    RoundsApi(GameStore& store, ReadPool& reads, ServerEnv env);

    // True for the tail of /api/games/{gameNo} that names the rounds: "/rounds", "/rounds/{n}" or
    // "/rounds/{n}.csv" (n not checked).
    static bool isRoundsAddress(std::string_view tail);

    // Thread-safe. GET or HEAD of a rounds address of game (REQUIRES: isRoundsAddress(tail)):
    // GET /api/games/{gameNo}/rounds[?before=N], /rounds/{n} and /rounds/{n}.csv; answered from
    // the read pool once the request is checked.
    void handle(const GameKey& game, std::string_view tail, const Request& request, Respond& respond);

private:
    void list(const GameKey& game, const Request& request, Respond& respond);
    void one(const GameKey& game, std::string_view n, bool csv, Respond& respond);

    GameStore& store_;
    ReadPool& reads_;
    ServerEnv env_;
};

// True for a round number as the addresses give it: 1 to 9 digits without a leading zero.
bool isRoundNumberText(std::string_view text);

}  // namespace banko::server
