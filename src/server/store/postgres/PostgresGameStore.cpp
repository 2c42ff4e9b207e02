// The game store on PostgreSQL, shared by every node of a hall: one write connection, a pool for reads.
#include "server/store/postgres/PostgresGameStore.h"

#include "server/game/GameRules.h"
#include "server/game/Overloaded.h"
#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/GameStatements.h"
#include "server/store/postgres/MigrationRunner.h"
#include "server/store/postgres/PgTransaction.h"
#include "server/store/postgres/RoundStatements.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace banko::server::postgres {
namespace {

using namespace statements;

// Whatever the cluster's default, a commit of the server's returns only once it is on disk.
constexpr const char* kDurableCommits = "SET synchronous_commit = on";
// How long a COMMIT that went unanswered is looked up before it counts as unknown.
constexpr auto kSettleFor = std::chrono::seconds(5);

// A text[] literal of the games' numbers: each element quoted, so that no value can change the
// array's shape.
std::string gameNoArray(const std::vector<GameKey>& games) {
    // Starts at "{" and uses a size above one to tell that an element is already written, so a
    // comma goes before every element but the first: games "7" and "12" give {"7","12"}, and no
    // games give {}.
    std::string out = "{";
    for (const auto& game : games) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : game.gameNo) {
            // Inside a quoted array element only a double quote or a backslash can end or escape
            // it, so each gets a backslash in front: a number a"b is written as "a\"b".
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// A bigint[] literal of the games' halls, in the same order.
std::string hallArray(const std::vector<GameKey>& games) {
    // The same comma rule; halls are integers and need no quotes. Halls 3 and 5 give {3,5}, in the
    // order gameNoArray uses, so the i-th hall and the i-th number name one game.
    std::string out = "{";
    for (const auto& game : games) {
        if (out.size() > 1) out += ',';
        out += std::to_string(game.hall);
    }
    return out + "}";
}

// "17,42" -> {17, 42}.
std::vector<int> numbers(std::string_view list) {
    // Reading stops at the first item from_chars cannot parse, keeping what came before: "17,x,42"
    // gives {17}, "17, 42" gives {17} because from_chars skips no space, and "" gives {}.
    std::vector<int> out;
    while (!list.empty()) {
        int n = 0;
        auto [end, error] = std::from_chars(list.data(), list.data() + list.size(), n);
        if (error != std::errc()) break;
        out.push_back(n);
        // Moves past the digits just read, so the list then starts at the comma, or is empty after
        // the last number.
        list.remove_prefix(static_cast<std::size_t>(end - list.data()));
        if (!list.empty()) list.remove_prefix(1);  // the comma
    }
    return out;
}

// The statements the effect's own step runs, the first of which tells whether it touched a row.
std::vector<PgCall> effectCallsOf(const Effect& effect, std::int64_t nowMs, const std::optional<ClaimEntry>& entry) {
    return std::visit(
        Overloaded{
            [&](const SetRecord& w) {
                // The game's own write comes first, so its affected-row count is the one commit()
                // reads for this effect; any change to the called numbers follows it.
                std::vector<PgCall> calls{
                    {&kWriteGame, {w.game.gameNo, w.status, w.lastNumber, w.timeText, w.message, nowMs, w.game.hall}}};
                std::visit(Overloaded{
                               [](const KeepCalled&) {},
                               [&](const ClearCalled&) { calls.push_back({&kClearCalled, {w.game.gameNo, w.game.hall}}); },
                               [&](const AppendCalled& a) {
                                   calls.push_back({&kAppendCalled, {w.game.gameNo, a.number, w.timeText, w.game.hall}});
                               },
                           },
                           w.called);
                return calls;
            },
            [&](const AmendRecord& u) {
                return std::vector<PgCall>{
                    {&kUpdateGame, {u.game.gameNo, u.status, u.lastNumber, u.message, nowMs, u.game.hall}}};
            },
            [](const RemoveGame& d) { return std::vector<PgCall>{{&kDeleteGame, {d.game.gameNo, d.game.hall}}}; },
            [](const RemovePlayers& d) {
                return std::vector<PgCall>{{&kDeletePlayers, {d.game.gameNo, d.game.hall}}};
            },
            [&](const RecordClaim& c) {
                // entry is dereferenced unchecked: commit() builds an entry for every RecordClaim
                // before it asks for that claim's calls.
                const GameKey& game = c.claim.game;
                return std::vector<PgCall>{
                    {&kAddClaim, {game.gameNo, entry->info1, entry->info2, game.hall}},
                    {&kTrimClaims, {game.gameNo, static_cast<std::int64_t>(kPlayerRecordsKept), game.hall}}};
            },
            [&](const TouchProbe&) { return std::vector<PgCall>{{&kProbe, {nowMs}}}; },
            [](const DropEndedRounds& d) {
                return std::vector<PgCall>{{&kPurgeRounds, {d.endedBeforeMs, d.atMost}}};
            },
        },
        effect);
}

// The statement a step on a game's rounds runs.
PgCall callOf(const RoundStep& step, std::int64_t nowMs) {
    // Every round statement takes the hall, the game's number and nowMs as its first three
    // parameters, in that order, with the step's own values after them: ArchiveNumber sends {hall,
    // gameNo, nowMs, number, callerTime}.
    auto onGame = [nowMs](const PgStatement& statement, const GameKey& game, std::vector<PgValue> more = {}) {
        PgCall call{&statement, {game.hall, game.gameNo, nowMs}};
        for (PgValue& value : more) call.values.push_back(std::move(value));
        return call;
    };
    return std::visit(Overloaded{
                          [&](const ResumeAfterDeletion& r) { return onGame(kResumeAfterDeletion, r.game); },
                          [&](const OpenRound& o) { return onGame(kOpenRound, o.game); },
                          [&](const CutRound& c) { return onGame(kCutRound, c.game); },
                          [&](const EndRound& e) { return onGame(kEndRound, e.game); },
                          [&](const ArchiveNumber& a) { return onGame(kArchiveNumber, a.game, {a.number, a.callerTime}); },
                          [&](const ArchiveStatus& a) { return onGame(kArchiveStatus, a.game, {a.status, a.message}); },
                          [&](const ArchiveClaim& a) {
                              return onGame(kArchiveClaim, a.game, {a.name, a.card, a.verdict});
                          },
                      },
                      step);
}

// The statements an effect runs, the first of which tells whether it touched a row, then those of
// its round steps; a claim's entry holds its record, judged beforehand.
std::vector<PgCall> callsOf(const Effect& effect, std::int64_t nowMs, const std::optional<ClaimEntry>& entry) {
    // The effect's own statements go first, so the first call of the list is the one whose
    // affected rows commit() reads for the effect.
    std::vector<PgCall> calls = effectCallsOf(effect, nowMs, entry);
    for (const RoundStep& step : roundStepsOf(effect, entry)) calls.push_back(callOf(step, nowMs));
    return calls;
}

}  // namespace

// Only the writers' connections get synchronous_commit = on; the readers commit nothing.
PostgresGameStore::PostgresGameStore(const std::string& url) : writers_(url, kDurableCommits), readers_(url) {}

// A transaction still open when the store goes is rolled back on its connection, or that
// connection is dropped.
PostgresGameStore::~PostgresGameStore() { rollback(); }

Result<std::unique_ptr<PostgresGameStore>> PostgresGameStore::open(const std::string& url, Log& log) {
    // The constructor is private, so the store is made with new rather than std::make_unique.
    std::unique_ptr<PostgresGameStore> store(new PostgresGameStore(url));
    // The connection that runs the migrations is kept afterwards as the writer.
    auto connection = store->writers_.lease();
    if (!connection) return Status::failure(connection.error().message);
    auto migrated = runMigrations(**connection, gameSchemaMigrations());
    if (!migrated) return Status::failure("the schema of " + redactedUrl(url) + ": " + migrated.error().message);
    // A cluster with fsync off is only warned about; a failed SHOW is ignored and the store opens
    // anyway.
    if (auto fsync = (*connection)->execute("SHOW fsync"); fsync && fsync->text(0, 0) != "on")
        log.error("banko-server: warning: " + redactedUrl(url) +
                  " runs with fsync off: an answered write may be lost in a power loss");
    store->writer_.emplace(std::move(*connection));
    return store;
}

Status PostgresGameStore::begin(std::int64_t nowMs) {
    // A transaction left open by a fault elsewhere must not block every write after it.
    if (open_) rollback();
    // A connection that broke since the last transaction is dropped here and a fresh one leased
    // below.
    if (writer_ && (*writer_)->broken()) writer_.reset();
    if (!writer_) {
        auto connection = writers_.lease();
        if (!connection) return failed(connection.error());
        writer_.emplace(std::move(*connection));
    }
    // nowMs is fixed for the whole transaction: every statement built at commit() gets the same
    // time.
    open_ = true;
    nowMs_ = nowMs;
    effects_.clear();
    return Status::success();
}

Status PostgresGameStore::apply(const Command& command) {
    if (!open_) return Status::failure("no transaction open");
    // Nothing reaches the database yet; rollback() discards the held effects, and commit() sends
    // them.
    effects_.push_back(effectOf(command));
    return Status::success();
}

Result<CommittedBatch> PostgresGameStore::commit() {
    if (!open_) return Status::failure("no transaction open");
    // results gathers every answer across all sends, so an index taken as results.size() +
    // calls.size() before a call is queued stays the index of that call's answer.
    std::vector<PgResult> results;  // of every statement sent so far
    // BEGIN is the first call queued, so the first send opens the transaction and every later send
    // runs inside it.
    std::vector<PgCall> calls{{&kBegin, {}}};
    // Sends the calls held so far, in one exchange.
    auto send = [&]() -> Status {
        auto sent = (*writer_)->runAll(calls);
        if (!sent) return failed(sent.error());
        for (PgResult& result : *sent) results.push_back(std::move(result));
        calls.clear();
        return Status::success();
    };
    std::vector<std::size_t> firstCall;  // per effect: the index of its first statement
    std::vector<std::optional<ClaimVerdict>> verdicts(effects_.size());
    std::vector<GameKey> candidates;
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        const Effect& effect = effects_[i];
        std::optional<ClaimEntry> entry;
        if (const auto* claim = std::get_if<RecordClaim>(&effect)) {
            // A claim on a card waits for the numbers called so far, which its verdict counts.
            std::vector<int> called;
            // Only such a claim costs an extra round trip. That send also carries BEGIN and the
            // statements of the effects before it, so the read sees their changes; its answer is
            // the last result. No row or a null value leaves called empty.
            if (claim->needsCalled) {
                calls.push_back({&kCalledForClaim, {claim->claim.game.gameNo, claim->claim.game.hall}});
                if (Status status = send(); !status.ok()) return status;
                if (results.back().rows() > 0 && !results.back().isNull(0, 0)) called = numbers(results.back().text(0, 0));
            }
            // The claim is judged here, before its statements are built, and its verdict is kept
            // to go out with the outcome.
            entry = claimEntry(*claim, called);
            verdicts[i] = entry->verdict;
        }
        // With BEGIN already sent (one result) and two calls pending, this effect's first
        // statement gets index 3.
        firstCall.push_back(results.size() + calls.size());
        for (PgCall& call : callsOf(effect, nowMs_, entry)) calls.push_back(std::move(call));
        // Each game an effect may change is listed once, so kStampChanges stamps it once for the
        // whole transaction.
        const GameKey* game = gameChangedBy(effect);
        if (game && std::find(candidates.begin(), candidates.end(), *game) == candidates.end())
            candidates.push_back(*game);
    }
    // The stamp's answer comes right after the statements of the last effect; kTransactionId
    // follows it, which makes it results.back().
    const std::size_t stampAt = results.size() + calls.size();
    if (!candidates.empty()) calls.push_back({&kStampChanges, {hallArray(candidates), gameNoArray(candidates)}});
    calls.push_back({&kTransactionId, {}});
    if (Status status = send(); !status.ok()) return status;

    CommittedBatch batch;
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        // The first statement of each effect decides its outcome: a row touched counts as the
        // effect having acted.
        const std::int64_t touchedRows = results[firstCall[i]].affectedRows();
        const StepOutcome outcome = outcomeOf(effects_[i], touchedRows > 0);
        // Only DropEndedRounds reports a count of rows, the rounds it purged; every other effect
        // reports 0.
        const std::int64_t purged = std::holds_alternative<DropEndedRounds>(effects_[i]) ? touchedRows : 0;
        batch.outcomes.push_back(
            {outcome.result, outcome.result == CommandResult::done ? std::move(verdicts[i]) : std::nullopt, purged});
        // changedGames holds only the games whose effect really changed them, each once, which can
        // be fewer than the candidates.
        if (!outcome.changedGame) continue;
        const GameKey& game = *gameChangedBy(effects_[i]);  // set whenever it changed
        if (std::find(batch.changedGames.begin(), batch.changedGames.end(), game) == batch.changedGames.end())
            batch.changedGames.push_back(game);
    }
    std::optional<Revision> stamped;
    if (!candidates.empty()) stamped = results[stampAt].integer(0, 0);
    // This returns before COMMIT with open_ still true, so the transaction stays open until the
    // next begin() or rollback() undoes it.
    if (stamped.has_value() != !batch.changedGames.empty())
        return Status::failure("the changes of the transaction and their change number disagree");
    const PgResult& id = results.back();
    std::optional<std::string> transactionId;
    if (!id.isNull(0, 0)) transactionId = std::string(id.text(0, 0));

    // open_ and effects_ are cleared only once the commit is settled; a failure leaves them for
    // begin() or rollback() to clean up.
    if (Status committed = finishCommit(transactionId); !committed.ok()) return committed;
    open_ = false;
    effects_.clear();
    // max keeps revision_ from going backwards. A batch that changed no game carries the last
    // revision this store committed.
    if (stamped) revision_ = std::max(revision_, *stamped);
    batch.revision = stamped.value_or(revision_);
    return batch;
}

Status PostgresGameStore::finishCommit(const std::optional<std::string>& transactionId) {
    // A commit ends committed, failed, or with the connection gone and no answer; only the last
    // case goes on.
    const CommitResult ended = commitOpenTransaction(**writer_);
    if (ended.outcome == CommitOutcome::committed) return Status::success();
    if (ended.outcome == CommitOutcome::failed) return failed(*ended.error);
    // The connection went while COMMIT was under way: it may have been applied.
    writer_.reset();
    reachable_ = false;
    // A transaction without an id wrote nothing, so whatever became of it, nothing is lost or doubled.
    if (!transactionId) return Status::success();
    return settle(*transactionId);
}

Status PostgresGameStore::settle(const std::string& transactionId) {
    // Tries about every 100 ms. The deadline is checked only after a try, so one last look happens
    // once the five seconds are up.
    const auto giveUp = std::chrono::steady_clock::now() + kSettleFor;
    std::string why = "no connection";
    for (;;) {
        // Each try leases a fresh connection. Only when the transaction is found committed does it
        // become the writer; otherwise it goes at the end of the try.
        if (auto connection = writers_.lease()) {
            auto state = outcomeOf(**connection, transactionId);
            if (state && *state == TransactionState::committed) {
                reachable_ = true;
                writer_.emplace(std::move(*connection));
                return Status::success();
            }
            if (state && *state == TransactionState::aborted)
                return Status::failure("the transaction was rolled back when its connection broke");
            // Any error other than a lost connection ends the search at once as unknownOutcome; a
            // lost connection is tried again until the deadline.
            if (!state && state.error().kind != PgErrorKind::connection)
                return Status::unknownOutcome("cannot look up a transaction whose COMMIT went unanswered: " +
                                              state.error().message);
            // why keeps the latest reason, for the message given when time runs out.
            why = state ? "it is still in progress" : state.error().message;
        } else {
            why = connection.error().message;
        }
        if (std::chrono::steady_clock::now() > giveUp)
            return Status::unknownOutcome("a COMMIT went unanswered and its outcome cannot be told (" + why + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

Status PostgresGameStore::failed(const PgError& error) {
    // Only a lost connection marks the database unreachable; an error in a statement leaves
    // reachable_ as it was.
    if (error.kind == PgErrorKind::connection) reachable_ = false;
    return Status::failure(error.message);
}

void PostgresGameStore::rollback() {
    // The held state is cleared even when no writer connection is left.
    open_ = false;
    effects_.clear();
    if (!writer_) return;
    PgConnection& connection = **writer_;
    // A broken connection is dropped without sending it anything.
    if (connection.broken()) {
        writer_.reset();
        return;
    }
    // ROLLBACK is sent only inside a transaction; when it fails, the connection is dropped, so the
    // next begin() leases a clean one.
    if (connection.inTransaction() && !connection.execute("ROLLBACK")) writer_.reset();
}

Result<GameSnapshot> PostgresGameStore::game(const GameKey& key) {
    // Reads go through the readers' pool, apart from the writer, so they do not see the writer's
    // uncommitted statements.
    auto read = readers_.run(kReadGame, {key.gameNo, key.hall});
    if (!read) return failed(read.error());
    reachable_ = true;
    const PgResult& row = *read;
    GameSnapshot snapshot;
    // A null game number means there is no such game; the revision in column 6 is still returned,
    // with no record.
    if (row.isNull(0, 0)) {
        snapshot.revision = row.integer(0, 6).value_or(0);
        return snapshot;
    }
    snapshot.game = GameRecord{key.gameNo,
                               std::string(row.text(0, 0)),
                               std::string(row.text(0, 1)),
                               std::string(row.text(0, 2)),
                               std::string(row.text(0, 3)),
                               numbers(row.text(0, 5))};
    snapshot.revision = row.integer(0, 4).value_or(0);
    return snapshot;
}

Result<std::vector<PlayerRecord>> PostgresGameStore::players(const GameKey& key) {
    auto read = readers_.run(kReadPlayers, {key.gameNo, key.hall});
    if (!read) return failed(read.error());
    reachable_ = true;
    std::vector<PlayerRecord> out;
    // A null in an integer column reads as 0.
    for (int r = 0; r < read->rows(); ++r)
        out.push_back({read->integer(r, 0).value_or(0), std::string(read->text(r, 1)), std::string(read->text(r, 2)),
                       std::string(read->text(r, 3))});
    return out;
}

Result<RoundPage> PostgresGameStore::rounds(const GameKey& key, std::optional<std::int64_t> before) {
    // One more than a page, which tells whether there is a next one.
    auto read = readers_.run(kReadRounds, {key.hall, key.gameNo, before.value_or(INT64_MAX),
                                           static_cast<std::int64_t>(kRoundsPerPage + 1)});
    if (!read) return failed(read.error());
    reachable_ = true;
    RoundPage page;
    for (int r = 0; r < read->rows(); ++r) {
        // With kRoundsPerPage at 20 and 21 rows, 20 are kept and before becomes the 20th round's
        // number; with 20 rows or fewer, before stays unset, as there is no next page.
        if (page.rounds.size() == kRoundsPerPage) {
            page.before = page.rounds.back().round;
            break;
        }
        RoundSummary& summary = page.rounds.emplace_back();
        summary.round = read->integer(r, 0).value_or(0);
        summary.startedAtMs = read->integer(r, 1).value_or(0);
        summary.endedAtMs = read->integer(r, 2);
        summary.end = roundEndFromText(read->text(r, 3));
        summary.count = read->integer(r, 4).value_or(0);
        if (auto last = read->integer(r, 5)) summary.lastNumber = static_cast<int>(*last);
    }
    return page;
}

Result<std::optional<RoundRecord>> PostgresGameStore::round(const GameKey& key, std::int64_t n) {
    // All six statements go on one leased connection in one exchange, so the four reads between
    // kBeginSnapshot and kEndSnapshot see the same state.
    auto connection = readers_.lease();
    if (!connection) return failed(connection.error());
    const std::vector<PgValue> which{key.hall, key.gameNo, n};
    const std::vector<PgCall> calls{{&kBeginSnapshot, {}},       {&kReadRound, which},       {&kReadRoundNumbers, which},
                                    {&kReadRoundStatuses, which}, {&kReadRoundClaims, which}, {&kEndSnapshot, {}}};
    auto read = (*connection)->runAll(calls);
    if (!read) return failed(read.error());
    reachable_ = true;
    // Answer 0 is kBeginSnapshot's, so the round's own row is answer 1 and its parts are 2 to 4.
    const PgResult& header = (*read)[1];
    // A round that does not exist is an empty optional, not a failure.
    if (header.rows() == 0) return std::optional<RoundRecord>();
    RoundRecord round;
    round.round = n;
    round.startedAtMs = header.integer(0, 0).value_or(0);
    round.endedAtMs = header.integer(0, 1);
    round.end = roundEndFromText(header.text(0, 2));
    const PgResult& numbers = (*read)[2];
    for (int r = 0; r < numbers.rows(); ++r)
        round.numbers.push_back({numbers.integer(r, 0).value_or(0), static_cast<int>(numbers.integer(r, 1).value_or(0)),
                                 numbers.integer(r, 2).value_or(0), std::string(numbers.text(r, 3))});
    const PgResult& statuses = (*read)[3];
    for (int r = 0; r < statuses.rows(); ++r)
        round.statuses.push_back(
            {statuses.integer(r, 0).value_or(0), std::string(statuses.text(r, 1)), std::string(statuses.text(r, 2))});
    const PgResult& claims = (*read)[4];
    for (int r = 0; r < claims.rows(); ++r)
        round.claims.push_back({claims.integer(r, 0).value_or(0), std::string(claims.text(r, 1)),
                                std::string(claims.text(r, 2)), std::string(claims.text(r, 3))});
    return std::optional<RoundRecord>(std::move(round));
}

}  // namespace banko::server::postgres
