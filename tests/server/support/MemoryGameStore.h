// A complete game store in memory: for tests and the fuzzer, where no file should be needed.
#pragma once

#include "server/game/GameRules.h"
#include "server/store/GameStore.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace banko::server {

// Keeps the same promises as the stores on disk, transactions and revisions included, but
// nothing survives the object.
class MemoryGameStore : public GameStore {
public:
    Status begin(std::int64_t nowMs) override;
    Status apply(const Command& command) override;
    Result<CommittedBatch> commit() override;
    void rollback() override;

    Result<GameSnapshot> game(const GameKey& key) override;
    Result<std::vector<PlayerRecord>> players(const GameKey& key) override;
    Result<RoundPage> rounds(const GameKey& key, std::optional<std::int64_t> before) override;
    Result<std::optional<RoundRecord>> round(const GameKey& key, std::int64_t n) override;

private:
    struct StoredGame {
        GameRecord record;
        Revision revision = 0;
    };
    struct GameRounds {
        std::int64_t lastRound = 0;         // the number the newest round took, purged or not
        std::vector<RoundRecord> kept;      // oldest first
    };
    struct Contents {
        std::map<GameKey, StoredGame> games;
        std::map<GameKey, GameRounds> rounds;
        std::vector<std::pair<HallId, PlayerRecord>> players;  // each with its hall
        std::int64_t nextPlayerId = 1;
        Revision revision = 0;
    };

    // Carries out one of an effect's steps on the rounds.
    void applyRoundStep(Contents& w, const RoundStep& step);

    std::mutex mutex_;  // guards committed_ against the readers
    Contents committed_;
    // The open transaction works on a copy; commit puts it in place.
    std::optional<Contents> working_;
    std::int64_t nowMs_ = 0;
    std::vector<CommandOutcome> outcomes_;
    std::vector<GameKey> changed_;
};

}  // namespace banko::server
