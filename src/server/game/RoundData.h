// The rounds of a game as the server keeps them: from one new game ("00") to the next, with what
// was called, shown and claimed in each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server {

// How a round ended. Stored as its text, the same the players' API shows.
enum class RoundEnd { running, newGame, deleted };

// "running", "new_game" or "deleted".
std::string_view roundEndText(RoundEnd end);
// The end a stored text names; running for any other text.
RoundEnd roundEndFromText(std::string_view text);

// A page of the list holds at most this many rounds.
inline constexpr std::size_t kRoundsPerPage = 20;

struct RoundSummary {
    std::int64_t round = 0;  // 1, 2, 3, ... per game, in the order started; never reused
    std::int64_t startedAtMs = 0;
    std::optional<std::int64_t> endedAtMs;  // nothing while running
    RoundEnd end = RoundEnd::running;
    std::int64_t count = 0;               // numbers called
    std::optional<int> lastNumber;        // nothing when none was called
    bool operator==(const RoundSummary&) const = default;
};

// Newest first; before is the round number to ask for the next page with, nothing on the last.
struct RoundPage {
    std::vector<RoundSummary> rounds;
    std::optional<std::int64_t> before;
    bool operator==(const RoundPage&) const = default;
};

struct RoundNumber {
    std::int64_t seq = 0;  // 1, 2, 3, ... in the order called
    int number = 0;
    std::int64_t receivedAtMs = 0;
    std::string callerTime;  // the time text the caller sent with the draw
    bool operator==(const RoundNumber&) const = default;
};

struct RoundStatus {
    std::int64_t atMs = 0;
    std::string status, message;
    bool operator==(const RoundStatus&) const = default;
};

struct RoundClaim {
    std::int64_t atMs = 0;
    std::string name;
    std::string card;     // the serial claimed on, "SSSS-C", or empty
    std::string verdict;  // the verdict's words ("1 række"), or empty without a card
    bool operator==(const RoundClaim&) const = default;
};

// One round whole: numbers in the order called, statuses as they changed, claims as received.
struct RoundRecord {
    std::int64_t round = 0;
    std::int64_t startedAtMs = 0;
    std::optional<std::int64_t> endedAtMs;
    RoundEnd end = RoundEnd::running;
    std::vector<RoundNumber> numbers;
    std::vector<RoundStatus> statuses;
    std::vector<RoundClaim> claims;
    bool operator==(const RoundRecord&) const = default;
};

// The round's line in the list.
RoundSummary summaryOf(const RoundRecord& round);

}  // namespace banko::server
