// A complete game store in memory: for tests and the fuzzer, where no file should be needed.
#include "server/store/memory/MemoryGameStore.h"

#include "server/game/Overloaded.h"
#include "server/game/Validation.h"

#include <algorithm>

namespace banko::server {

// Copies the committed contents into the working copy that every apply edits, so rollback only
// drops that copy and readers never see a transaction half done. A second begin before commit or
// rollback fails.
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
    // This is the revision each game changed in this transaction gets. Commit raises the store's
    // revision by one only when some game changed, so the two agree: from committed revision 5,
    // the changed games and the store both end at 6.
    const Revision next = w.revision + 1;
    auto changed = [&](const std::string& gameNo) {
        if (std::find(changed_.begin(), changed_.end(), gameNo) == changed_.end()) changed_.push_back(gameNo);
    };
    std::optional<ClaimVerdict> verdict;
    CommandResult result = std::visit(
        Overloaded{
            [&](const WriteGame& c) {
                StoredGame& g = w.games[c.gameNo];
                g.record.gameNo = c.gameNo;
                g.record.status = c.status;
                g.record.lastNumber = c.lastNumber;
                g.record.timeText = c.timeText;
                g.record.message = c.message;
                // "00" starts a new game and empties the called list. Any other value is appended
                // only when calledNumber yields a number.
                if (c.lastNumber == "00") g.record.called.clear();
                else if (auto number = calledNumber(c.lastNumber)) g.record.called.push_back(*number);
                g.revision = next;
                changed(c.gameNo);
                return CommandResult::done;
            },
            [&](const UpdateGame& c) {
                auto [it, created] = w.games.try_emplace(c.gameNo);
                GameRecord& r = it->second.record;
                // An existing game with the same status, last number and message is left as it is
                // and not marked changed, so it keeps its revision. timeText is neither compared
                // nor written here.
                if (!created && r.status == c.status && r.lastNumber == c.lastNumber && r.message == c.message)
                    return CommandResult::done;
                r.gameNo = c.gameNo;
                r.status = c.status;
                r.lastNumber = c.lastNumber;
                r.message = c.message;
                it->second.revision = next;
                changed(c.gameNo);
                return CommandResult::done;
            },
            [&](const DeleteGame& c) {
                if (w.games.erase(c.gameNo) > 0) changed(c.gameNo);
                return CommandResult::done;
            },
            [&](const DeletePlayers& c) {
                std::erase_if(w.players, [&](const PlayerRecord& p) { return p.gameNo == c.gameNo; });
                return CommandResult::done;
            },
            [&](const AddClaim& c) {
                auto game = w.games.find(c.gameNo);
                if (game == w.games.end()) return CommandResult::noSuchGame;
                verdict = judgeClaim(c.card, c.language, game->second.record.called);
                w.players.push_back({w.nextPlayerId++, c.gameNo, "!!BANKO!!", claimRecordText(c.name, verdict, c.language)});
                auto ofGame = [&](const PlayerRecord& p) { return p.gameNo == c.gameNo; };
                // A game's records stay in arrival order, so once there are more than
                // kPlayerRecordsKept, the first one found is the oldest and is erased.
                if (static_cast<std::size_t>(std::count_if(w.players.begin(), w.players.end(), ofGame)) > kPlayerRecordsKept)
                    w.players.erase(std::find_if(w.players.begin(), w.players.end(), ofGame));
                return CommandResult::done;
            },
            [&](const ProbeStore&) { return CommandResult::done; },
        },
        command);
    // One outcome per applied command, in order, carrying a verdict only for AddClaim.
    outcomes_.push_back({result, std::move(verdict)});
    return Status::success();
}

Result<CommittedBatch> MemoryGameStore::commit() {
    if (!working_) return Status::failure("no transaction open");
    if (!changed_.empty()) ++working_->revision;
    CommittedBatch batch{std::move(outcomes_), std::move(changed_), working_->revision};
    {
        std::lock_guard lock(mutex_);
        // Readers take the same mutex, so they see either the old contents or the new ones whole.
        committed_ = std::move(*working_);
    }
    working_.reset();
    return batch;
}

void MemoryGameStore::rollback() { working_.reset(); }

Result<GameSnapshot> MemoryGameStore::game(const std::string& gameNo) {
    std::lock_guard lock(mutex_);
    auto it = committed_.games.find(gameNo);
    // A game with no record reads as absent at the store's current revision.
    if (it == committed_.games.end()) return GameSnapshot{std::nullopt, committed_.revision};
    return GameSnapshot{it->second.record, it->second.revision};
}

Result<std::vector<PlayerRecord>> MemoryGameStore::players(const std::string& gameNo) {
    std::lock_guard lock(mutex_);
    std::vector<PlayerRecord> out;
    for (const auto& p : committed_.players)
        if (p.gameNo == gameNo) out.push_back(p);
    return out;
}

}  // namespace banko::server
