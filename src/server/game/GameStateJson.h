// The game's state as players see it, in JSON: the same text for the players' API and the event stream.
#pragma once

#include "server/game/GameData.h"

#include <string>

namespace banko::server {

// {"gameNo","status","lastNumber","time","message","called"} in that order, on one line.
std::string gameStateJson(const GameRecord& game);

}  // namespace banko::server
