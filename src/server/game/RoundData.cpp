// The rounds of a game: the texts of how a round ended.
#include "server/game/RoundData.h"

namespace banko::server {

// running breaks out to the final return, so it and any value outside the three named ones give
// "running".
std::string_view roundEndText(RoundEnd end) {
    switch (end) {
        case RoundEnd::newGame: return "new_game";
        case RoundEnd::deleted: return "deleted";
        case RoundEnd::running: break;
    }
    return "running";
}

// Any unknown or empty text maps to running instead of failing, which makes this the inverse of
// roundEndText for its three texts.
RoundEnd roundEndFromText(std::string_view text) {
    if (text == "new_game") return RoundEnd::newGame;
    if (text == "deleted") return RoundEnd::deleted;
    return RoundEnd::running;
}

RoundSummary summaryOf(const RoundRecord& round) {
    RoundSummary summary{round.round, round.startedAtMs, round.endedAtMs, round.end,
                         static_cast<std::int64_t>(round.numbers.size()), std::nullopt};
    // Numbers are kept in the order called, so the last one in the list is the last called.
    if (!round.numbers.empty()) summary.lastNumber = round.numbers.back().number;
    return summary;
}

}  // namespace banko::server
