// A complete game store in memory: for tests and the fuzzer, where no file should be needed.
#include "server/support/MemoryGameStore.h"

#include "server/game/GameRules.h"
#include "server/game/Overloaded.h"

#include <algorithm>

namespace banko::server {
namespace {

// A player belongs to a game only when both its hall and its game number match.
bool isOf(const std::pair<HallId, PlayerRecord>& player, const GameKey& game) {
    return player.first == game.hall && player.second.gameNo == game.gameNo;
}

// Only the last kept round can be running; nullptr when no round is kept or the last one has
// ended.
RoundRecord* runningRound(std::vector<RoundRecord>& kept) {
    return !kept.empty() && kept.back().end == RoundEnd::running ? &kept.back() : nullptr;
}

// The ended rounds that ended before the time, oldest first, at most atMost of them go.
std::int64_t dropEndedRounds(std::map<GameKey, std::vector<RoundRecord>*>& byGame, const DropEndedRounds& drop) {
    // The defaulted ordering compares endedAtMs first, then game, then round, so sorting puts the
    // earliest-ended rounds first.
    struct Due {
        std::int64_t endedAtMs;
        GameKey game;
        std::int64_t round;
        auto operator<=>(const Due&) const = default;
    };
    std::vector<Due> due;
    for (auto& [game, kept] : byGame)
        for (const auto& r : *kept)
            if (r.endedAtMs && *r.endedAtMs < drop.endedBeforeMs) due.push_back({*r.endedAtMs, game, r.round});
    std::sort(due.begin(), due.end());
    // Example: rounds ended at 5, 3 and 9, all before the limit, with atMost 2: the sort gives 3,
    // 5, 9, and 3 and 5 are dropped, returning 2.
    if (static_cast<std::int64_t>(due.size()) > drop.atMost) due.resize(static_cast<std::size_t>(drop.atMost));
    for (const Due& d : due)
        std::erase_if(*byGame[d.game], [&](const RoundRecord& r) { return r.round == d.round; });
    return static_cast<std::int64_t>(due.size());
}

}  // namespace

Status MemoryGameStore::begin(std::int64_t nowMs) {
    // One transaction at a time; a second begin without a commit or rollback fails.
    if (working_) return Status::failure("a transaction is already open");
    // Every round step of this transaction is stamped with this time.
    nowMs_ = nowMs;
    std::lock_guard lock(mutex_);
    // The transaction works on a full copy of the committed contents, so readers see nothing of it
    // before commit and a rollback only has to drop the copy.
    working_ = committed_;
    outcomes_.clear();
    changed_.clear();
    return Status::success();
}

Status MemoryGameStore::apply(const Command& command) {
    if (!working_) return Status::failure("no transaction open");
    Contents& w = *working_;
    // The revision commit will give when any game changes, so games stamped here match the batch's
    // revision; from revision 4 a changed game gets 5 and commit raises the store to 5.
    const Revision next = w.revision + 1;
    const Effect effect = effectOf(command);
    std::optional<ClaimVerdict> verdict;
    std::optional<ClaimEntry> storedShout;
    std::int64_t purged = 0;
    const bool touched = std::visit(
        Overloaded{
            [&](const SetRecord& s) {
                // Creates the game when absent; a SetRecord always counts as a change.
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
                // A game that was not there is always written; an existing one is left as it was,
                // with touched false, when amends finds nothing to change. timeText and called are
                // not written by this command.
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
                // Counts as touched even when the game had no players.
                std::erase_if(w.players, [&](const auto& p) { return isOf(p, r.game); });
                return true;
            },
            [&](const RecordClaim& c) {
                const GameKey& key = c.claim.game;
                auto game = w.games.find(key);
                // A claim on a game that does not exist is not stored, and touched is false.
                if (game == w.games.end()) return false;
                // The entry is built against the numbers called so far and kept for the round
                // steps below.
                ClaimEntry entry = claimEntry(c, game->second.record.called);
                storedShout = entry;
                w.players.push_back(
                    {key.hall, {w.nextPlayerId++, key.gameNo, std::move(entry.info1), std::move(entry.info2)}});
                auto ofGame = [&](const auto& p) { return isOf(p, key); };
                // Players are appended, so the first one found for this game is its oldest;
                // removing it keeps at most kPlayerRecordsKept per game.
                if (static_cast<std::size_t>(std::count_if(w.players.begin(), w.players.end(), ofGame)) > kPlayerRecordsKept)
                    w.players.erase(std::find_if(w.players.begin(), w.players.end(), ofGame));
                verdict = std::move(entry.verdict);
                return true;
            },
            [&](const TouchProbe&) { return true; },
            [&](const DropEndedRounds& d) {
                std::map<GameKey, std::vector<RoundRecord>*> byGame;
                // Pointers into the working copy, so rounds are dropped from it in place.
                for (auto& [game, rounds] : w.rounds) byGame[game] = &rounds.kept;
                purged = dropEndedRounds(byGame, d);
                return true;
            },
        },
        effect);
    // Round steps follow only a command that touched something.
    if (touched)
        for (const RoundStep& step : roundStepsOf(effect, storedShout)) applyRoundStep(w, step);
    const StepOutcome outcome = outcomeOf(effect, touched);
    if (outcome.changedGame) {
        const GameKey& game = *gameChangedBy(effect);
        // Each game is listed once, in the order of its first change.
        if (std::find(changed_.begin(), changed_.end(), game) == changed_.end()) changed_.push_back(game);
    }
    outcomes_.push_back(
        {outcome.result, outcome.result == CommandResult::done ? std::move(verdict) : std::nullopt, purged});
    return Status::success();
}

void MemoryGameStore::applyRoundStep(Contents& w, const RoundStep& step) {
    std::visit(Overloaded{
                   [&](const ResumeAfterDeletion& r) {
                       std::vector<RoundRecord>& kept = w.rounds[r.game].kept;
                       // Acts only when the last round was ended by deletion.
                       if (kept.empty() || kept.back().end != RoundEnd::deleted) return;
                       RoundRecord& last = kept.back();
                       // A deleted round with numbers or claims stays ended, now as ended by a new
                       // game.
                       if (!last.numbers.empty() || !last.claims.empty()) {
                           last.end = RoundEnd::newGame;
                           return;
                       }
                       // An empty deleted round is reopened as running, with a fresh start time
                       // and no end time.
                       last.end = RoundEnd::running;
                       last.endedAtMs.reset();
                       last.startedAtMs = nowMs_;
                   },
                   [&](const OpenRound& o) {
                       GameRounds& rounds = w.rounds[o.game];
                       // A round already running is kept, so opening twice adds no round.
                       if (runningRound(rounds.kept)) return;
                       RoundRecord fresh;
                       // Numbers come from lastRound, not from the kept rounds, so they keep
                       // rising after old rounds are dropped.
                       fresh.round = ++rounds.lastRound;
                       fresh.startedAtMs = nowMs_;
                       rounds.kept.push_back(std::move(fresh));
                   },
                   [&](const CutRound& c) {
                       RoundRecord* running = runningRound(w.rounds[c.game].kept);
                       // A running round with no numbers called is left open.
                       if (!running || running->numbers.empty()) return;
                       running->end = RoundEnd::newGame;
                       running->endedAtMs = nowMs_;
                   },
                   [&](const EndRound& e) {
                       if (RoundRecord* running = runningRound(w.rounds[e.game].kept)) {
                           running->end = RoundEnd::deleted;
                           running->endedAtMs = nowMs_;
                       }
                   },
                   [&](const ArchiveNumber& a) {
                       if (RoundRecord* running = runningRound(w.rounds[a.game].kept))
                           running->numbers.push_back({static_cast<std::int64_t>(running->numbers.size()) + 1, a.number,
                                                       nowMs_, a.callerTime});
                   },
                   [&](const ArchiveStatus& a) {
                       RoundRecord* running = runningRound(w.rounds[a.game].kept);
                       if (!running) return;
                       const auto& shown = running->statuses;
                       // The same status and message as the last one shown are not recorded twice.
                       if (!shown.empty() && shown.back().status == a.status && shown.back().message == a.message) return;
                       running->statuses.push_back({nowMs_, a.status, a.message});
                   },
                   [&](const ArchiveClaim& a) {
                       if (RoundRecord* running = runningRound(w.rounds[a.game].kept))
                           running->claims.push_back({nowMs_, a.name, a.card, a.verdict});
                   },
               },
               step);
}

Result<CommittedBatch> MemoryGameStore::commit() {
    if (!working_) return Status::failure("no transaction open");
    // The revision rises only when some game changed, so a batch of probes or empty removals
    // leaves it as it was.
    if (!changed_.empty()) ++working_->revision;
    // The batch takes this transaction's outcomes and changed games, which begin clears again for
    // the next one.
    CommittedBatch batch{std::move(outcomes_), std::move(changed_), working_->revision};
    {
        std::lock_guard lock(mutex_);
        // Swapped in under the lock, so readers see the whole transaction or none of it.
        committed_ = std::move(*working_);
    }
    // Resetting marks that no transaction is open, so the next begin is allowed.
    working_.reset();
    return batch;
}

// Drops the working copy; committed_ is untouched.
void MemoryGameStore::rollback() { working_.reset(); }

Result<GameSnapshot> MemoryGameStore::game(const GameKey& key) {
    std::lock_guard lock(mutex_);
    auto it = committed_.games.find(key);
    // An absent game reports the store's revision; a present one reports the revision of its own
    // last change.
    if (it == committed_.games.end()) return GameSnapshot{std::nullopt, committed_.revision};
    return GameSnapshot{it->second.record, it->second.revision};
}

Result<std::vector<PlayerRecord>> MemoryGameStore::players(const GameKey& key) {
    std::lock_guard lock(mutex_);
    std::vector<PlayerRecord> out;
    // Players come back in the order they were recorded, oldest first.
    for (const auto& p : committed_.players)
        if (isOf(p, key)) out.push_back(p.second);
    return out;
}

Result<RoundPage> MemoryGameStore::rounds(const GameKey& key, std::optional<std::int64_t> before) {
    std::lock_guard lock(mutex_);
    RoundPage page;
    auto it = committed_.rounds.find(key);
    if (it == committed_.rounds.end()) return page;
    const auto& kept = it->second.kept;
    // Walks from the newest round back; with before, only rounds numbered below it are listed.
    for (auto r = kept.rbegin(); r != kept.rend(); ++r) {
        if (before && r->round >= *before) continue;
        // A round left over once the page is full means there is more: before gets the lowest
        // round on the page, and passing it back gives the next page.
        if (page.rounds.size() == kRoundsPerPage) {
            page.before = page.rounds.back().round;
            break;
        }
        page.rounds.push_back(summaryOf(*r));
    }
    return page;
}

Result<std::optional<RoundRecord>> MemoryGameStore::round(const GameKey& key, std::int64_t n) {
    std::lock_guard lock(mutex_);
    auto it = committed_.rounds.find(key);
    if (it == committed_.rounds.end()) return std::optional<RoundRecord>();
    // Looks through the kept rounds for the number; a dropped or never-made round gives an empty
    // result, not an error.
    for (const auto& r : it->second.kept)
        if (r.round == n) return std::optional<RoundRecord>(r);
    return std::optional<RoundRecord>();
}

}  // namespace banko::server
