// A game's rounds as players read them, in JSON: the list of rounds and one round whole.
#pragma once

#include "server/game/RoundData.h"

#include <string>

namespace banko::server {

// {"game","rounds":[{"round","started_at","ended_at","end","count","last_number"}],"before"}, on one line.
std::string roundListJson(const std::string& gameNo, const RoundPage& page);

// {"game","round","started_at","ended_at","end","numbers":[{"seq","number","received_at","caller_time"}],
// "statuses":[{"at","status","message"}],"claims":[{"at","name","card","verdict"}]}, on one line.
std::string roundJson(const std::string& gameNo, const RoundRecord& round);

}  // namespace banko::server
