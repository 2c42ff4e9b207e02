// A complete game store in memory: for tests and the fuzzer, where no file should be needed.
#include "server/support/MemoryGameStore.h"

#include "server/game/GameRules.h"
#include "server/game/Overloaded.h"

#include <algorithm>

namespace banko::server {
namespace {

bool isOf(const std::pair<HallId, PlayerRecord>& player, const GameKey& game) {
    return player.first == game.hall && player.second.gameNo == game.gameNo;
}

}  // namespace

Status MemoryGameStore::begin(std::int64_t) {
    if (working_) return Status::failure("a transaction is already open");
    std::lock_guard lock(mutex_);
    working_ = committed_;
    outcomes_.clear();
    changed_.clear();
    return Status::success();
}

Status MemoryGameStore::apply(const Command& command) {
    if (!working_) return Status::failure("no transaction open");
    Contents& w = *working_;
    const Revision next = w.revision + 1;
    const Effect effect = effectOf(command);
    std::optional<ClaimVerdict> verdict;
    const bool touched = std::visit(
        Overloaded{
            [&](const SetRecord& s) {
                StoredGame& g = w.games[s.game];
                g.record.gameNo = s.game.gameNo;
                g.record.status = s.status;
                g.record.lastNumber = s.lastNumber;
                g.record.timeText = s.timeText;
                g.record.message = s.message;
                applyCalled(g.record.called, s.called);
                g.revision = next;
                return true;
            },
            [&](const AmendRecord& a) {
                auto [it, created] = w.games.try_emplace(a.game);
                GameRecord& r = it->second.record;
                if (!created && !amends(r, a)) return false;
                r.gameNo = a.game.gameNo;
                r.status = a.status;
                r.lastNumber = a.lastNumber;
                r.message = a.message;
                it->second.revision = next;
                return true;
            },
            [&](const RemoveGame& r) { return w.games.erase(r.game) > 0; },
            [&](const RemovePlayers& r) {
                std::erase_if(w.players, [&](const auto& p) { return isOf(p, r.game); });
                return true;
            },
            [&](const RecordClaim& c) {
                const GameKey& key = c.claim.game;
                auto game = w.games.find(key);
                if (game == w.games.end()) return false;
                ClaimEntry entry = claimEntry(c, game->second.record.called);
                w.players.push_back(
                    {key.hall, {w.nextPlayerId++, key.gameNo, std::move(entry.info1), std::move(entry.info2)}});
                auto ofGame = [&](const auto& p) { return isOf(p, key); };
                if (static_cast<std::size_t>(std::count_if(w.players.begin(), w.players.end(), ofGame)) > kPlayerRecordsKept)
                    w.players.erase(std::find_if(w.players.begin(), w.players.end(), ofGame));
                verdict = std::move(entry.verdict);
                return true;
            },
            [&](const TouchProbe&) { return true; },
        },
        effect);
    const StepOutcome outcome = outcomeOf(effect, touched);
    if (outcome.changedGame) {
        const GameKey& game = *gameChangedBy(effect);
        if (std::find(changed_.begin(), changed_.end(), game) == changed_.end()) changed_.push_back(game);
    }
    outcomes_.push_back({outcome.result, outcome.result == CommandResult::done ? std::move(verdict) : std::nullopt});
    return Status::success();
}

Result<CommittedBatch> MemoryGameStore::commit() {
    if (!working_) return Status::failure("no transaction open");
    if (!changed_.empty()) ++working_->revision;
    CommittedBatch batch{std::move(outcomes_), std::move(changed_), working_->revision};
    {
        std::lock_guard lock(mutex_);
        committed_ = std::move(*working_);
    }
    working_.reset();
    return batch;
}

void MemoryGameStore::rollback() { working_.reset(); }

Result<GameSnapshot> MemoryGameStore::game(const GameKey& key) {
    std::lock_guard lock(mutex_);
    auto it = committed_.games.find(key);
    if (it == committed_.games.end()) return GameSnapshot{std::nullopt, committed_.revision};
    return GameSnapshot{it->second.record, it->second.revision};
}

Result<std::vector<PlayerRecord>> MemoryGameStore::players(const GameKey& key) {
    std::lock_guard lock(mutex_);
    std::vector<PlayerRecord> out;
    for (const auto& p : committed_.players)
        if (isOf(p, key)) out.push_back(p.second);
    return out;
}

}  // namespace banko::server
