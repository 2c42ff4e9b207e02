// The game's state as players see it, in JSON: the same text for the players' API and the event stream.
#include "server/game/GameStateJson.h"

#include <nlohmann/json.hpp>

namespace banko::server {

std::string gameStateJson(const GameRecord& game) {
    // Keys stay in the order they are written.
    nlohmann::ordered_json body = {{"gameNo", game.gameNo},   {"status", game.status},   {"lastNumber", game.lastNumber},
                                   {"time", game.timeText},   {"message", game.message}, {"called", game.called}};
    // Texts are checked for UTF-8 before they are stored; a stray byte still cannot break the JSON.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace banko::server
