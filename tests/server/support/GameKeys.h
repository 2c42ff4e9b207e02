// Short game keys for tests: key("123456") is game 123456 of the default hall.
#pragma once

#include "server/game/GameKey.h"

#include <string>
#include <utility>

namespace banko::server::test {

inline GameKey key(std::string gameNo, HallId hall = kDefaultHall) { return GameKey{hall, std::move(gameNo)}; }

}  // namespace banko::server::test
