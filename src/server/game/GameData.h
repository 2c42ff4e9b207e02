// The values the server keeps per game and the commands that change them.
#pragma once

#include "server/game/ClaimVerdict.h"
#include "server/game/GameKey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace banko::server {

struct GameRecord {
    std::string gameNo;
    std::string status;
    std::string lastNumber;
    std::string timeText;
    std::string message;
    std::vector<int> called;  // in the order they were called

    bool operator==(const GameRecord&) const = default;
};

struct PlayerRecord {
    std::int64_t id = 0;
    std::string gameNo;
    std::string info1;
    std::string info2;

    bool operator==(const PlayerRecord&) const = default;
};

// BankoWrite: the record with the time of the draw; a number 1-90 is appended to the
// called list, "00" starts the list afresh.
struct WriteGame {
    GameKey game;
    std::string status, lastNumber, timeText, message;
};

// BankoUpdate: the record without touching the time text or the called list. It counts as a
// change only when it changes something: the caller repeats it every second.
struct UpdateGame {
    GameKey game;
    std::string status, lastNumber, message;
};

struct DeleteGame {
    GameKey game;
};

struct DeletePlayers {
    GameKey game;
};

// A player's shout; stored only when the game has a record. When it names a card, the store
// counts the card's complete rows against the numbers called in the same transaction, so the
// verdict in the record is about the state the claim was stored in. A game keeps its newest
// kPlayerRecordsKept records, the older ones go: every poll of the caller carries them all.
inline constexpr std::size_t kPlayerRecordsKept = 500;
struct AddClaim {
    GameKey game;
    std::string name;
    std::optional<ClaimedCard> card{};
    HallLanguage language = HallLanguage::danish;  // of the verdict's words
};

// A small real write that shows whether the store takes writes at all (for /healthz).
struct ProbeStore {};

// Retention: the rounds that ended before endedBeforeMs go, at most atMost of them, oldest first.
// A running round never goes. Small, so that the posts committed alongside are not held up.
struct PurgeRounds {
    std::int64_t endedBeforeMs = 0;
    std::int64_t atMost = 0;
};

using Command = std::variant<WriteGame, UpdateGame, DeleteGame, DeletePlayers, AddClaim, ProbeStore, PurgeRounds>;

// What became of a command: stored, refused because its game has no record (a claim), or not
// stored because the store failed.
enum class CommandResult { done, noSuchGame, failed };

// A command's result, with the verdict of a stored claim that named a card.
struct CommandOutcome {
    CommandResult result = CommandResult::failed;
    std::optional<ClaimVerdict> verdict;
    std::int64_t roundsPurged = 0;  // PurgeRounds: how many rounds went
    bool operator==(const CommandOutcome&) const = default;
};

}  // namespace banko::server
